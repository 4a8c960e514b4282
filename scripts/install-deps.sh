#!/usr/bin/env bash
# Installs the Debian packages the compiler builds and tests with.
#   scripts/install-deps.sh              everything: the compiler, its tests, sanitizers, fuzzing
#   scripts/install-deps.sh --compiler   what the compiler and its installation home build with,
#                                        and the sqlite3 shell the README's commands use
#
# Every package is named explicitly: the install skips recommended packages, so a header or tool
# that some other package only recommends (FlexLexer.h comes with libfl-dev, not with flex) has to
# be listed here.
#   build        g++ gcc cmake ninja-build pkg-config flex libfl-dev bison
#   libraries    boost (filesystem, system, thread, serialization), sqlite3, crypto++, tinyxml
#   tests        libgtest-dev; sqlite3 (the command-line shell the fixtures query work databases with);
#                ngspice (the independent simulator whose built-in devices the reference tests
#                compare built models with)
#   sanitizers   the address and undefined-behaviour runtimes come with gcc
#   fuzzing      clang and libclang-rt-14-dev (libFuzzer); llvm (llvm-symbolizer, for readable
#                traces in fuzz and sanitizer reports)
set -euo pipefail
compiler=(g++ gcc cmake ninja-build pkg-config flex libfl-dev bison
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev
  libboost-serialization-dev
  libsqlite3-dev sqlite3 libcrypto++-dev libtinyxml-dev)
tests=(libgtest-dev ngspice clang libclang-rt-14-dev llvm)
case "${1:-}" in
  "") packages=("${compiler[@]}" "${tests[@]}") ;;
  --compiler) packages=("${compiler[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--compiler]" >&2; exit 2 ;;
esac
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
