#!/usr/bin/env bash
# Every function the runtime headers declare is defined by the support libraries or by the
# headers themselves: a shared object that takes the address of each one links with no undefined
# symbol; of the runtime's names it exports only those the simulator looks up.
# Usage: all_functions_defined.sh <home> <work folder>
set -euo pipefail
home=$1 work=$2
mkdir -p "$work"
probe="$work/declared.c"
printf '#include "VLX_Interface.h"\n#include "VLX_Version.h"\n#include "VLX_SupportLib.h"\n' > "$probe"
gcc -c -I "$home/include" -aux-info "$work/declared.txt" "$probe" -o "$work/declared.o"
names=$(grep -o '[A-Za-z_][A-Za-z0-9_]* *(' "$work/declared.txt" | sed 's/ *($//' | grep '^VLX_' | sort -u)
# The functions the headers define themselves (static inline), which the libraries must not.
inline=$(grep -E '^/\* [^*]*\*/ static ' "$work/declared.txt" | grep -o 'VLX_[A-Za-z0-9_]* *(' |
    sed 's/ *($//' | sort -u || true)
count=$(printf '%s\n' "$names" | grep -c . || true)
if [ "$count" -lt 300 ]; then
    echo "only $count runtime functions found in the headers" >&2
    exit 1
fi
{
    printf '#include "VLX_SupportLib.h"\n'
    printf 'void *const vlx_declared_functions[] = {\n'
    for n in $names; do printf '    (void *)%s,\n' "$n"; done
    printf '    0\n};\n'
} > "$work/all.c"
gcc -c -fPIC -I "$home/include" "$work/all.c" -o "$work/all.o"
gcc -shared -Wl,--no-undefined -o "$work/liball.so" "$work/all.o" \
    -Wl,--whole-archive "$home/lib.mingw64/libvlx_dsl.a" "$home/lib.mingw64/libvlx_utils.a" -Wl,--no-whole-archive -lm
# The libraries' functions bind inside the library that links them (local text symbols); the
# headers' own definitions are compiled into the probe.
nm --defined-only "$work/liball.so" | awk '$2 == "T" || $2 == "t" { print $3 }' | sort -u > "$work/defined.txt"
missing=$(printf '%s\n' "$names" | comm -23 - "$work/defined.txt")
if [ -n "$missing" ]; then
    echo "declared but not defined:" $missing >&2
    exit 1
fi
for n in $inline; do
    if nm --defined-only "$home/lib.mingw64/libvlx_dsl.a" "$home/lib.mingw64/libvlx_utils.a" 2>/dev/null |
        awk '{ print $3 }' | grep -qx "$n"; then
        echo "$n is defined by the headers and by the libraries" >&2
        exit 1
    fi
done
# Of the runtime's names the library exports only those the simulator looks up.
exported=$(nm -D --defined-only "$work/liball.so" | awk '{ print $3 }' | grep '^VLX_' |
    grep -vx -e VLX_formAnalysisQueryMask -e VLX_analysisQueryMask -e VLX_runtimeVersion || true)
if [ -n "$exported" ]; then
    echo "exported runtime names:" $exported >&2
    exit 1
fi
for n in VLX_formAnalysisQueryMask VLX_analysisQueryMask VLX_runtimeVersion; do
    nm -D --defined-only "$work/liball.so" | awk '{ print $3 }' | grep -qx "$n" ||
        { echo "$n is not exported" >&2; exit 1; }
done
echo "$count runtime functions declared and defined"
