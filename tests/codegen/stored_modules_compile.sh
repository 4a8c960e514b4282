#!/usr/bin/env bash
# Compiles model sources with `vlxc -S`, wraps every module stored with C text into its C file
# and compiles that with the runtime stand-in command; each object must define its entry.
#   res     the resistor of res/, once with MAX_SOFT_EXP_ARG = 80 and once with 0; also checks
#           the start of the stored header and body and the soft-exponential limit line
#   corpus  the entry files of the model corpus given after the mode (every one when none is
#           given), each compiled in a copy of its folder
#   golden  every source of the folder given after the mode, each compiled in a folder of its
#           own; the C file of each module must also equal expected/<source>.<module>.c there,
#           with the folder the source was compiled in written as @DIR@. VLXC_UPDATE_EXPECTED=1
#           rewrites the expected files instead. <source>.cfg, when there, is the source's
#           ams.cfg, and <source>.opts holds options for vlxc.
# A missing corpus skips the case (77), unless VLXC_REQUIRE_CORPUS=1.
set -u
VLXC=$1
TOOL=$2
HOME_BUILT=$3
MODE=$4
RES_DIR=${5:-}
# The vocabulary check of generated C (optional).
VOCAB=${VLXC_VOCAB_CHECK:-}
if [ -z "${VLXC_CORPUS_DIR:-}" ]; then
  VLXC_CORPUS_DIR=$(cd "$(dirname "$0")/../../.." && pwd)/shared/corpus
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
cp -R "$HOME_BUILT"/. "$tmp/home"/
# Only the faults that matter are errors: with -Wall, the many unused temporaries of the large
# models make gcc several times slower.
cc_flags=(-c -Werror=implicit-function-declaration -Werror=incompatible-pointer-types
          -Werror=int-conversion -Werror=return-type -I "$tmp/home/include")
stored_any=0
status=0

# compile_source <folder> <file> [option...]: 0 when the source compiled, 1 otherwise.
compile_source() {
  local out
  out=$(cd "$1" && env -i "PATH=$PATH" "HOME=$tmp" "SORVANE_HOME=$tmp/home" \
        "$VLXC" -N -S "${@:3}" "$2" 2>&1)
  if [ $? -eq 0 ]; then return 0; fi
  echo "failed: $2"; echo "$out"
  return 1
}

# check_stored <folder> <label>: every module stored with C text compiles and defines its entry.
check_stored() {
  local db out n suffix cname
  db=$(ls "$1"/.ams_work/*/work.db 2>/dev/null | head -n 1)
  if [ -z "$db" ]; then echo "$2: no work database"; status=1; return; fi
  out="$1/cfiles"
  mkdir -p "$out"
  "$TOOL" "$db" "$out" || { echo "$2: stored texts not readable"; status=1; return; }
  while read -r n suffix cname; do
    stored_any=1
    if ! gcc "${cc_flags[@]}" "$out/$n.c" -o "$out/$n.o" 2>"$out/$n.log"; then
      echo "$2: the C file of module $suffix does not compile:"; cat "$out/$n.log"; status=1
      continue
    fi
    if [ -n "$VOCAB" ] && ! "$VOCAB" "$tmp/home/include" "$out/$n.c" > "$out/$n.vocab" 2>&1; then
      echo "$2: the C file of module $suffix uses names the runtime lacks:"; cat "$out/$n.vocab"
      status=1
    fi
    if ! nm -g --defined-only "$out/$n.o" | grep -q " T registerCallbacks_$suffix\$"; then
      echo "$2: the C file of module $suffix does not define registerCallbacks_$suffix"; status=1
    fi
  done < "$out/modules"
}

# contains <file> <text>: the file holds the text.
contains() {
  local body
  body=$(cat "$1"; echo x)
  [[ "$body" == *"$2"* ]]
}

case "$MODE" in
res)
  for limit in 80 0; do
    work="$tmp/res_$limit"
    cp -R "$RES_DIR" "$work"
    printf 'MAX_SOFT_EXP_ARG = %s\n' "$limit" > "$work/ams.cfg"
    compile_source "$work" res.va
    rc=$?
    [ $rc -ne 0 ] && { status=1; continue; }
    check_stored "$work" "res (MAX_SOFT_EXP_ARG $limit)"
    # Until the end of the module sets the analog-behaviour flag, res is stored without C text.
    if ! read -r n suffix cname < "$work/cfiles/modules"; then
      echo "not reached: res compiled but was stored without C text"
      continue
    fi
    stored="$work/cfiles/$n.stored"
    header=$'\n\n'
    for proto in "_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);" \
                 "_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);" \
                 "_initArrayLiterals(VLX_DeviceInst *pInst);" \
                 "_destroyArrayLiterals(VLX_DeviceInst *pInst);" \
                 "_initVectorData(VLX_DeviceInst *pInst, void *pContext);" \
                 "_checkVectorIndices(VLX_DeviceInst *pInst);"; do
      header+="static void $cname$proto"$'\n'
    done
    printf '%s' "$header" > "$work/expected_header"
    if ! cmp -s -n "$(wc -c < "$work/expected_header")" "$work/expected_header" "$stored"; then
      echo "res: the stored header does not start with the six prototypes"; status=1
    fi
    if ! contains "$stored" "static const char *ChildModuleDefNames_$cname[] = {"$'\n'"    0"$'\n'"};"$'\n\n\n'; then
      echo "res: the stored body does not start with the empty child-name table"; status=1
    fi
    if [ "$limit" = 80 ]; then
      contains "$stored" "static double __sExpMax = " ||
        { echo "res: MAX_SOFT_EXP_ARG 80 writes no __sExpMax line"; status=1; }
    else
      contains "$stored" "__sExpMax" &&
        { echo "res: MAX_SOFT_EXP_ARG 0 writes a __sExpMax line"; status=1; }
    fi
  done
  ;;
corpus)
  if [ ! -d "$VLXC_CORPUS_DIR" ]; then
    if [ "${VLXC_REQUIRE_CORPUS:-}" = 1 ]; then
      echo "the model corpus is not at $VLXC_CORPUS_DIR, and VLXC_REQUIRE_CORPUS=1 requires it"
      exit 1
    fi
    echo "skipped: the model corpus is not at $VLXC_CORPUS_DIR"
    exit 77
  fi
  # The entry files are the arguments after the mode; without any, every one.
  entries=("${@:5}")
  [ ${#entries[@]} -gt 0 ] || entries=(bsimbulk/vacode/bsimbulk107.va bsimcmg/vacode111/bsimcmg.va
    hisim2/vacode/hisim2.va r3_cmc/vacode/r3_cmc.va ASMHEMT/vacode/asmhemt.va)
  for entry in "${entries[@]}"; do
    top=${entry%%/*}
    # Once with the default memory layout and once with MINIMIZE_MEMORY and -fast_compact, which
    # writes the evaluation-optimised form where a model qualifies.
    for minimize in 0 1; do
      rm -rf "$tmp/copy"
      mkdir -p "$tmp/copy"
      cp -R "$VLXC_CORPUS_DIR/$top" "$tmp/copy/"
      dir="$tmp/copy/$(dirname "$entry")"
      printf '\nMINIMIZE_MEMORY = %s\n' "$minimize" >> "$dir/ams.cfg"
      if [ "$minimize" = 1 ]; then
        compile_source "$dir" "$(basename "$entry")" -fast_compact
      else
        compile_source "$dir" "$(basename "$entry")"
      fi
      rc=$?
        [ $rc -ne 0 ] && { status=1; continue; }
      check_stored "$dir" "$entry (MINIMIZE_MEMORY $minimize)"
    done
  done
  ;;
golden)
  for source in "$RES_DIR"/*.va; do
    base=$(basename "$source" .va)
    work="$tmp/golden/$base"
    mkdir -p "$work"
    cp "$source" "$work/"
    [ -e "$RES_DIR/$base.cfg" ] && cp "$RES_DIR/$base.cfg" "$work/ams.cfg"
    opts=()
    [ -e "$RES_DIR/$base.opts" ] && read -r -a opts < "$RES_DIR/$base.opts"
    compile_source "$work" "$base.va" "${opts[@]}" || { status=1; continue; }
    check_stored "$work" "$base"
    # Without the stored modules (check_stored has said why) nothing can be compared, and in
    # update mode no expected file may be taken for stale.
    [ -f "$work/cfiles/modules" ] || { status=1; continue; }
    # Expected files of this source that no module wrote are stale.
    for expected in "$RES_DIR/expected/$base".*.c; do
      [ -e "$expected" ] || continue
      module=${expected#"$RES_DIR/expected/$base."}
      module=${module%.c}
      if ! awk -v m="$module" '$2 == m { found = 1 } END { exit !found }' "$work/cfiles/modules"; then
        if [ "${VLXC_UPDATE_EXPECTED:-}" = 1 ]; then
          rm -f "$expected"
        else
          echo "$base: no module $module was stored, but $expected expects its C file"; status=1
        fi
      fi
    done
    while read -r n suffix cname; do
      expected="$RES_DIR/expected/$base.$suffix.c"
      sed "s#$work#@DIR@#g" "$work/cfiles/$n.c" > "$work/cfiles/$n.golden"
      if [ "${VLXC_UPDATE_EXPECTED:-}" = 1 ]; then
        mkdir -p "$RES_DIR/expected"
        cp "$work/cfiles/$n.golden" "$expected"
      elif [ ! -e "$expected" ]; then
        echo "$base: module $suffix has no expected C file $expected"; status=1
      elif ! cmp -s "$expected" "$work/cfiles/$n.golden"; then
        echo "$base: the C file of module $suffix differs from $expected (first lines of the difference):"
        diff -u "$expected" "$work/cfiles/$n.golden" | head -n 60
        status=1
      fi
    done < "$work/cfiles/modules"
  done
  ;;
*)
  echo "unknown mode $MODE"; exit 2 ;;
esac

if [ $status -eq 0 ] && [ $stored_any -eq 0 ]; then
  echo "skipped: no source got as far as storing a module with C text"
  exit 77
fi
exit $status
