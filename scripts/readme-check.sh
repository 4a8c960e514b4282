#!/usr/bin/env bash
# Runs the commands of the README's manual sections ("A first model" up to "Configuration") as a
# user would, one after another in one shell, from a scratch folder that stands for the checkout:
# its samples/ is the checkout's and its build/ the build folder given (default build/). The home
# folder and the temporary folders are private to the run. Any failing command fails the check.
#   scripts/readme-check.sh [build folder]
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$checkout/build}" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/checkout" "$root/user" "$root/tmp"
ln -s "$checkout/samples" "$root/checkout/samples"
ln -s "$build" "$root/checkout/build"
# The indented blocks (four blanks after a blank line or another block line) of the sections
# from "## A first model" to the section before "## Configuration", without their indentation.
awk '
  /^## / { inside = ($0 == "## A first model") ? 1 : (($0 == "## Configuration") ? 0 : inside) }
  inside && /^    / && (blank || block) { print substr($0, 5); block = 1; blank = 0; next }
  { block = 0; blank = ($0 ~ /^[[:space:]]*$/) }
' "$checkout/README.md" > "$root/commands.sh"
if [ ! -s "$root/commands.sh" ]; then
  echo "no commands found in the README's manual sections"
  exit 1
fi
cd "$root/checkout"
env HOME="$root/user" TMPDIR="$root/tmp" bash -euo pipefail -x "$root/commands.sh"
echo "the README's commands ran"
