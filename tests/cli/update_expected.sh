#!/usr/bin/env bash
# The fixture runner's update switch: a copy of a fixture with a wrong status and wrong expected
# streams fails as it stands; under VLXC_UPDATE_EXPECTED=1 it passes and rewrites them, with the
# run's paths written back as @WORK@ and @HOME@, into the files the fixture had; the rewritten copy
# then passes without the switch. A check that fails still fails the case under the switch.
#   update_expected.sh <vlxc> <runner> <fixture>
set -u
vlxc=$1 runner=$2 fixture=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/case
cp -R "$fixture" "$copy"
echo 0 > "$copy/expected_status"
echo "something else" > "$copy/expected_stdout"
printf 'x\n' > "$copy/expected_stderr"
if bash "$runner" "$vlxc" "$copy" > "$tmp/log" 2>&1; then
  echo "a wrong fixture passed without the switch"; exit 1
fi
if ! VLXC_UPDATE_EXPECTED=1 bash "$runner" "$vlxc" "$copy" > "$tmp/log" 2>&1; then
  echo "the update run failed:"; cat "$tmp/log"; exit 1
fi
grep -q "^updated in .*expected_status expected_stdout expected_stderr" "$tmp/log" ||
  { echo "the update run did not say what it rewrote:"; cat "$tmp/log"; exit 1; }
for file in expected_status expected_stdout expected_stderr; do
  if ! cmp -s "$fixture/$file" "$copy/$file"; then
    echo "$file rewritten differently:"; diff -u "$fixture/$file" "$copy/$file"; exit 1
  fi
done
bash "$runner" "$vlxc" "$copy" > "$tmp/log" 2>&1 || { echo "the rewritten copy fails:"; cat "$tmp/log"; exit 1; }
echo "exit 1" > "$copy/check"
if VLXC_UPDATE_EXPECTED=1 bash "$runner" "$vlxc" "$copy" > "$tmp/log" 2>&1; then
  echo "a failing check passed under the switch"; exit 1
fi
exit 0
