#!/usr/bin/env bash
# Compiles a device-model C file with the stand-in compile command, links it with the runtime
# support libraries into a shared object and loads it with the test host.
# Usage: compile_and_load.sh <home> <C file> <module name> <load host> <work folder> [load-only]
set -euo pipefail
home=$1 source=$2 module=$3 host=$4 work=$5 mode=${6:-}
mkdir -p "$work"
obj="$work/$module.o"
lib="$work/lib_$module.so"
gcc -c -Wall -Werror=implicit-function-declaration -Werror=incompatible-pointer-types \
    -Werror=int-conversion -Werror=return-type -I "$home/include" "$source" -o "$obj"
gcc -shared -o "$lib" "$obj" "$home/lib.mingw64/libvlx_dsl.a" "$home/lib.mingw64/libvlx_utils.a" -lm
"$host" "$lib" "$module" $mode
