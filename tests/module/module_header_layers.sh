#!/bin/bash
# The module's header stays below the code generator, the derivative engine and the parser: a
# unit that includes only module/ModuleRep.h reads none of their headers, directly or through
# another header. Arguments: the C++ compiler, the source folder and the build tree's source
# folder (generated headers).
cxx=$1
src=$2
gen=$3
deps=$(echo '#include "module/ModuleRep.h"' |
    "$cxx" -std=c++17 -MM -I"$src" -I"$gen" -x c++ -) || exit 1
seen=0
upward=()
for file in $(echo "$deps" | tr '\\' ' '); do
    case "$file" in
    "$src"/module/ModuleRep.h) seen=1 ;;
    "$src"/codegen/* | "$src"/deriv/* | "$src"/parser/*) upward+=("$file") ;;
    esac
done
if [ "$seen" -ne 1 ]; then
    echo "the dependency list does not name module/ModuleRep.h"
    exit 1
fi
if [ "${#upward[@]}" -ne 0 ]; then
    echo "module/ModuleRep.h reads headers of the generator, the derivative engine or the parser:"
    printf '%s\n' "${upward[@]}"
    exit 1
fi
