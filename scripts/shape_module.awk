# One generated module of a benchmark shape: awk -v kind=SHAPE -v n=SIZE -f scripts/shape_module.awk
# (the shapes are listed in scripts/bench_shapes.sh). Also the training models of the
# profile-guided build (scripts/profile_training.sh).
BEGIN {
  print "`include \"disciplines.vams\""
  print "module shape(a, b);"
  print "  inout a, b; electrical a, b;"
  if (kind == "nodes") {
    printf "  electrical"
    for (i = 0; i < n; i++) printf "%s n%d", (i ? "," : ""), i
    print ";"
  }
  if (kind == "loops") for (i = 0; i < n; i++) print "  integer i" i ";"
  if (kind == "ifelse") for (i = 0; i < n; i++) print "  real r" i ";"
  print "  real x, y; integer k;"
  print "  analog begin"
  print "    x = V(a, b); y = 0; k = V(a, b) > 0 ? 2 : 1;"
  if (kind == "ifelse") {
    for (i = 0; i < n; i++) print "    if (x > " i ") r" i " = x * " i "; else r" i " = y;"
    print "    y = r0 + r" n - 1 ";"
  } else if (kind == "loops") {
    # Each loop holds the next as its only statement: n levels of nesting.
    for (i = 0; i < n; i++) print "for (i" i " = 0; i" i " < k; i" i " = i" i " + 1)"
    print "y = y + x;"
  } else if (kind == "events") {
    for (i = 0; i < n; i++) print "    @(cross(V(a, b) - " i "e-3, +1)) y = y + x * " i + 1 ";"
  } else if (kind == "nodes") {
    print "    I(a, n0) <+ V(a, n0) / 1k;"
    for (i = 1; i < n; i++) print "    I(n" i - 1 ", n" i ") <+ V(n" i - 1 ", n" i ") / 1k;"
    print "    I(n" n - 1 ", b) <+ V(n" n - 1 ", b) / 1k;"
  } else if (kind == "chain") {
    print "    if (x > 0) y = 0;"
    for (i = 1; i < n; i++) print "    else if (x > " i ") y = " i " * x;"
    print "    else y = 1;"
  } else if (kind == "reassign") {
    for (i = 0; i < n; i++) print "    x = x + k * V(a, b);"
    print "    y = x;"
  } else if (kind == "case") {
    print "    case (k)"
    for (i = 0; i < n; i++) print "      " i ": y = " i " * x;"
    print "      default: y = 0;"
    print "    endcase"
  } else if (kind == "sum") {
    printf "    y = x"
    for (i = 1; i < n; i++) printf " + %d * x", i
    print ";"
  } else if (kind == "product") {
    printf "    y = x"
    for (i = 1; i < n; i++) printf " * (1 + 1e-6 * x)"
    print ";"
  } else if (kind == "nest") {
    for (i = 0; i < n; i++) print "if (x > " i ") begin y = y + x;"
    for (i = 0; i < n; i++) print "end else y = y * 0.5;"
  }
  print "    I(a, b) <+ y + x;"
  print "  end"
  print "endmodule"
}
