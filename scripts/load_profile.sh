#!/usr/bin/env bash
# Where one load of each corpus model spends its statements: each model is built with line
# counting (gcc --coverage, -O0), loaded many times by the load benchmark at the bias that
# scripts/bench.sh uses, and its generated full and right-hand-side load functions are summed
# up from gcov's line counts per call (scripts/load_profile.awk): statements run, of them the
# ddx engine's temporaries, names set to zero, plain copies and the lines in loops; the
# statements of the cached invariant runs, which run at the first load only; and the calls.
# A profile, not a test: nothing is compared, and nothing is timed (the -O0 build is slow).
#   scripts/load_profile.sh [--vlxc PATH] [--keep DIR] [ENTRY.va ...]
# --vlxc   the compiler (default build/vlxc); the home and vlxc_load_bench beside it are used
# --keep   leave each model's build folder with its .gcov files under DIR
# Without entries it takes the five entry files of the corpus beside the checkout
# (../shared/corpus, or $VLXC_CORPUS_DIR).
set -uo pipefail
cd "$(dirname "$0")/.."
vlxc=build/vlxc entries=() keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --vlxc) vlxc=$2; shift 2 ;;
    --keep) mkdir -p "$2" && keep=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    -h | --help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "usage: scripts/load_profile.sh [--vlxc PATH] [--keep DIR] [ENTRY.va ...]" >&2; exit 2 ;;
    *) entries+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
command -v gcov >/dev/null || { echo "load_profile: gcov is not on PATH" >&2; exit 2; }
[ -x "$vlxc" ] || { echo "load_profile: no compiler at $vlxc (build it first)" >&2; exit 2; }
vlxc=$(cd "$(dirname "$vlxc")" && pwd)/$(basename "$vlxc")
bench=$(dirname "$vlxc")/vlxc_load_bench
[ -x "$bench" ] || { echo "load_profile: no load benchmark at $bench (build it first)" >&2; exit 2; }
. scripts/corpus_cases.sh
[ ${#entries[@]} -eq 0 ] && corpusEntries load_profile
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$(dirname "$vlxc")/home" "$scratch/home"
awkScript=$(pwd)/scripts/load_profile.awk
status=0
for entry in "${entries[@]}"; do
  folder=$(dirname "$entry") file=$(basename "$entry")
  c=$(corpusCase "$file") ||
    { echo "load_profile: no bias known for $file" >&2; status=1; continue; }
  IFS='|' read -r module card instance bias <<<"$c"
  args=()
  for p in $card $instance; do args+=(--set "$p"); done
  for b in $bias; do args+=(--bias "$b"); done
  run=$scratch/${file%.va}
  mkdir -p "$run"
  echo "== ${file%.va} ($module)"
  if ! (cd "$run" && TMPDIR=$run SORVANE_HOME=$scratch/home VLXC_BENCH_VLXC=$vlxc \
    VLXC_BENCH_HOME=$scratch/home VLXC_HOST_CFLAGS="-O0 --coverage -fPIC" \
    VLXC_HOST_LDFLAGS=--coverage VLXC_HOST_KEEP=1 \
    "$bench" "${args[@]}" --batches 1 --seconds 0.2 "$folder" "$file" "$module" >bench.log 2>&1); then
    echo "load_profile: the load benchmark of $file failed: $(head -3 "$run/bench.log")" >&2
    status=1
    continue
  fi
  built=$(dirname "$(ls "$run"/vlxc-host-*/"$module".gcda 2>/dev/null | head -1)")
  [ -d "$built" ] || { echo "load_profile: no line counts for $file" >&2; status=1; continue; }
  (cd "$built" && gcov -o . "$module.c" >/dev/null 2>&1)
  for fn in genericAnalogLoad genericAnalogLoadRHS; do
    awk -v func="_module[0-9]+_$fn" -f "$awkScript" "$built/$module.c.gcov"
  done
  [ -n "$keep" ] && rm -rf "${keep:?}/${file%.va}" && cp -R "$built" "$keep/${file%.va}"
done
exit $status
