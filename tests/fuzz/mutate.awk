# Edits a model source at random, for mutation fuzzing (scripts/genfuzz.sh --mutate): reads the
# file, applies `edits` edits chosen from `seed`, and prints the result. The edits keep most of
# the model intact, so that the compiler gets deep into it: a line deleted, repeated or swapped
# with the next; a number replaced by a troublesome one (a negated zero, a huge or tiny value);
# a name replaced by another name of the file; an operator replaced by another; a name or number
# negated in parentheses; a punctuation character deleted or inserted.
#   awk -v seed=N -v edits=K -f mutate.awk file.va > mutated.va
# Plain POSIX awk: no gensub, no three-argument match.

# The k-th (1-based) match of re in s: sets RSTART and RLENGTH to it and answers 1, or answers 0.
function nth_match(s, re, k,    pos, n, rest) {
    pos = 0
    n = 0
    while (pos < length(s)) {
        rest = substr(s, pos + 1)
        if (!match(rest, re)) return 0
        n++
        if (n == k) { RSTART += pos; return 1 }
        pos += RSTART + (RLENGTH > 0 ? RLENGTH : 1) - 1
    }
    return 0
}

function count_matches(s, re,    pos, n, rest) {
    pos = 0
    n = 0
    while (pos < length(s)) {
        rest = substr(s, pos + 1)
        if (!match(rest, re)) break
        n++
        pos += RSTART + (RLENGTH > 0 ? RLENGTH : 1) - 1
    }
    return n
}

function pick(n) { return int(rand() * n) + 1 }

# Replaces a random match of re on line i by the text that replacement(kind, match) gives.
function replace_random(i, re, kind,    n, k, old, start, len) {
    n = count_matches(line[i], re)
    if (n == 0) return 0
    k = pick(n)
    if (!nth_match(line[i], re, k)) return 0
    start = RSTART
    len = RLENGTH
    old = substr(line[i], start, len)
    line[i] = substr(line[i], 1, start - 1) replacement(kind, old) substr(line[i], start + len)
    return 1
}

function replacement(kind, old,    ops) {
    if (kind == "number") return troublesome[pick(ntroublesome)]
    if (kind == "name") return names[pick(nnames)]
    if (kind == "negate") return "-(" old ")"
    if (kind == "delete") return ""
    if (kind == "operator") {
        ops = "+ - * / < > <= >= == != && || ?"
        split(ops, list, " ")
        return list[pick(13)]
    }
    return old
}

# One edit at a random line with text; answers 1 when the file changed.
function edit(    i, kind, c, pos) {
    i = pick(nlines)
    if (line[i] ~ /^[ \t]*$/) return 0
    kind = pick(9)
    if (kind == 1) { delete_line(i); return 1 }
    if (kind == 2) { insert_line(i, line[i]); return 1 }
    if (kind == 3 && i < nlines) { c = line[i]; line[i] = line[i + 1]; line[i + 1] = c; return 1 }
    if (kind == 4) return replace_random(i, NUMBER, "number")
    if (kind == 5 && nnames > 0) return replace_random(i, NAME, "name")
    if (kind == 6) return replace_random(i, OPERATOR, "operator")
    if (kind == 7) return replace_random(i, rand() < 0.5 ? NAME : NUMBER, "negate")
    if (kind == 8) return replace_random(i, PUNCT, "delete")
    if (kind == 9) {
        pos = pick(length(line[i]) + 1)
        c = substr(";(){}[],?:", pick(10), 1)
        line[i] = substr(line[i], 1, pos - 1) c substr(line[i], pos)
        return 1
    }
    return 0
}

function delete_line(i,    j) {
    for (j = i; j < nlines; j++) line[j] = line[j + 1]
    delete line[nlines]
    nlines--
}

function insert_line(i, text,    j) {
    for (j = nlines; j >= i; j--) line[j + 1] = line[j]
    line[i] = text
    nlines++
}

BEGIN {
    NUMBER = "[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?"
    NAME = "[A-Za-z_][A-Za-z0-9_]*"
    OPERATOR = "(<=|>=|==|!=|&&|\\|\\||[-+*/<>?])"
    PUNCT = "[;(){},:]"
    ntroublesome = split("-0 -0.0 -(0) -(1-1) 0 0.0 1e308 -1e308 1e-308 2147483648 -1 1/0", troublesome, " ")
}

{
    line[++nlines] = $0
    rest = $0
    while (match(rest, NAME)) {
        word = substr(rest, RSTART, RLENGTH)
        if (!(word in seen) && nnames < 5000) { seen[word] = 1; names[++nnames] = word }
        rest = substr(rest, RSTART + RLENGTH)
    }
}

END {
    srand(seed)
    if (edits < 1) edits = 1
    done = 0
    for (tries = 0; done < edits && tries < 100 * edits && nlines > 0; tries++)
        if (edit()) done++
    for (i = 1; i <= nlines; i++) print line[i]
}
