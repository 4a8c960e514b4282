#!/usr/bin/env bash
# Builds the libFuzzer target of the front end with clang and runs it.
#   scripts/fuzz.sh [--sanitizers LIST] [--fork N] [--corpus DIR] [seconds]     default 60 s
# --sanitizers LIST  what the target is built with: address,undefined (the default, in
#              build-fuzz/), undefined (UBSan only, in build-fuzz-ubsan/) or none (in
#              build-fuzz-plain/). The lighter builds run several times as many inputs a second,
#              for long campaigns; a finding of theirs is replayed on the default build, which
#              also catches the memory errors they cannot see.
# --fork N     runs N fuzzing processes (libFuzzer's -fork); a crash, hang or memory exhaustion
#              does not end the campaign, its input is kept and the script fails at the end
# --corpus DIR the folder that keeps new inputs between runs (default <build folder>/corpus)
# Seeds are the source files of the command-line fixtures and, when present, of the model corpus
# beside the checkout. An input that crashes, trips a sanitizer, runs past the time limit or
# exhausts the memory limit is written to <build folder>/artifacts/ and the script fails.
# Reproduce one with: build-fuzz/vlxc_fuzz_frontend <file>
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/fuzz.sh [--sanitizers address,undefined|undefined|none] [--fork N]" \
    "[--corpus DIR] [seconds]" >&2
  exit 2
}
number() { case "$1" in '' | *[!0-9]*) usage ;; esac; }
sanitizers=address,undefined fork=0 corpus_dir="" seconds=60
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitizers) [ $# -ge 2 ] || usage; sanitizers=$2; shift 2 ;;
    --fork) [ $# -ge 2 ] || usage; number "$2"; fork=$2; shift 2 ;;
    --corpus) [ $# -ge 2 ] && [ -n "$2" ] || usage
      case "$2" in /*) corpus_dir=$2 ;; *) corpus_dir=$caller/$2 ;; esac; shift 2 ;;
    -*) usage ;;
    *) number "$1"; seconds=$1; shift ;;
  esac
done
# Absolute paths: the target changes its working directory while it runs.
case "$sanitizers" in
  address,undefined) dir=$PWD/build-fuzz ;;
  undefined) dir=$PWD/build-fuzz-ubsan ;;
  none) dir=$PWD/build-fuzz-plain ;;
  *) usage ;;
esac
[ -n "$corpus_dir" ] || corpus_dir=$dir/corpus
if ! command -v clang++ >/dev/null; then
  echo "scripts/fuzz.sh needs clang++ (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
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
    -DVLXC_FUZZ=ON -DVLXC_FUZZ_SANITIZERS="$sanitizers" -DBUILD_TESTING=OFF "${launcher[@]}" \
    >/dev/null
fi
started=$(date +%s)
# The generated scanner and parser are the two longest compiles: built first, they do not end the
# build running alone while the other cores wait.
cmake --build "$dir" --target vlxlexer vlxparser
cmake --build "$dir" --target vlxc_fuzz_frontend
echo "fuzz target built in $(( $(date +%s) - started )) s"

# Seeds: one flat folder of copies, rebuilt each run.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus_dir" "$dir/artifacts"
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
# The entropic schedule is off: it weighs every input's features against the list of rare ones,
# which here (some 100,000 features over the standard headers alone) took nine tenths of the
# time, so that a minute did not get through the seeds.
# An input of at most 8 KB that runs past 5 s is a finding: under the sanitizers the slowest
# inputs seen (modules heavy in ddx) take about 1.5 s of CPU, so a small or busy machine does not
# report them as hangs.
options=(-max_total_time="$seconds" -max_len=8192 -timeout=5 -rss_limit_mb=2048 -detect_leaks=0
  -entropic=0
  -dict="$PWD/tests/fuzz/frontend.dict" -close_fd_mask=1 -print_final_stats=1
  -artifact_prefix="$dir/artifacts/")
# A campaign of several processes goes on past a finding and reports them all at the end.
[ "$fork" -gt 0 ] && options+=(-fork="$fork" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
stamp=$dir/artifacts/.run-started
: >"$stamp"
status=0
"$dir/vlxc_fuzz_frontend" "$corpus_dir" "$seeds" "${options[@]}" || status=$?
mapfile -t found < <(find "$dir/artifacts" -type f ! -name .run-started -newer "$stamp")
if [ ${#found[@]} -gt 0 ]; then
  echo "fuzz findings (replay each with $dir/vlxc_fuzz_frontend <file>):" >&2
  printf '  %s\n' "${found[@]}" >&2
  exit 1
fi
exit "$status"
