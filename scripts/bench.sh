#!/usr/bin/env bash
# Times the compiler on the model corpus: for each entry file, `vlxc -N -S` (parse, check, store)
# and the full build (`vlxc -N`, which also runs gcc and the link), whole process, the median of
# several runs, with the peak memory of the -S run; then the size of the generated C per module
# and gcc's share of the full build: the CPU time of the full build (the tools the build step
# starts are waited-for children, so their time counts) less that of -S, over the full build's.
# Then the load times: per corpus model and per reference model (tests/host/models/reference), the
# time of one full load and of one right-hand-side-only load, built with -O3 as the build step
# builds, in a tight loop of the load benchmark after a warm-up (thread CPU time, median and
# spread of several batches); and for the reference models and HiSIM2 the time of ngspice's
# built-in device per evaluation: a DC sweep of 100 identical devices on one thread, less the
# same circuit with resistors, per iteration and device (CPU time). The rounds of the two sides
# alternate. (gcc -O3 takes minutes on the larger corpus models; each home builds each model once.)
# Where admsXml is installed (on PATH, or $ADMSXML), each round also runs it on the entry (it
# parses and elaborates the model; no templates), and the table shows its wall time and the ratio
# of the -S wall time to it, the two taken in the same rounds; "-" where admsXml refuses the model.
#   scripts/bench.sh [--runs N] [--vlxc PATH] [--loads-only] [--before HOME] [ENTRY.va ...]
# --runs N      runs per measurement (default 3; the median is shown); rounds of the load times
# --vlxc        the compiler (default build/vlxc); the home beside it (<build>/home) is copied
#               into a private SORVANE_HOME; the load benchmark is vlxc_load_bench beside it
# --loads-only  only the load times
# --before HOME the load times against this runtime home too, side by side with the home beside
#               the compiler (both builds' loads are compared bit for bit)
# Without entries it takes the five entry files of the corpus beside the checkout
# (../shared/corpus, or $VLXC_CORPUS_DIR). A benchmark, not a test: nothing is compared.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=3 vlxc=build/vlxc entries=() loadsOnly=0 before=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --vlxc) vlxc=$2; shift 2 ;;
    --loads-only) loadsOnly=1; shift ;;
    --before) before=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    -h | --help) sed -n '2,25p' "$0"; exit 0 ;;
    -*) echo "usage: scripts/bench.sh [--runs N] [--vlxc PATH] [--loads-only] [--before HOME]" \
      "[ENTRY.va ...]" >&2; exit 2 ;;
    *) entries+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
case "$runs" in '' | *[!0-9]* | 0) echo "bench: --runs takes a positive number" >&2; exit 2 ;; esac
[ -x "$vlxc" ] || { echo "bench: no compiler at $vlxc (build it first)" >&2; exit 2; }
vlxc=$(cd "$(dirname "$vlxc")" && pwd)/$(basename "$vlxc")
[ -d "$(dirname "$vlxc")/home" ] || { echo "bench: no home beside $vlxc" >&2; exit 2; }
. scripts/corpus_cases.sh
[ ${#entries[@]} -eq 0 ] && corpusEntries bench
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
# admsXml's wall time on an entry in a fresh copy of its folder, or "-" where it refuses it.
peer=${ADMSXML:-$(command -v admsXml || true)}
measurePeer() { # entry
  local entry=$1 work=$scratch/peer
  rm -rf "$work" && mkdir -p "$work" && cp -R "$(dirname "$entry")"/. "$work"/
  if (cd "$work" && /usr/bin/time -f "%e" -o "$scratch/peertime" "$peer" "$(basename "$entry")" \
    >"$scratch/peerlog" 2>&1); then tail -1 "$scratch/peertime"; else echo -; fi
}

if [ "$loadsOnly" = 0 ]; then
  printf '%-22s %9s %9s %10s %11s %9s %8s' model "-S s" "-S MB" "build s" "gcc CPU s" "gcc %" "C KB"
  [ -n "$peer" ] && printf ' %10s %9s' "admsXml s" "-S/admsXml"
  printf '\n'
  for entry in "${entries[@]}"; do
    s_times=() s_peaks=() s_cpus=() b_times=() b_cpus=() p_times=()
    for ((i = 0; i < runs; i++)); do
      read -r wall peak cpu < <(measure "$entry" -N -S)
      s_times+=("$wall") s_peaks+=("$peak") s_cpus+=("$cpu")
      [ -n "$peer" ] && p_times+=("$(measurePeer "$entry")")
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
    printf '%-22s %9s %9s %10s %11s %8s%% %8s' "$(basename "$entry")" "$s" "$mb" "$b" "$g_cpu" \
      "$g_share" "$c_kb"
    if [ -n "$peer" ]; then
      if printf '%s\n' "${p_times[@]}" | grep -qx -- -; then
        printf ' %10s %9s' - -
      else
        p=$(printf '%s\n' "${p_times[@]}" | median)
        printf ' %10s %9s' "$p" "$(awk -v s="$s" -v p="$p" 'BEGIN { printf "%.2f", (p > 0 ? s / p : 0) }')"
      fi
    fi
    printf '\n'
    printf '%s\n' "$modules" | awk 'NF == 2 { printf "    module %-30s %8s KB of C\n", $1, $2 }'
  done
fi

# ---- Load times ------------------------------------------------------------------------------

bench=$(dirname "$vlxc")/vlxc_load_bench
[ -x "$bench" ] || { echo "bench: no load benchmark at $bench (build it first)" >&2; exit 2; }
export VLXC_BENCH_VLXC=$vlxc VLXC_BENCH_HOME=$SORVANE_HOME VLXC_HOST_CFLAGS="-O3 -fPIC"
homes=(--home after="$SORVANE_HOME")
[ -n "$before" ] && homes=(--home before="$before" "${homes[@]}")
reference=$(pwd)/tests/host/models/reference
diodeCard="is=2e-14 n=1.3 rs=12 cjo=2e-12 vj=0.8 m=0.4"
mosCard="vto=0.7 kp=5e-5 gamma=0.45 phi=0.7 lambda=0.02 is=1e-14"
mosBias="d=3 g=1.5 s=0 b=0"
# label | folder | entry | module | card | instance | bias
cases=("ref_diode|$reference|reference.va|ref_diode|$diodeCard||a=0.6 c=0"
  "ref_mos1|$reference|reference.va|ref_mos1|$mosCard type=1|w=10e-6 l=2e-6|$mosBias")
for entry in "${entries[@]}"; do
  folder=$(dirname "$entry") file=$(basename "$entry")
  c=$(corpusCase "$file") && cases+=("${file%.va}|$folder|$file|$c")
done

# ngspice's built-in device per evaluation (ns) in one round: the CPU time (user and system; its
# own accounting gives wall-clock times) of the circuit of 100 devices less that of 100 resistors,
# over the device circuit's Newton iterations times 100.
spiceRound() { # element template, model card, sweep
  local dir=$scratch/spice n=100 k
  mkdir -p "$dir"
  for kind in dev res; do
    {
      echo "$kind"
      echo ".options acct gmin=1e-12"
      echo "vd d 0 3"
      echo "vg g 0 0"
      for ((k = 0; k < n; k++)); do
        if [ $kind = dev ]; then printf "$1\n" "$k"; else echo "r$k g 0 1k"; fi
      done
      [ $kind = dev ] && echo "$2"
      echo ".dc $3"
      echo ".print dc v(g)"
      echo ".end"
    } >"$dir/$kind.cir"
    (cd "$dir" && OMP_NUM_THREADS=1 /usr/bin/time -f "cpu %U %S" -o $kind.time ngspice -b $kind.cir \
      >"$kind.out" 2>&1)
  done
  cat "$dir/dev.out" "$dir/dev.time" | awk -v n=$n -v res="$(awk '{ print $2 + $3 }' "$dir/res.time")" '
    /Total iterations/ { it = $NF }
    /^cpu / { cpu = $2 + $3 }
    END { if (!it || cpu == "") { print "-"; exit }; printf "%.1f\n", 1e9 * (cpu - res) / (it * n) }'
}
spiceDevice() { # label: the element template, card and sweep of its built-in device
  case "$1" in
    ref_diode) echo "d%d g 0 dmod|.model dmod d (is=2e-14 n=1.3 rs=12 cjo=2e-12 vj=0.8 m=0.4)|vg 0 0.8 0.00001" ;;
    ref_mos1) echo "m%d d g 0 0 mmod w=10u l=2u|.model mmod nmos (level=1 vto=0.7 kp=5e-5 gamma=0.45 phi=0.7 lambda=0.02 is=1e-14)|vg 0 3 0.00005" ;;
    hisim2*) echo "m%d d g 0 0 hmod|.model hmod nmos (level=68)|vg 0 1.2 0.002" ;;
  esac
}
stat() { sort -g | awk '{ v[NR] = $1 } END { if (!NR) { print "-"; exit }
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f [%.1f-%.1f]\n", m, v[1], v[NR] }'; }

echo
echo "load times, ns per load: median [lowest-highest batch] of the medians of $runs rounds"
printf '%-16s %-7s %-26s %-26s %-24s\n' model home "full load" "rhs-only load" \
  "ngspice built-in/eval"
for c in "${cases[@]}"; do
  IFS='|' read -r label folder file module card instance bias <<<"$c"
  args=()
  for p in $card $instance; do args+=(--set "$p"); done
  for b in $bias; do args+=(--bias "$b"); done
  spice=$(command -v ngspice >/dev/null && spiceDevice "$label")
  rm -f "$scratch"/load.* "$scratch"/spice.txt
  for ((i = 0; i < runs; i++)); do
    "$bench" "${homes[@]}" "${args[@]}" --batches 5 "$folder" "$file" "$module" >"$scratch/round" 2>"$scratch/err" ||
      { echo "bench: the load benchmark of $label failed: $(head -3 "$scratch/err")" >&2; break; }
    grep -q "loads differ" "$scratch/round" && echo "bench: $label loads differ between the homes" >&2
    awk '$2 == "full" { print $3 >> "'"$scratch"'/load." $1 ".full"; print $7 >> "'"$scratch"'/load." $1 ".rhs" }' \
      "$scratch/round"
    if [ -n "$spice" ]; then
      IFS='|' read -r element model sweep <<<"$spice"
      spiceRound "$element" "$model" "$sweep" >>"$scratch/spice.txt"
    fi
  done
  for h in "${homes[@]}"; do
    case "$h" in *=*) ;; *) continue ;; esac
    name=${h%%=*}
    [ -f "$scratch/load.$name.full" ] || continue
    st=-
    [ -s "$scratch/spice.txt" ] && st=$(awk '$1 != "-" { print $1 }' "$scratch/spice.txt" | stat)
    printf '%-16s %-7s %-26s %-26s %-24s\n' "$label" "$name" "$(stat <"$scratch/load.$name.full")" \
      "$(stat <"$scratch/load.$name.rhs")" "$st"
  done
done
