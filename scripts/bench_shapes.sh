#!/usr/bin/env bash
# The compiler's cost by the shape and size of a model: generated modules of one shape each at
# 1k, 2k, 4k, 8k and 16k repetitions, `vlxc -N -S` on each (CPU seconds, user + system, the
# median of several runs, and the peak memory), and per shape the exponents of the least-squares
# fits of log CPU time over log size and of log memory over log size (1.0 is linear); the
# memory is counted above that of the shape's module at size 1, which is what the compiler
# takes whatever the size.
#   scripts/bench_shapes.sh [--runs N] [--instructions] [--vlxc PATH] [--sizes "1000 2000 ..."]
#                           [SHAPE ...]
# Shapes: ifelse (sequential if/else statements), loops (nested for loops), events (cross
# events), nodes (a chain of internal nodes), chain (an else-if chain), reassign (one variable
# assigned from itself over and over), case (case arms), sum (a flat sum), product (a flat
# product), nest (nested if .. begin .. end else). Without shapes it runs ifelse loops events
# nodes chain reassign.
# --runs N        runs per measurement (default 3)
# --instructions  counts the instructions each run executes (valgrind's callgrind, one run per
#                 measurement, millions) instead of the CPU time: slow, but the same on a busy
#                 machine; the memory is then that of a separate plain run
# --vlxc          the compiler (default build/vlxc); the home beside it is copied into a private
#                 SORVANE_HOME
# A benchmark, not a test: nothing is compared.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=3 vlxc=build/vlxc sizes="1000 2000 4000 8000 16000" shapes=() instructions=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --instructions) instructions=1; shift ;;
    --vlxc) vlxc=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    -h | --help) sed -n '2,21p' "$0"; exit 0 ;;
    -*) echo "usage: scripts/bench_shapes.sh [--runs N] [--instructions] [--vlxc PATH]" \
      "[--sizes LIST] [SHAPE ...]" >&2
      exit 2 ;;
    *) shapes+=("$1"); shift ;;
  esac
done
case "$runs" in '' | *[!0-9]* | 0) echo "bench_shapes: --runs takes a positive number" >&2; exit 2 ;; esac
[ -x "$vlxc" ] || { echo "bench_shapes: no compiler at $vlxc (build it first)" >&2; exit 2; }
vlxc=$(cd "$(dirname "$vlxc")" && pwd)/$(basename "$vlxc")
[ -d "$(dirname "$vlxc")/home" ] || { echo "bench_shapes: no home beside $vlxc" >&2; exit 2; }
[ $instructions = 0 ] || command -v valgrind > /dev/null ||
  { echo "bench_shapes: --instructions needs valgrind" >&2; exit 2; }
[ ${#shapes[@]} -gt 0 ] || shapes=(ifelse loops events nodes chain reassign)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$(dirname "$vlxc")/home" "$scratch/home"
export SORVANE_HOME=$scratch/home

# One module of the shape at size n.
generate() { # shape n
  awk -v kind="$1" -v n="$2" -f scripts/shape_module.awk
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
  else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One measurement of the shape at size n: "cpu peak-KB", or "failed".
measure() { # shape n
  local work=$scratch/work cpus=() peaks=() i user sys peak
  rm -rf "$work" && mkdir -p "$work"
  generate "$1" "$2" > "$work/shape.va"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/.ams_work"
    (cd "$work" && /usr/bin/time -f "%U %S %M" -o "$scratch/time" "$vlxc" -N -S shape.va \
      > "$scratch/log" 2>&1) || { echo failed; return; }
    read -r user sys peak < <(tail -1 "$scratch/time")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')")
    peaks+=("$peak")
    if [ $instructions = 1 ]; then
      # Millions of instructions, from callgrind's total.
      rm -rf "$work/.ams_work"
      (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$scratch/cg.out" \
        "$vlxc" -N -S shape.va > "$scratch/log" 2>&1) || { echo failed; return; }
      cpus=("$(awk '/^summary:/ { printf "%.1f", $2 / 1e6 }' "$scratch/cg.out")")
      break
    fi
  done
  echo "$(printf '%s\n' "${cpus[@]}" | median) $(printf '%s\n' "${peaks[@]}" | median)"
}
# The exponent of the least-squares fit of log(value) over log(n), from "n value" pairs;
# values at or under the floor are too coarse to count.
exponent() { # floor pairs...
  echo "${*:2}" | awk -v floor="$1" '{ for (i = 1; i < NF; i += 2) if ($(i + 1) > floor) {
      x = log($i); y = log($(i + 1)); sx += x; sy += y; sxx += x * x; sxy += x * y; m++ }
    if (m < 2) { print "-"; exit }
    printf "%.2f\n", (m * sxy - sx * sy) / (m * sxx - sx * sx) }'
}

unit="s"
[ $instructions = 0 ] || unit="Minsn"
printf '%-8s' shape
for n in $sizes; do printf ' %17s' "$n: $unit / MB"; done
printf ' %8s %8s\n' "exp" "mem exp"
for shape in "${shapes[@]}"; do
  printf '%-8s' "$shape"
  read -r _ base < <(measure "$shape" 1)
  [ "$base" != "" ] || base=0
  fit="" memfit=""
  for n in $sizes; do
    read -r cpu peak < <(measure "$shape" "$n")
    if [ "$cpu" = failed ]; then
      printf ' %17s' "failed"
      echo "bench_shapes: $shape $n: $(head -3 "$scratch/log" | tr '\n' ' ')" >&2
    else
      printf ' %17s' "$cpu / $(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }')"
      fit="$fit $n $cpu"
      memfit="$memfit $n $((peak - base))"
    fi
  done
  # Times under 10 ms and memory growth under 1 MB are too coarse to count.
  floor=0.01
  [ $instructions = 0 ] || floor=0
  printf ' %8s %8s\n' "$(exponent $floor $fit)" "$(exponent 1024 $memfit)"
done
