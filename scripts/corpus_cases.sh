# The corpus models the benchmarks load, and the bias each is loaded at; sourced by
# scripts/bench.sh and scripts/load_profile.sh, so that both time and count the same loads.
# corpusEntries NAME: adds to the array `entries` the entry files of the model corpus beside the
#   checkout (../shared/corpus, or $VLXC_CORPUS_DIR); exits 2 when there is none (NAME begins
#   the message).
# corpusCase FILE: "module|card|instance|bias" of an entry file (its module, the parameters of
#   its model card and of its instance, and the node voltages of the bias); status 1 for a file
#   it does not know.

corpusEntries() {
  local corpus=${VLXC_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus} e
  for e in bsimbulk/vacode/bsimbulk107.va bsimcmg/vacode111/bsimcmg.va hisim2/vacode/hisim2.va \
    r3_cmc/vacode/r3_cmc.va ASMHEMT/vacode/asmhemt.va; do
    [ -f "$corpus/$e" ] && entries+=("$corpus/$e")
  done
  [ ${#entries[@]} -gt 0 ] || { echo "$1: no corpus at $corpus" >&2; exit 2; }
}

corpusCase() {
  case "$1" in
    bsimbulk*) echo "bsimbulk|||d=1.2 g=1.2 s=0 b=0" ;;
    bsimcmg*) echo "bsimcmg_va|||d=1.2 g=1.2 s=0 e=0" ;;
    hisim2*) echo "hisim2_va|||d=1.2 g=1.2 s=0 b=0" ;;
    asmhemt*) echo "asmhemt|||d=5 g=0 s=0 b=0" ;;
    r3_cmc*) echo "r3_cmc|imax=1 scale=1 shrink=0 rthresh=1e-3||n1=1 n2=0 nc=0" ;;
    *) return 1 ;;
  esac
}
