#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite.
#   scripts/test.sh              the suite built under AddressSanitizer and UBSan (build-san/)
#   scripts/test.sh --plain      the same suite over the plain, optimised build (build/)
# The corpus tests read the model corpus beside the checkout (../shared/corpus, or
# $VLXC_CORPUS_DIR); they are skipped when it is absent, unless VLXC_REQUIRE_CORPUS=1.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "")
    dir=build-san
    build_option=--sanitize
    # A compile is one short process: memory errors and undefined behaviour count, leaks do not.
    # A failed allocation answers null, as the C library's does, so the out-of-memory reports
    # of the checked allocators are tested as they run in a plain build. The compiler allocates
    # and frees many small objects: a 32 MB quarantine of freed memory (a use soon after a free
    # is still caught) and allocation stacks of five frames make the corpus cases run in about
    # 60 % of the time and half the memory of the defaults.
    export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=32:malloc_context_size=5
    export UBSAN_OPTIONS=print_stacktrace=1
    ;;
  --plain) dir=build; build_option="" ;;
  *) echo "usage: scripts/test.sh [--plain]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
scripts/build.sh ${build_option:+"$build_option"}
corpus=${VLXC_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus}
if [ ! -d "$corpus" ] && [ "${VLXC_REQUIRE_CORPUS:-}" != 1 ]; then
  echo "note: no model corpus at $corpus; the corpus tests are skipped"
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
