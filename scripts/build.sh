#!/usr/bin/env bash
# Configures and builds the compiler and its tests.
#   scripts/build.sh              into build/, the compiler optimised by a profile of its own runs
#   scripts/build.sh --sanitize   into build-san/, under AddressSanitizer and UBSan
# With gcc the plain build is profile-guided: the compiler is built instrumented, run on training
# models (scripts/profile_training.sh), and compiled again with the counts those runs wrote (a
# compile then runs some 7 % fewer instructions). The two builds share build/, where the counts
# are found; the tests are built once, in the second. (scripts/demo.sh configures build/ without
# the tests; the configure here turns them back on.)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=()
case "${1:-}" in
  "") ;;
  --sanitize) dir=build-san; options=(-DVLXC_SANITIZE=ON) ;;
  *) echo "usage: scripts/build.sh [--sanitize]" >&2; exit 2 ;;
esac
if [ $dir = build ] && "${CXX:-c++}" -v 2>&1 | grep -q '^gcc version'; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DVLXC_PROFILE=generate >/dev/null
  cmake --build build --target vlxc
  # The counts add up over runs: each training starts from none.
  find build -name '*.gcda' -delete
  scripts/profile_training.sh build/vlxc
  options=(-DVLXC_PROFILE=use)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "${options[@]}" \
  >/dev/null
cmake --build "$dir"
