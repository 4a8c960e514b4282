#!/usr/bin/env bash
# The vocabulary check fails on a text and lists exactly the expected unknown names.
# Usage: vocab_bad_check.sh <vlx_vocab_check> <header folder> <C file> <name>...
set -uo pipefail
tool=$1 headers=$2 file=$3
shift 3
out=$("$tool" "$headers" "$file")
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status" >&2; exit 1; }
base=$(basename "$file")
for name in "$@"; do
    grep -q "$base:[0-9]*: .* '$name' is not declared by the runtime headers" <<<"$out" ||
        { echo "'$name' not listed" >&2; exit 1; }
done
[ "$(grep -c . <<<"$out")" -eq "$#" ] || { echo "expected exactly $# names" >&2; exit 1; }
