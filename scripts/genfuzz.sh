#!/usr/bin/env bash
# Generated-module fuzzing: checks the promise "when `vlxc -S` accepts a module, gcc accepts every
# C text it stored" over modules that vlxc_gen_modules (tests/fuzz/ModuleGenerator.cpp) writes
# from consecutive seeds.
#   scripts/genfuzz.sh [options] [seconds] [vlxc]
# seconds      how long to generate (default 60)
# vlxc         the compiler (default build-san/vlxc when it exists, which catches memory errors,
#              else build/vlxc); SORVANE_HOME is a copy of the home beside it (<build>/home)
# --seed N     the first seed (default a random one; the script prints it)
# --count N    stop after N modules instead of after the time
# --build-every N   every N-th accepted module is also built in full (`vlxc -N m.va`), its
#              library loaded with every symbol resolved and every module entry looked up, and
#              each of its modules built for the test host and its Jacobians checked against
#              central differences at a few bias points the seed chooses (vlxc_gen_jacobian,
#              tests/fuzz/JacobianCheck.cpp) (default 4; 0 never)
# --forms LIST the forms the generated modules may hold beyond the ones they always may, names
#              joined by commas (see tests/fuzz/ModuleGenerator.cpp; "default", "all", "none");
#              the generator's default set when not given (every form but scan-precision)
# --strict     a module the compiler refuses is a finding too (the generator writes valid ones)
# --out DIR    the folder of the run (default build-genfuzz/)
# --mutate     mutation fuzzing: the input of each seed is not a generated module but a model of
#              the pool (the .va files of samples/ and of the command-line fixtures, and the entry
#              files of the model corpus beside the checkout) with one to three random edits
#              (tests/fuzz/mutate.awk: lines deleted, repeated or swapped, numbers replaced by
#              negated zeros and extreme values, names and operators replaced). Most such inputs
#              are refused, which is no finding; the findings are the same as below. Full builds
#              are off unless --build-every is given.
# For each seed the module is written into a fresh folder and compiled with `vlxc -N -S m.va`; when
# that exits 0, every stored module text (wrapped into its C file as the build step does) and
# every stored paramset text is compiled with `gcc -fsyntax-only` against the runtime headers of
# the home. A module whose first line is "// vlxc options: ..." is compiled with those options
# (the generator's naming modes and option sets), and a line "// vlxc config: ..." among its first
# two is written to ams.cfg beside it (in the host's copy too); a module with a line "// vlxc
# split: ..." (the generator's split form: further files beside it) is compiled with those
# arguments after the options as well, and the Jacobians of its modules are checked on each
# module's own file, with the standard headers included ahead. A finding is a C text gcc refuses,
# a structure text that gives a parameter another offset than its module's C enumeration
# (tests/fuzz/param_offsets.awk), a crash, hang, internal
# error or sanitizer report of vlxc, a full build that fails after -S accepted, a library that
# does not load, or a Jacobian that disagrees with central differences (or a model the Jacobian
# check cannot build, set up or evaluate). Each is kept in build-genfuzz/findings/<seed>/ (the
# module, the logs and the C texts) and the script exits 1 at the end. Reproduce one with:
# scripts/genfuzz.sh --seed <seed> --count 1 (and the --forms of the run, when it had them, and
# --build-every 1 for a finding of the full build or the Jacobian check; the line says so)
# Modules the compiler refuses with an ordinary message are counted; the first few are kept in
# build-genfuzz/rejected/ (they point at the generator, or at a compiler that refuses valid text).
# The generator is the vlxc_gen_modules built beside the compiler, else one compiled here.
set -uo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD
# A path given on the command line is taken from the caller's folder.
given() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s' "$caller/$1" ;; esac; }

usage() {
  echo "usage: scripts/genfuzz.sh [--seed N] [--count N] [--build-every N] [--strict]" \
    "[--forms LIST] [--mutate] [--out DIR] [seconds] [vlxc]" >&2
  exit 2
}
number() { case "$1" in '' | *[!0-9]*) usage ;; esac; }

seed="" count="" build_every="" strict=0 mutate=0 out=$root/build-genfuzz seconds=60 vlxc=""
forms="" forms_given=0
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) [ $# -ge 2 ] || usage; number "$2"; seed=$2; shift 2 ;;
    --count) [ $# -ge 2 ] || usage; number "$2"; count=$2; shift 2 ;;
    --build-every) [ $# -ge 2 ] || usage; number "$2"; build_every=$2; shift 2 ;;
    --strict) strict=1; shift ;;
    --forms) [ $# -ge 2 ] && [ -n "$2" ] || usage; forms=$2; forms_given=1; shift 2 ;;
    --mutate) mutate=1; shift ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || usage; out=$(given "$2"); shift 2 ;;
    -*) usage ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -le 2 ] || usage
[ ${#positional[@]} -ge 1 ] && seconds=${positional[0]}
[ ${#positional[@]} -ge 2 ] && vlxc=$(given "${positional[1]}")
number "$seconds"
if [ -z "$build_every" ]; then
  if [ $mutate -eq 1 ]; then build_every=0; else build_every=4; fi
fi
if [ -z "$vlxc" ]; then
  if [ -x build-san/vlxc ]; then vlxc=build-san/vlxc; else vlxc=build/vlxc; fi
fi
if [ ! -x "$vlxc" ]; then
  echo "genfuzz: no compiler at $vlxc (build it first: scripts/build.sh)" >&2
  exit 2
fi
vlxc=$(cd "$(dirname "$vlxc")" && pwd)/$(basename "$vlxc")
build=$(dirname "$vlxc")
if [ ! -d "$build/home/include" ]; then
  echo "genfuzz: no installation home at $build/home" >&2
  exit 2
fi

mkdir -p "$out/findings" "$out/rejected"
out=$(cd "$out" && pwd)
rm -rf "$out/work" "$out/home"
mkdir -p "$out/work" "$out/home"
cp -R "$build/home"/. "$out/home"/
home=$out/home

# The generator: the one built beside the compiler, else compiled here (it is plain C++).
generator=$build/vlxc_gen_modules
if [ ! -x "$generator" ] || [ "$generator" -ot tests/fuzz/ModuleGenerator.cpp ]; then
  generator=$out/vlxc_gen_modules
  if [ ! -x "$generator" ] || [ "$generator" -ot tests/fuzz/ModuleGenerator.cpp ]; then
    c++ -std=c++17 -O1 -o "$generator" tests/fuzz/ModuleGenerator.cpp || exit 2
  fi
fi
generate=("$generator")
[ $forms_given -eq 1 ] && generate+=(--forms "$forms")
"${generate[@]}" 0 >/dev/null || { echo "genfuzz: the generator refuses --forms $forms" >&2; exit 2; }
again="" in_full_build=0
[ $forms_given -eq 1 ] && again=" --forms $forms"
# The Jacobian check of the built modules: beside the compiler (it is built with the suite).
checker=$build/vlxc_gen_jacobian
if [ "$build_every" -gt 0 ] && [ ! -x "$checker" ]; then
  echo "genfuzz: no Jacobian check at $checker (build the target vlxc_gen_jacobian)" >&2
  exit 2
fi
loader=$out/load
# The pool of models to mutate, in a fixed order, so that a seed names one input.
pool=()
if [ $mutate -eq 1 ]; then
  while IFS= read -r file; do pool+=("$root/$file"); done < <(
    find samples tests/cli -name '*.va' -type f | LC_ALL=C sort)
  corpus=${VLXC_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus}
  for e in bsimbulk/vacode/bsimbulk107.va bsimcmg/vacode111/bsimcmg.va hisim2/vacode/hisim2.va \
    r3_cmc/vacode/r3_cmc.va ASMHEMT/vacode/asmhemt.va; do
    [ -f "$corpus/$e" ] && pool+=("$corpus/$e")
  done
  [ ${#pool[@]} -gt 0 ] || { echo "genfuzz: no models to mutate" >&2; exit 2; }
fi
gcc -o "$loader" tests/cli/load_library.c -ldl || exit 2

# The compiler runs in a clean environment, as the command-line fixtures do. Sanitizer reports go
# to files, so that a report counts whatever the exit status.
sanitizer_options=detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=32:malloc_context_size=5
run_vlxc() { # folder log arguments...
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && env -i "PATH=$PATH" "HOME=$home" "LANG=${LANG:-C.UTF-8}" "SORVANE_HOME=$home" \
    "ASAN_OPTIONS=$sanitizer_options:log_path=$dir/sanitizer/asan" \
    "UBSAN_OPTIONS=print_stacktrace=1:log_path=$dir/sanitizer/ubsan" \
    timeout 120 "$vlxc" "$@" >"$log" 2>&1)
}

# The C file of a stored module text, as the build step writes it.
module_c_file() { # stored-text c-file entry-suffix
  {
    printf '#include "VLX_Interface.h"\n#include "VLX_Version.h"\n#include "VLX_SupportLib.h"\n'
    cat "$1"
    printf '\n#if defined __cplusplus\nextern "C" {\n#endif\n\n'
    printf 'void registerCallbacks_%s(VLX_ModuleDescriptor* pMD)\n{\n    registerCallbacks(pMD);\n}\n' "$3"
    printf '\n#if defined __cplusplus\n}\n#endif\n'
  } >"$2"
}

generated=0 accepted=0 rejected=0 texts=0 built=0 jacobians=0 points=0 findings=0
finding() { # seed folder reason
  local keep=$out/findings/$1
  rm -rf "$keep"
  cp -R "$2" "$keep"
  rm -rf "$keep/.ams_work"
  echo "$3" >"$keep/reason"
  findings=$((findings + 1))
  # A finding of the full build is made again only when that seed is built in full.
  local full=""
  [ "$in_full_build" -eq 1 ] && full=" --build-every 1"
  echo "FINDING seed $1: $3 (kept in $keep; again: scripts/genfuzz.sh --seed $1 --count 1$again$full)"
}

# Checks one seed; answers 1 when it made a finding.
check_seed() {
  local s=$1 dir=$out/work/$1 status db
  in_full_build=0
  local input=m.va
  rm -rf "$dir"
  mkdir -p "$dir/sanitizer" "$dir/c"
  if [ $mutate -eq 1 ]; then
    # The model's folder (its include files beside it), with the model edited in place.
    local model=${pool[$((s % ${#pool[@]}))]}
    input=$(basename "$model")
    cp -R "$(dirname "$model")"/. "$dir"/
    echo "$model" >"$dir/mutated-from"
    awk -v seed="$s" -v edits=$((s % 3 + 1)) -f "$root/tests/fuzz/mutate.awk" "$model" \
      >"$dir/$input" || { finding "$s" "$dir" "the mutation failed"; return 1; }
  else
    "${generate[@]}" "$s" "$dir/m.va" || { finding "$s" "$dir" "the generator failed"; return 1; }
  fi
  generated=$((generated + 1))
  # The options the module asks for on its first line.
  local options=() split=()
  read -ra options < <(sed -n '1s|^// vlxc options: ||p' "$dir/$input")
  # The files beside it that a split module asks for.
  read -ra split < <(sed -n 's|^// vlxc split: ||p' "$dir/$input" | head -1)
  sed -n '1,2s|^// vlxc config: ||p' "$dir/$input" >"$dir/config.lines"
  # Added to the ams.cfg that a split module's unit may have written already.
  if [ -s "$dir/config.lines" ]; then cat "$dir/config.lines" >>"$dir/ams.cfg"; fi
  run_vlxc "$dir" "$dir/s.log" -N -S "${options[@]}" "${split[@]}" "$input"
  status=$?
  if [ -n "$(ls -A "$dir/sanitizer")" ]; then
    finding "$s" "$dir" "sanitizer report of vlxc -S"; return 1
  fi
  if [ $status -eq 124 ]; then finding "$s" "$dir" "vlxc -S ran past 120 s"; return 1; fi
  # 126 and 127: the compiler could not be started at all (replaced while the run goes on).
  if [ $status -eq 126 ] || [ $status -eq 127 ]; then
    echo "genfuzz: cannot run $vlxc:" >&2
    cat "$dir/s.log" >&2
    exit 2
  fi
  if [ $status -ne 0 ] && [ $status -ne 1 ]; then
    finding "$s" "$dir" "vlxc -S exited with status $status"; return 1
  fi
  if grep -q 'Internal error' "$dir/s.log"; then
    finding "$s" "$dir" "internal error of vlxc -S"; return 1
  fi
  if [ $status -ne 0 ] && [ $strict -eq 1 ]; then
    finding "$s" "$dir" "vlxc -S refuses the module"; return 1
  fi
  if [ $status -ne 0 ]; then
    rejected=$((rejected + 1))
    if [ $mutate -eq 0 ] && [ "$(ls "$out/rejected" | wc -l)" -lt 20 ]; then
      rm -rf "$out/rejected/$s"
      mkdir -p "$out/rejected/$s"
      cp "$dir/m.va" "$dir/s.log" "$out/rejected/$s"/
    fi
    rm -rf "$dir"
    return 0
  fi
  accepted=$((accepted + 1))
  # Where the work area is: .ams_work/, or where a configuration file beside a mutated model
  # puts it.
  db=$(find "$dir" -name work.db -type f 2>/dev/null | head -1)
  if [ -z "$db" ]; then finding "$s" "$dir" "no work database after vlxc -S"; return 1; fi
  (cd "$dir/c" && sqlite3 "$db" \
    "select writefile('module' || id || '.stored', analog_code) from modules
       where analog_code is not null;
     select writefile('paramset' || id || '.c',
                      '#include <math.h>' || char(10) || '#include \"VLX_Interface.h\"' ||
                      char(10) || body) from paramsets;" >/dev/null) ||
    { finding "$s" "$dir" "the work database cannot be read"; return 1; }
  local stored c bad=""
  for stored in "$dir"/c/module*.stored; do
    [ -e "$stored" ] || continue
    c=${stored%.stored}.c
    module_c_file "$stored" "$c" "$(basename "${stored%.stored}")"
  done
  for c in "$dir"/c/*.c; do
    [ -e "$c" ] || continue
    texts=$((texts + 1))
    if ! gcc -fsyntax-only -m64 -fPIC -x c -I "$home/include" "$c" >"${c%.c}.gcc.log" 2>&1; then
      bad+=" $(basename "$c")"
    fi
  done
  if [ -n "$bad" ]; then finding "$s" "$dir" "gcc refuses the stored C text of:$bad"; return 1; fi
  # Each stored module's structure text against its C parameter enumerations.
  local id differs=""
  for id in $(sqlite3 "$db" "select id from modules where length(analog_code) > 0"); do
    sqlite3 "$db" "select structure from modules where id = $id" >"$dir/c/structure$id.txt"
    sqlite3 "$db" "select analog_code from modules where id = $id" >"$dir/c/code$id.txt"
    if ! awk -f "$root/tests/fuzz/param_offsets.awk" "$dir/c/structure$id.txt" \
      "$dir/c/code$id.txt" >"$dir/c/offsets$id.log" 2>&1; then
      differs+=" $id ($(head -1 "$dir/c/offsets$id.log"))"
    fi
  done
  if [ -n "$differs" ]; then
    finding "$s" "$dir" "the structure text's parameter offsets are not the C's, module:$differs"
    return 1
  fi

  local entries
  entries=$(sqlite3 "$db" "select 'registerCallbacks_module_' || name || '_' || id from modules
                            where length(analog_code) > 0")
  # A full build makes a library only of modules with analog code.
  if [ "$build_every" -gt 0 ] && [ -n "$entries" ] && [ $((accepted % build_every)) -eq 0 ]; then
    in_full_build=1
    run_vlxc "$dir" "$dir/build.log" -N "${options[@]}" "${split[@]}" "$input"
    status=$?
    if [ -n "$(ls -A "$dir/sanitizer")" ]; then
      finding "$s" "$dir" "sanitizer report of the full build"; return 1
    fi
    local lib
    lib=$(find "$dir" -path '*/analog_files/lib.*/lib_*.so' -type f 2>/dev/null | head -1)
    if [ $status -ne 0 ] || grep -q 'Error:' "$dir/build.log" || [ -z "$lib" ]; then
      find "$dir" -path '*/analog_files/lib.*/*.log' -type f -exec cp {} "$dir"/ \; 2>/dev/null
      finding "$s" "$dir" "the full build failed (status $status) after -S accepted"; return 1
    fi
    # shellcheck disable=SC2086 # one argument per entry name
    if ! "$loader" "$lib" $entries >"$dir/load.log" 2>&1; then
      finding "$s" "$dir" "the library does not load: $(head -1 "$dir/load.log")"; return 1
    fi
    built=$((built + 1))
    # Each module again, built for the test host from a clean copy of the sources, and its
    # Jacobians against central differences.
    local source=$dir/jacobian-source name entry
    mkdir -p "$source"
    if [ $mutate -eq 1 ]; then cp -R "$(dirname "$(cat "$dir/mutated-from")")"/. "$source"/; fi
    cp "$dir/$input" "$source/$input"
    if [ -f "$dir/ams.cfg" ]; then cp "$dir/ams.cfg" "$source/ams.cfg"; fi
    for name in $(sqlite3 "$db" "select name from modules where length(analog_code) > 0"); do
      entry=$input
      if [ ${#split[@]} -gt 0 ]; then
        entry=$(basename "$(sqlite3 "$db" "select f.path from modules m join files f
                                            on f.id = m.fileid where m.name = '$name'")")
        { printf '`include "disciplines.vams"\n`include "constants.vams"\n'
          cat "$dir/$entry"; } >"$source/$entry"
      fi
      (cd "$dir" && env "ASAN_OPTIONS=$sanitizer_options:log_path=$dir/sanitizer/jacobian" \
        "UBSAN_OPTIONS=print_stacktrace=1:log_path=$dir/sanitizer/jacobian-ubsan" \
        timeout 300 "$checker" "$vlxc" "$home" "$source" "$entry" "$name" "$s" "${options[@]}" \
        >"$dir/jacobian-$name.log" 2>&1)
      status=$?
      if [ -n "$(ls -A "$dir/sanitizer")" ]; then
        finding "$s" "$dir" "sanitizer report of the Jacobian check of $name"; return 1
      fi
      case $status in
        0) # Modules that saturate at every point the seed chose have none to check.
           local checked
           checked=$(sed -n 's/^checked \([0-9]*\) point.*/\1/p' "$dir/jacobian-$name.log")
           if [ "${checked:-0}" -gt 0 ]; then
             jacobians=$((jacobians + 1)) points=$((points + checked))
           fi ;;
        1) finding "$s" "$dir" "the Jacobian of $name disagrees with central differences:$(
             sed -n 's/^confirmed at the point (\(.*\)) and near it.*/ \1/p' \
               "$dir/jacobian-$name.log")"; return 1 ;;
        2) finding "$s" "$dir" "the Jacobian check of $name: $(head -1 "$dir/jacobian-$name.log")"
           return 1 ;;
        4) finding "$s" "$dir" "$(head -1 "$dir/jacobian-$name.log")"; return 1 ;;
        124) finding "$s" "$dir" "the Jacobian check of $name ran past 300 s"; return 1 ;;
        *) finding "$s" "$dir" "the Jacobian check of $name ended with status $status:$(
             tail -1 "$dir/jacobian-$name.log" | sed 's/^/ /')"; return 1 ;;
      esac
    done
  fi
  rm -rf "$dir"
  return 0
}

[ -n "$seed" ] || seed=$(( (RANDOM << 30 | RANDOM << 15 | RANDOM) % 1000000000 ))
first=$seed
if [ -n "$count" ]; then
  echo "genfuzz: $count module(s) from seed $first with $vlxc${pool:+ (mutated from ${#pool[@]} models)}"
else
  echo "genfuzz: $seconds s from seed $first with $vlxc${pool:+ (mutated from ${#pool[@]} models)}"
fi
start=$SECONDS
while :; do
  if [ -n "$count" ]; then
    [ "$generated" -lt "$count" ] || break
  else
    [ $((SECONDS - start)) -lt "$seconds" ] || break
  fi
  check_seed "$seed"
  seed=$((seed + 1))
done
rm -rf "$out/work"

echo "genfuzz: seeds $first to $((seed - 1)): $generated generated, $accepted accepted by -S" \
  "($rejected refused), $texts C texts compiled, $built built in full and loaded," \
  "$jacobians Jacobian(s) checked (at $points point(s)), $findings finding(s)"
[ "$findings" -eq 0 ]
