#!/bin/sh
# Counts the upward symbols of the compiler's main library: for each stage library (lowest
# first), the symbols its objects use but do not define that a higher stage library defines.
# Usage: scripts/upward-symbols.sh BUILD_DIR [-v]
set -eu
build=${1:?usage: upward-symbols.sh BUILD_DIR [-v]}
verbose=${2:-}
stages="vlxexpr vlxstmt vlxmodule vlxfunctions vlxderiv vlxcodegen vlxpipeline vlxparser"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in $stages; do
  [ -d "$build/CMakeFiles/$s.dir" ] || { : > "$tmp/$s.def"; : > "$tmp/$s.und"; continue; }
  objs=$(find "$build/CMakeFiles/$s.dir" -name '*.o' | sort)
  # Defined (text, data, read-only, bss, weak, unique) and undefined names of the stage.
  nm -P $objs 2>/dev/null | awk '$2 ~ /^[TDRBWVuiG]$/ {print $1}' | sort -u > "$tmp/$s.def"
  nm -P -u $objs 2>/dev/null | awk '{print $1}' | sort -u > "$tmp/$s.und"
done
total=0
i=0
for s in $stages; do
  i=$((i + 1))
  # Names defined by the stages above s and not by s itself.
  : > "$tmp/above"
  j=0
  for t in $stages; do
    j=$((j + 1))
    [ $j -gt $i ] && cat "$tmp/$t.def" >> "$tmp/above"
  done
  sort -u "$tmp/above" -o "$tmp/above"
  comm -12 "$tmp/$s.und" "$tmp/above" | comm -23 - "$tmp/$s.def" > "$tmp/$s.up"
  n=$(wc -l < "$tmp/$s.up")
  total=$((total + n))
  printf '%-13s %5d\n' "$s" "$n"
  if [ "$verbose" = -v ]; then
    c++filt < "$tmp/$s.up" | sed 's/^/    /'
  fi
done
printf '%-13s %5d\n' total "$total"
