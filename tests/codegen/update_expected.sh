#!/usr/bin/env bash
# Takes an intended change of the generated C over into the expected files of the code
# generator's tests: the unit tests' files under expected/ and the whole C files of the models
# under golden/. Run from anywhere after building:
#   bash tests/codegen/update_expected.sh [build folder, default build]
# then read `git diff tests/codegen` before committing. A test that fails for another reason
# still fails here; its expected files are left as they were.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
status=0
out=$(VLXC_UPDATE_EXPECTED=1 "$build/tests/test_codegen" 2>&1)
rc=$?
printf '%s\n' "$out" | grep -E '^golden: |^\[  FAILED  \]'
[ $rc -eq 0 ] || { echo "test_codegen failed in update mode"; status=1; }
VLXC_UPDATE_EXPECTED=1 ctest --test-dir "$build" -R '^codegen\.golden_c_files$' --output-on-failure \
  > /dev/null || { echo "codegen.golden_c_files failed in update mode"; status=1; }
git -C "$here" status --short -- . | grep -E 'expected|golden' || echo "no expected file changed"
exit $status
