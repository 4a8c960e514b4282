#!/usr/bin/env bash
# Installs the Debian packages the compiler builds and tests with.
#
# Every package is named explicitly: the install skips recommended packages, so a header or tool
# that some other package only recommends (FlexLexer.h comes with libfl-dev, not with flex) has to
# be listed here.
#   build        g++ gcc cmake ninja-build pkg-config flex libfl-dev bison
#   libraries    boost (filesystem, system, thread), sqlite3, crypto++, tinyxml
#   tests        libgtest-dev; sqlite3 (the command-line shell the fixtures query work databases with);
#                ngspice (the independent simulator whose built-in devices the reference tests
#                compare built models with)
#   sanitizers   the address and undefined-behaviour runtimes come with gcc
#   fuzzing      clang and libclang-rt-14-dev (libFuzzer); llvm (llvm-symbolizer, for readable
#                traces in fuzz and sanitizer reports)
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ gcc cmake ninja-build pkg-config flex libfl-dev bison \
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev \
  libboost-serialization-dev \
  libsqlite3-dev sqlite3 libcrypto++-dev libtinyxml-dev libgtest-dev ngspice \
  clang libclang-rt-14-dev llvm >/dev/null
