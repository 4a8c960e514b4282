#!/usr/bin/env bash
# The training runs of the profile-guided build (scripts/build.sh): `vlxc -N -S` of an
# instrumented compiler on the sample, the test fixtures, modules the test generator writes from a
# fixed range of seeds, the benchmark's shapes at 1,000 repetitions (scripts/shape_module.awk),
# and the models of the corpus beside the checkout (../shared/corpus, or $VLXC_CORPUS_DIR) where
# there is one: real models weigh the paths a real compile takes.
#   scripts/profile_training.sh VLXC
# VLXC is the instrumented compiler, with its home beside it; its runs add their counts to the
# files beside its object files. Models the compiler refuses train the paths of their messages;
# only a run that does not end (a minute) fails the training.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] && [ -x "$1" ] || { echo "usage: scripts/profile_training.sh VLXC" >&2; exit 2; }
vlxc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$(dirname "$vlxc")/home" "$scratch/home"
export SORVANE_HOME=$scratch/home

# Compiles one model in a folder of its own, with the files beside it.
train() { # model-file
  local dir
  dir=$(mktemp -d "$scratch/run.XXXXXX")
  cp -R "$(dirname "$1")"/. "$dir"/
  status=0
  (cd "$dir" && timeout 60 "$vlxc" -N -S "$(basename "$1")" > /dev/null 2>&1) || status=$?
  rm -rf "$dir"
  if [ $status -eq 124 ]; then
    echo "profile training: vlxc -N -S $1 did not end within a minute" >&2
    exit 1
  fi
}

count=0
for model in samples/*.va tests/host/models/*/*.va tests/cli/*/*.va; do
  train "$model"
  count=$((count + 1))
done

"${CXX:-c++}" -std=c++17 -O1 -o "$scratch/generate" tests/fuzz/ModuleGenerator.cpp
mkdir -p "$scratch/generated"
for seed in $(seq 1 150); do
  "$scratch/generate" "$seed" "$scratch/generated/m.va"
  train "$scratch/generated/m.va"
  count=$((count + 1))
done

corpus=${VLXC_CORPUS_DIR:-$(cd .. && pwd)/shared/corpus}
if [ -d "$corpus" ]; then
  while IFS= read -r model; do
    train "$model"
    count=$((count + 1))
  done < <(find "$corpus" -name '*.va' | sort)
fi

mkdir -p "$scratch/shape"
shapes="ifelse loops events nodes chain reassign case sum product nest"
for shape in $shapes; do
  awk -v kind="$shape" -v n=1000 -f scripts/shape_module.awk > "$scratch/shape/shape.va"
  train "$scratch/shape/shape.va"
done
echo "profile training: $count models and $(echo $shapes | wc -w) generated shapes compiled"
