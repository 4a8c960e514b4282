#!/usr/bin/env bash
# Applies .clang-format to the C++ sources and tests (clang-format: apt-get install clang-format).
#   scripts/format.sh           rewrites the files in place
#   scripts/format.sh --check   only lists the files whose layout differs; fails when any does
# The generated scanner and parser are not formatted; neither are the flex/bison inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "scripts/format.sh needs clang-format (apt-get install clang-format)" >&2
  exit 1
fi
mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h')
case "${1:-}" in
  "") clang-format -i "${files[@]}" ;;
  --check)
    status=0
    for file in "${files[@]}"; do
      if ! clang-format "$file" | cmp -s - "$file"; then echo "$file"; status=1; fi
    done
    exit $status
    ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
