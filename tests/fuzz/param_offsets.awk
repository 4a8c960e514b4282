# Compares a stored module's structure text (first file) with its C text (second file): every
# line of the params section must give its parameter the index of that parameter's enumerator in
# the C enumeration of its type, and each enumeration must count as many parameters as the
# section lists of that type. Prints the first difference and exits 1; exits 0 when they agree.
#   awk -f param_offsets.awk structure.txt code.c
BEGIN {
  enumOf["VLX_REAL_PARAM_TYPE"] = "_RealParam_"
  enumOf["VLX_INT_PARAM_TYPE"] = "_IntParam_"
  enumOf["VLX_STRING_PARAM_TYPE"] = "_StringParam_"
  enumOf["VLX_ARRAY_OF_REAL_PARAM_TYPE"] = "_RealArrayParam_"
  enumOf["VLX_ARRAY_OF_INT_PARAM_TYPE"] = "_IntArrayParam_"
}
FNR == 1 { file++ }
# The params section: "params N", then N lines "seq pK name TYPE offset ...".
file == 1 && left > 0 {
  left--
  listed[$4]++
  offset[$4 SUBSEP $3] = $5
  next
}
file == 1 && $1 == "params" && !seen { seen = 1; left = $2 + 0; next }
# An enumeration: "enum _RealParam_<C name>_E {", then "    id=N, /* ... key */" lines.
file == 2 && /^enum / {
  current = ""
  for (type in enumOf)
    if (index($2, enumOf[type]) == 1) current = type
  next
}
file == 2 && current != "" && /^    _CNT_/ { current = ""; next }
file == 2 && current != "" && /=/ {
  split($1, parts, "=")
  value = parts[2] + 0
  key = $(NF - 1)
  counted[current]++
  if (!((current SUBSEP key) in offset)) {
    print "the C enumerates parameter " key " (" current ") that the structure text does not list"
    bad = 1; exit 1
  }
  if (offset[current SUBSEP key] != value) {
    print "parameter " key " at offset " offset[current SUBSEP key] " in the structure text, " value " in the C"
    bad = 1; exit 1
  }
}
END {
  if (bad) exit 1
  if (!seen) { print "the structure text has no params section"; exit 1 }
  for (type in listed)
    if (listed[type] != counted[type] + 0) {
      print "the structure text lists " listed[type] " parameters of " type ", the C enumerates " counted[type] + 0
      exit 1
    }
}
