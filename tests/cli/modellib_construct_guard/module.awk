# Writes one module of the guard: the constructs of family `fam` that the table lets build at
# placement `place` (a: a contribution, b: a real and an integer variable, c: a condition,
# d: an analog function, e: a named block with locals and a loop, the constructs marked f also in
# the loop's body), or, with `only` set, that one construct alone (at f: only in the loop's body).
# Expressions read the input as X and statements assign the target T. The line of the first
# construct goes to the file named by `linefile`.
function emit(text) { out[++n] = text }
function mark(text) { emit(text); if (!first) first = n }
function fill(text, input, target) {
  gsub(/X/, input, text)
  gsub(/T/, target, text)
  return text
}
BEGIN { FS = "  +" }
/^#/ || NF < 3 { next }
$1 == fam {
  ++row
  if (only ? row == only : index($2, place) > 0) {
    text[++count] = $3
    inloop[count] = only ? place == "f" : place == "e" && index($2, "f") > 0
  }
}
END {
  if (!count) exit 1
  for (i = 1; i <= count; ++i) {
    statement[i] = text[i] ~ /(;|end)$/
    statements += statement[i]
  }
  mod = place == "f" ? "e" : place
  emit("`include \"disciplines.vams\"")
  emit("module " name "(a, b);")
  emit("  inout a, b;")
  emit("  electrical a, b;")
  emit("  parameter real g = 1m;")
  emit("  real t;")
  emit("  integer n, seed;")
  for (i = 1; i <= count; ++i)
    if (mod == "b" && !statement[i]) emit("  real r" i "; integer k" i ";")
    else if (mod == "c" && !statement[i]) emit("  real c" i ";")
  if (mod == "d") {
    emit("  analog function real fd;")
    emit("    input x;")
    emit("    real x;")
    emit("    real t;")
    emit("    integer seed;")
    emit("    begin")
    emit("      t = 0;")
    emit("      seed = 1;")
    emit("      fd = 0;")
    for (i = 1; i <= count; ++i)
      if (statement[i]) mark("      " fill(text[i], "x", "t"))
      else mark("      fd = fd + (" fill(text[i], "x", "t") ");")
    emit("      fd = fd + t;")
    emit("    end")
    emit("  endfunction")
  }
  emit("  analog begin")
  emit("    seed = 1;")
  input = "V(a, b)"
  if (mod == "a") {
    for (i = 1; i <= count; ++i)
      if (statement[i]) mark("    " fill(text[i], input, "t"))
      else mark("    I(a, b) <+ 1m * (" fill(text[i], input, "t") ");")
    if (statements) emit("    I(a, b) <+ 1m * t;")
  } else if (mod == "b") {
    for (i = 1; i <= count; ++i)
      if (statement[i]) mark("    " fill(text[i], input, "n"))
      else {
        mark("    r" i " = " fill(text[i], input, "t") ";")
        emit("    k" i " = " fill(text[i], input, "t") ";")
        emit("    I(a, b) <+ 1m * (r" i " + k" i ");")
      }
    if (statements) emit("    I(a, b) <+ 1m * n;")
  } else if (mod == "c") {
    for (i = 1; i <= count; ++i)
      if (statement[i]) mark("    if (V(a, b) > 0.5) begin " fill(text[i], input, "t") " end")
      else {
        mark("    if ((" fill(text[i], input, "t") ") > 0.5) c" i " = 1; else c" i " = -1;")
        emit("    I(a, b) <+ 1m * c" i " * V(a, b);")
      }
    if (statements) emit("    I(a, b) <+ 1m * t;")
  } else if (mod == "d") {
    emit("    I(a, b) <+ 1m * fd(V(a, b));")
  } else {
    emit("    begin : blk")
    emit("      real r, s;")
    emit("      integer k, i;")
    emit("      r = 0; s = 0; k = 0;")
    for (i = 1; i <= count; ++i)
      if (place == "e")
        if (statement[i]) mark("      " fill(text[i], input, "r"))
        else {
          mark("      r = r + (" fill(text[i], input, "t") ");")
          emit("      k = k + (" fill(text[i], input, "t") ");")
        }
    emit("      for (i = 0; i < 3; i = i + 1) begin")
    emit("        k = k + i;")
    for (i = 1; i <= count; ++i)
      if (inloop[i])
        if (statement[i]) mark("        " fill(text[i], input, "s"))
        else mark("        s = s + (" fill(text[i], input, "t") ");")
    emit("      end")
    emit("      I(a, b) <+ 1m * (r + s + k);")
    emit("    end")
  }
  emit("  end")
  emit("endmodule")
  for (i = 1; i <= n; ++i) print out[i]
  if (linefile) print first > linefile
}
