#!/usr/bin/env bash
# Builds the libFuzzer target of the front end with clang (into build-fuzz/) and runs it.
#   scripts/fuzz.sh [seconds]     default 60
# Seeds are the source files of the command-line fixtures and, when present, of the model corpus
# beside the checkout. New inputs are kept in build-fuzz/corpus between runs; an input that
# crashes, trips a sanitizer or runs past the time limit is written to build-fuzz/artifacts/ and
# the script fails. Reproduce one with: build-fuzz/vlxc_fuzz_frontend <file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [seconds]" >&2; exit 2 ;;
esac
if ! command -v clang++ >/dev/null; then
  echo "scripts/fuzz.sh needs clang++ (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# Absolute paths: the target changes its working directory while it runs.
dir=$PWD/build-fuzz
# The build is kept lean, so that the time goes to fuzzing: a build folder that is configured
# already is not configured again (the build does that itself when a CMakeLists.txt changes),
# only the fuzz target and what it links are built, and with ccache on PATH the objects of
# earlier builds (of any checkout, any build folder) are reused.
if [ ! -f "$dir/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVLXC_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
fi
started=$(date +%s)
cmake --build "$dir" --target vlxc_fuzz_frontend
echo "fuzz target built in $(( $(date +%s) - started )) s"

# Seeds: one flat folder of copies, rebuilt each run.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$dir/corpus" "$dir/artifacts"
corpus=${VLXC_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus}
roots=(tests/cli samples)
[ -d "$corpus" ] && roots+=("$corpus")
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  cp "$file" "$seeds/$n-$(basename "$file")"
done < <(find "${roots[@]}" -type f \( -name '*.va' -o -name '*.vams' -o -name '*.vax' \
           -o -name '*.inc' -o -name '*.include' -o -name '*.v' -o -name '*.h' \) -print0)
echo "fuzzing for $seconds s from $n seed files"

# Sources up to 8 KiB; a single input running for more than 2 s counts as a hang.
# The fuzzer runs the front end on its main thread, which must hold the walks of an input nested
# to the compiler's limits as the compiler's own compile thread does (256 MiB).
ulimit -s 262144 2>/dev/null || echo "note: the stack stays at $(ulimit -s) KiB" >&2
# Leaks are not looked for; the fuzzer is told so too, or it runs every input whose allocations
# and frees do not balance a second time to look for one (half of its time).
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
"$dir/vlxc_fuzz_frontend" "$dir/corpus" "$seeds" \
  -max_total_time="$seconds" -max_len=8192 -timeout=2 -rss_limit_mb=2048 -detect_leaks=0 \
  -dict="$PWD/tests/fuzz/frontend.dict" -close_fd_mask=1 -print_final_stats=1 \
  -artifact_prefix="$dir/artifacts/"
