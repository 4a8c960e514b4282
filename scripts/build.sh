#!/usr/bin/env bash
# Configures and builds the compiler and its tests.
#   scripts/build.sh              into build/
#   scripts/build.sh --sanitize   into build-san/, under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=()
case "${1:-}" in
  "") ;;
  --sanitize) dir=build-san; options=(-DVLXC_SANITIZE=ON) ;;
  *) echo "usage: scripts/build.sh [--sanitize]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir"
