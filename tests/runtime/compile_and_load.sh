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
# The model's calls into the runtime bind inside the library: none goes through the PLT or the
# GOT (only the exported names may), and of the runtime's names the library exports only those
# the simulator looks up.
bound=$(readelf -rW "$lib" | awk '$5 ~ /^VLX_/ { print $5 }' | sort -u |
    grep -vx -e VLX_formAnalysisQueryMask -e VLX_analysisQueryMask -e VLX_runtimeVersion || true)
if [ -n "$bound" ]; then
    echo "runtime names bound at load time:" $bound >&2
    exit 1
fi
exported=$(nm -D --defined-only "$lib" | awk '{ print $3 }' | grep '^VLX_' |
    grep -vx -e VLX_formAnalysisQueryMask -e VLX_analysisQueryMask -e VLX_runtimeVersion || true)
if [ -n "$exported" ]; then
    echo "exported runtime names:" $exported >&2
    exit 1
fi
"$host" "$lib" "$module" $mode
