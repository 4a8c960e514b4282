#!/usr/bin/env bash
# Times the compiler on the model corpus: for each entry file, `vlxc -N -S` (parse, check, store)
# and the full build (`vlxc -N`, which also runs gcc and the link), whole process, the median of
# several runs, with the peak memory of the -S run; then the size of the generated C per module
# and gcc's share of the full build: the CPU time of the full build (the tools the build step
# starts are waited-for children, so their time counts) less that of -S, over the full build's.
#   scripts/bench.sh [--runs N] [--vlxc PATH] [ENTRY.va ...]
# --runs N   runs per measurement (default 3; the median is shown)
# --vlxc     the compiler (default build/vlxc); the home beside it (<build>/home) is copied into a
#            private SORVANE_HOME
# Without entries it takes the five entry files of the corpus beside the checkout
# (../shared/corpus, or $VLXC_CORPUS_DIR). A benchmark, not a test: nothing is compared.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=3 vlxc=build/vlxc entries=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --vlxc) vlxc=$2; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0"; exit 0 ;;
    -*) echo "usage: scripts/bench.sh [--runs N] [--vlxc PATH] [ENTRY.va ...]" >&2; exit 2 ;;
    *) entries+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
case "$runs" in '' | *[!0-9]* | 0) echo "bench: --runs takes a positive number" >&2; exit 2 ;; esac
[ -x "$vlxc" ] || { echo "bench: no compiler at $vlxc (build it first)" >&2; exit 2; }
vlxc=$(cd "$(dirname "$vlxc")" && pwd)/$(basename "$vlxc")
[ -d "$(dirname "$vlxc")/home" ] || { echo "bench: no home beside $vlxc" >&2; exit 2; }
if [ ${#entries[@]} -eq 0 ]; then
  corpus=${VLXC_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus}
  for e in bsimbulk/vacode/bsimbulk107.va bsimcmg/vacode111/bsimcmg.va hisim2/vacode/hisim2.va \
    r3_cmc/vacode/r3_cmc.va ASMHEMT/vacode/asmhemt.va; do
    [ -f "$corpus/$e" ] && entries+=("$corpus/$e")
  done
  [ ${#entries[@]} -gt 0 ] || { echo "bench: no corpus at $corpus" >&2; exit 2; }
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$(dirname "$vlxc")/home" "$scratch/home"
export SORVANE_HOME=$scratch/home

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
  else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# One run in a fresh copy of the entry's folder; prints "wall peak-KB CPU-s" (user + system,
# with the children it waited for).
measure() { # entry, vlxc options...
  local entry=$1 work=$scratch/work
  shift
  rm -rf "$work" && mkdir -p "$work" && cp -R "$(dirname "$entry")"/. "$work"/
  (cd "$work" && /usr/bin/time -f "%e %M %U %S" -o "$scratch/time" "$vlxc" "$@" "$(basename "$entry")" \
    >"$scratch/log" 2>&1) || echo "bench: vlxc $* $(basename "$entry") failed" >&2
  tail -1 "$scratch/time" | awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }'
}

printf '%-22s %9s %9s %10s %11s %9s %8s\n' model "-S s" "-S MB" "build s" "gcc CPU s" "gcc %" "C KB"
for entry in "${entries[@]}"; do
  s_times=() s_peaks=() s_cpus=() b_times=() b_cpus=()
  for ((i = 0; i < runs; i++)); do
    read -r wall peak cpu < <(measure "$entry" -N -S)
    s_times+=("$wall") s_peaks+=("$peak") s_cpus+=("$cpu")
    read -r wall _ cpu < <(measure "$entry" -N)
    b_times+=("$wall") b_cpus+=("$cpu")
  done
  # The C text per module, from the last build's work database.
  db=$(ls "$scratch"/work/.ams_work/*/work.db 2>/dev/null | head -1)
  modules=""
  [ -n "$db" ] && modules=$(sqlite3 "$db" \
    "select name || ' ' || (length(analog_code) / 1024) from modules order by name" 2>/dev/null)
  c_kb=$(printf '%s\n' "$modules" | awk '{ s += $2 } END { print s + 0 }')
  s=$(printf '%s\n' "${s_times[@]}" | median)
  mb=$(printf '%s\n' "${s_peaks[@]}" | median | awk '{ printf "%.0f", $1 / 1024 }')
  b=$(printf '%s\n' "${b_times[@]}" | median)
  s_cpu=$(printf '%s\n' "${s_cpus[@]}" | median)
  b_cpu=$(printf '%s\n' "${b_cpus[@]}" | median)
  read -r g_cpu g_share < <(awk -v s="$s_cpu" -v b="$b_cpu" \
    'BEGIN { g = b - s; if (g < 0) g = 0; printf "%.2f %.0f\n", g, (b > 0 ? 100 * g / b : 0) }')
  printf '%-22s %9s %9s %10s %11s %8s%% %8s\n' "$(basename "$entry")" "$s" "$mb" "$b" "$g_cpu" \
    "$g_share" "$c_kb"
  printf '%s\n' "$modules" | awk 'NF == 2 { printf "    module %-30s %8s KB of C\n", $1, $2 }'
done
