#!/usr/bin/env bash
# Installs the dependencies, builds the compiler and runs it on the sample model, with
# SORVANE_HOME at the installation home the build lays out (build/home), whose standard
# headers the sample includes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="$PWD/build/home"
work=$(mktemp -d)
cp samples/resistor.va "$work"/
cd "$work"
SORVANE_HOME="$home" "$OLDPWD/build/vlxc" -E resistor.va
