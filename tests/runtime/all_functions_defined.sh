#!/usr/bin/env bash
# Every function the runtime headers declare is defined by the support libraries: a shared
# object that takes the address of each one links with no undefined symbol and loads.
# Usage: all_functions_defined.sh <home> <work folder>
set -euo pipefail
home=$1 work=$2
mkdir -p "$work"
probe="$work/declared.c"
printf '#include "VLX_Interface.h"\n#include "VLX_Version.h"\n#include "VLX_SupportLib.h"\n' > "$probe"
gcc -c -I "$home/include" -aux-info "$work/declared.txt" "$probe" -o "$work/declared.o"
names=$(grep -o '[A-Za-z_][A-Za-z0-9_]* *(' "$work/declared.txt" | sed 's/ *($//' | grep '^VLX_' | sort -u)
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
nm -D --defined-only "$work/liball.so" | awk '$2 == "T" { print $3 }' | sort -u > "$work/defined.txt"
missing=$(printf '%s\n' "$names" | comm -23 - "$work/defined.txt")
if [ -n "$missing" ]; then
    echo "declared but not defined:" $missing >&2
    exit 1
fi
echo "$count runtime functions declared and defined"
