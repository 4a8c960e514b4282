# Per-load figures of one generated load function from gcov's line counts (a file.c.gcov of a
# model built with --coverage and loaded many times):
#   awk -v func=REGEX -f scripts/load_profile.awk FILE.c.gcov     (REGEX: the function's name)
# The statement lines of the function (those that end in ';') are counted by how often they ran,
# over the number of calls of the function: all of them, the ddx engine's temporaries ("int tN
# = ..." and "double tN = ..."), names set to a plain zero, plain copies, the lines in loops (ten
# and more times a load), the lines that ran at the first loads only (the cached invariant
# runs), and the calls written in the lines that ran (a call in an arm of ?: not taken counts
# too).
BEGIN { inside = 0; calls = 0 }
{
    if (!match($0, /^ *[^:]*:/)) next
    count = substr($0, 1, RLENGTH - 1); rest = substr($0, RLENGTH + 1)
    if (!match(rest, /^ *[0-9]+:/)) next
    lineNo = substr(rest, 1, RLENGTH - 1) + 0; text = substr(rest, RLENGTH + 1)
    if (lineNo == 0) next
    gsub(/ /, "", count)
    if (text ~ /^static / && inside) inside = 0
    if (!fname && text ~ ("^static [A-Za-z_]+ \\*?" func "\\(")) {
        match(text, func "\\("); fname = substr(text, RSTART, RLENGTH - 1); inside = 1; next
    }
    if (!inside || count == "-") next
    sub(/\*$/, "", count)
    c = (count ~ /^[0-9]+$/) ? count + 0 : 0
    if (!calls && c > 0) calls = c
    if (text !~ /; *(\/\*.*\*\/)? *$/) next
    lines++; runs += c
    if (c == 0) next
    if (text ~ /^ *(int|double) t[0-9]+[A-Za-z0-9_]* = /) { ddxLines++; ddxRuns += c }
    else if (text ~ /^ *[A-Za-z_][A-Za-z0-9_]*(\[[A-Za-z0-9_]+\])? = \(*0(\.0)?\)*; *$/) zeroRuns += c
    else if (text ~ /^ *[A-Za-z_][A-Za-z0-9_]*(\[[A-Za-z0-9_]+\])? = [A-Za-z_][A-Za-z0-9_]*(\[[A-Za-z0-9_]+\])?; *$/) copyRuns += c
    if (c >= 10 * calls) loopRuns += c
    if (c * 50 < calls) { firstLines++; firstRuns += c; if (!firstLoads || c < firstLoads) firstLoads = c }
    rest = text
    while (match(rest, /[A-Za-z_][A-Za-z0-9_]*\(/)) {
        name = substr(rest, RSTART, RLENGTH - 1); rest = substr(rest, RSTART + RLENGTH)
        if (name ~ /^(if|while|for|switch|sizeof|return)$/) continue
        callRuns[name] += c
    }
}
END {
    if (!calls) { print func ": not found or never called"; exit 1 }
    printf "%s: %d calls; per call:\n", fname, calls
    printf "  statements run           %10.0f  (of %d statement lines)\n", runs / calls, lines
    printf "    ddx temporaries        %10.0f\n", ddxRuns / calls
    printf "    name = 0               %10.0f\n", zeroRuns / calls
    printf "    plain copies a = b     %10.0f\n", copyRuns / calls
    printf "    in loops (10x a load)  %10.0f\n", loopRuns / calls
    if (firstLoads)
        printf "  invariant runs: %d statement lines, %.0f statements run at the first load only\n",
            firstLines, firstRuns / firstLoads
    n = 0
    for (name in callRuns) order[++n] = name
    for (i = 2; i <= n; i++) {
        k = order[i]
        for (j = i - 1; j >= 1 && callRuns[order[j]] < callRuns[k]; j--) order[j + 1] = order[j]
        order[j + 1] = k
    }
    printf "  calls:"
    for (i = 1; i <= n && i <= 12; i++) printf " %s %.0f", order[i], callRuns[order[i]] / calls
    printf "\n"
}
