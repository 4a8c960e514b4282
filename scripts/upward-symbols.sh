#!/bin/sh
# Counts the upward symbols of the compiler's main library: for each of its stage libraries
# (lowest first), the symbols its objects use but do not define that a higher one defines. The
# stages and the folders of their objects are those the build lists in BUILD_DIR/stages.txt
# (from src/Stages.cmake).
# Usage: scripts/upward-symbols.sh BUILD_DIR [-v]
set -eu
build=${1:?usage: upward-symbols.sh BUILD_DIR [-v]}
verbose=${2:-}
list=$build/stages.txt
if [ ! -r "$list" ]; then
  echo "upward-symbols.sh: $list is missing: configure the build first" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stages=""
while read -r s kind dir; do
  [ "$kind" = core ] || continue
  stages="$stages $s"
  [ -d "$dir" ] || { : > "$tmp/$s.def"; : > "$tmp/$s.und"; continue; }
  objs=$(find "$dir" -name '*.o' | sort)
  # Defined (text, data, read-only, bss, weak, unique) and undefined names of the stage.
  nm -P $objs 2>/dev/null | awk '$2 ~ /^[TDRBWVuiG]$/ {print $1}' | sort -u > "$tmp/$s.def"
  nm -P -u $objs 2>/dev/null | awk '{print $1}' | sort -u > "$tmp/$s.und"
done < "$list"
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
