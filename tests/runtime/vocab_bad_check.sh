#!/usr/bin/env bash
# The vocabulary check fails on vocab_bad.c and lists exactly its three unknown names.
# Usage: vocab_bad_check.sh <vlx_vocab_check> <header folder> <vocab_bad.c>
set -uo pipefail
out=$("$1" "$2" "$3")
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status" >&2; exit 1; }
for name in VLX_noSuchCall pNoSuchMember VLX_NO_SUCH_CONSTANT; do
    grep -q "vocab_bad.c:[0-9]*: .* '$name' is not declared by the runtime headers" <<<"$out" ||
        { echo "'$name' not listed" >&2; exit 1; }
done
[ "$(grep -c . <<<"$out")" -eq 3 ] || { echo "expected exactly three names" >&2; exit 1; }
