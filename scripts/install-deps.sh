#!/usr/bin/env bash
# Installs the Debian packages the compiler builds and tests with.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ gcc cmake ninja-build pkg-config flex bison \
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev \
  libboost-serialization-dev \
  libsqlite3-dev sqlite3 libcrypto++-dev libtinyxml-dev libgtest-dev >/dev/null
