#!/usr/bin/env bash
# Counts, for every statement and expression class of the syntax tree, the files under src/ that
# define its members, by stage (the first folder under src/, ast/expr and ast/stmt apart; the
# subfolders of a stage count with it).
#
#   scripts/class-files.sh [--over] [REV]
#
# With REV the files of that git revision are read, else the working tree. Each line is a class,
# its total file count and stage=count pairs; --over lists only the classes that still have more
# than one file in some stage, with those files.
set -euo pipefail
cd "$(dirname "$0")/.."

over=0
if [[ "${1:-}" == "--over" ]]; then over=1; shift; fi
rev=("$@")

# git grep over the revision (or the working tree) limited to src/.
# The working tree's files count whether committed or not.
untracked=()
(( ${#rev[@]} )) || untracked=(--untracked)
ggrep() {
  git grep "${untracked[@]}" "$@" "${rev[@]}" -- 'src/*.h' 'src/*.cpp' | sed -E 's/^[^:]+:(src\/)/\1/'
}

# The tree's classes: everything derived, directly or not, from the statement or expression root.
classes=$(ggrep -h -E -o '^\s*(class|struct) +[A-Za-z_0-9]+( +final)? *: *(public|protected|private)? *[A-Za-z_:0-9]+' |
  sed -E 's/^\s*(class|struct) +//; s/ +final//; s/ *: *(public|protected|private)? */ /; s/ [A-Za-z_0-9]+::/ /' |
  awk '{ base[$1] = base[$1] " " $2 }
       END {
         for (c in base) {
           x = c; seen = ""
           while (x in base && index(seen, " " x " ") == 0) {
             seen = seen " " x " "
             split(base[x], b, " "); x = b[1]
             if (x == "StatementRep" || x == "GenericExpr") { print c; break }
           }
         }
         print "StatementRep"; print "GenericExpr"
       }' | sort -u)

# Member definitions start a line (a return type may stand before the class name):
#   Type Class::member(...   Class::Class(...   Type Class::member = ...
defs=$(ggrep -n -E '^[A-Za-z_][^/#;]*\b[A-Za-z_0-9]+::(~?[A-Za-z_][A-Za-z_0-9]*|operator[^(]*) *(\(|=|\{|;|$)' |
  grep -v -E '^[^:]+:[0-9]+:\s*(return|if|else|case|using|namespace)\b')

# One pass: the tree classes whose members each line defines, then the files per class and stage.
{ echo "$classes" | sed 's/^/class /'; echo "$defs"; } | awk -v over="$over" '
  $1 == "class" && NF == 2 { tree[$2] = 1; next }
  {
    file = $0; sub(/:.*/, "", file)
    text = $0; sub(/^[^:]*:[0-9]+:/, "", text)
    rest = " " text
    while (match(rest, /[^A-Za-z_0-9:][A-Za-z_][A-Za-z_0-9]*::(~?[A-Za-z_]|operator)/)) {
      name = substr(rest, RSTART + 1, RLENGTH - 1); sub(/::.*/, "", name)
      rest = substr(rest, RSTART + RLENGTH)
      if ((name in tree) && !((name, file) in seen)) { seen[name, file] = 1; files[name] = files[name] " " file }
    }
  }
  function stage(f,   p, n) {
    sub(/^src\//, "", f); n = split(f, p, "/")
    if (n == 1) return "."
    if (p[1] == "ast") return p[1] "/" p[2]
    return p[1]
  }
  END {
    k = 0; for (c in files) names[++k] = c
    for (i = 2; i <= k; i++) { t = names[i]; for (j = i - 1; j >= 1 && names[j] > t; j--) names[j + 1] = names[j]; names[j + 1] = t }
    for (q = 1; q <= k; q++) {
      c = names[q]
      n = split(files[c], fl, " "); delete per; line = ""; bad = 0
      for (i = 1; i <= n; i++) per[stage(fl[i])]++
      m = 0; for (s in per) ss[++m] = s
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (ss[j] < ss[i]) { t = ss[i]; ss[i] = ss[j]; ss[j] = t }
      for (i = 1; i <= m; i++) { line = line " " ss[i] "=" per[ss[i]]; if (per[ss[i]] > 1) bad = 1 }
      if (!over) printf "%-26s %3d %s\n", c, n, line
      else if (bad) {
        print c line
        for (i = 1; i <= n; i++) if (per[stage(fl[i])] > 1) print "    " fl[i]
      }
    }
  }'
