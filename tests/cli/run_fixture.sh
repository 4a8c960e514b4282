#!/usr/bin/env bash
# Runs one command-line fixture.
#
# A fixture is a folder holding:
#   cmd              a bash snippet run in a private copy of the folder; "$VLXC" is the compiler
#   expected_status  the exit status (default 0)
#   expected_stdout  the exact standard output (optional: not compared when absent)
#   expected_stderr  the exact standard error (optional: not compared when absent)
#   check            an optional bash snippet run afterwards in the copy; it must exit 0
# plus any source files the command reads. In the expected texts "@WORK@" stands for the
# absolute path of the private copy and "@HOME@" for the SORVANE_HOME of the run.
# "$VLXC_CORPUS_DIR" names the folder of real model sources beside the checkout.
set -u
VLXC=$1
FIXTURE=$2
export VLXC
# The model corpus lives beside the checkout, in shared/corpus.
if [ -z "${VLXC_CORPUS_DIR:-}" ]; then
  VLXC_CORPUS_DIR=$(cd "$(dirname "$0")/../../.." && pwd)/shared/corpus
fi
export VLXC_CORPUS_DIR

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work="$tmp/work"
home="$tmp/home"
mkdir -p "$work" "$home"
cp -R "$FIXTURE"/. "$work"/
export SORVANE_HOME="$home"
unset QUENTAR_DIR VLX_CML_TOOLS_DIR

cd "$work" || exit 1
bash ./cmd >"$tmp/stdout" 2>"$tmp/stderr"
status=$?

expected_status=0
[ -f expected_status ] && expected_status=$(tr -d '[:space:]' < expected_status)

fail=0
if [ "$status" != "$expected_status" ]; then
  echo "exit status: expected $expected_status, got $status"
  fail=1
fi
for stream in stdout stderr; do
  if [ -f "expected_$stream" ]; then
    sed -e "s|@WORK@|$work|g" -e "s|@HOME@|$home|g" "expected_$stream" > "$tmp/want_$stream"
    if ! cmp -s "$tmp/want_$stream" "$tmp/$stream"; then
      echo "standard ${stream#std} differs (expected, then actual):"
      diff -u "$tmp/want_$stream" "$tmp/$stream" | sed 's/^/  /'
      fail=1
    fi
  fi
done
if [ -f check ]; then
  if ! bash ./check; then
    echo "check failed"
    fail=1
  fi
fi
if [ $fail -ne 0 ]; then
  echo "--- stdout"; cat "$tmp/stdout"; echo "--- stderr"; cat "$tmp/stderr"
fi
exit $fail
