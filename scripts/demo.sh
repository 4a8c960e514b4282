#!/usr/bin/env bash
# Installs the dependencies, builds the compiler and runs it on the sample model.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home=$(mktemp -d)
work=$(mktemp -d)
cp samples/resistor.va samples/disciplines.vams "$work"/
cd "$work"
SORVANE_HOME="$home" "$OLDPWD/build/vlxc" -E resistor.va
