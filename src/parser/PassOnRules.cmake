# Adds a fast path for pass-on reductions to the parser that bison generated.
#
#   cmake -DINPUT=<bison's parser source> -DOUTPUT=<parser source to compile> -P PassOnRules.cmake
#
# Most reductions of a source file are rules of one symbol that hand that symbol's value on:
# the chain through the expression levels reduces every operand a dozen times. The generated
# reduction builds a new stack entry for each (value, location merged from the one symbol,
# action dispatch, pop, push), yet the only thing such a reduction changes is the state of the
# entry on top of the stack: value and location stay as they are. The fast path does just that.
#
# A pass-on rule has one symbol and either no action or the action that the generator writes
# for the default, "$$ = $1" with the same member of the value union on both sides (the whole
# union is copied before any action runs, so that assignment changes nothing). The location of
# a rule of one symbol is that symbol's location whole (YYLLOC_DEFAULT in Grammar.y).
#
# The script fails when the generated text does not have the expected shape, rather than
# leave the parser without the fast path or patch it at the wrong place.

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "PassOnRules.cmake: INPUT and OUTPUT must be given")
endif()
file(READ "${INPUT}" text)

# Exactly one occurrence of the anchor, or the generated shape is not the one expected.
function(require_single anchor what)
  string(FIND "${text}" "${anchor}" first)
  string(FIND "${text}" "${anchor}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "PassOnRules.cmake: ${what} not found once in ${INPUT}")
  endif()
endfunction()

# The body of a generated table "<name>[] = { ... };" as a list of its numbers.
function(table_entries name out)
  string(FIND "${text}" "${name}[] =" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "PassOnRules.cmake: table ${name} not found in ${INPUT}")
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "{" open)
  string(FIND "${rest}" "};" close)
  math(EXPR length "${close} - ${open} - 1")
  math(EXPR open "${open} + 1")
  string(SUBSTRING "${rest}" ${open} ${length} body)
  string(REGEX MATCHALL "-?[0-9]+" entries "${body}")
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

set(reduce_anchor "  yyreduce:\n    yylen = yyr2_[yyn];\n")
set(parse_anchor "  int\n  Parser::parse ()\n")
set(switch_anchor "          switch (yyn)\n            {\n")
set(default_anchor "            default:\n              break;\n            }\n")
require_single("${reduce_anchor}" "the reduction")
require_single("${parse_anchor}" "the parse function")
require_single("${switch_anchor}" "the action switch")

# The actions of the rules: the part of the action switch up to its default label. Semicolons
# are list separators to CMake; the copy searched for rule numbers holds none.
string(FIND "${text}" "${switch_anchor}" switch_start)
string(SUBSTRING "${text}" ${switch_start} -1 actions)
string(FIND "${actions}" "${default_anchor}" switch_end)
if(switch_end EQUAL -1)
  message(FATAL_ERROR "PassOnRules.cmake: the end of the action switch not found in ${INPUT}")
endif()
string(SUBSTRING "${actions}" 0 ${switch_end} actions)
string(REPLACE ";" "<semicolon>" actions "${actions}")

string(REGEX MATCHALL "\n  case [0-9]+:" labels "${actions}")
foreach(label IN LISTS labels)
  string(REGEX MATCH "[0-9]+" rule "${label}")
  set(action_${rule} TRUE)
endforeach()

# Actions that only repeat the default: "{ (yylhs.value.M) = (yystack_[0].value.M)<semicolon> }"
# directly after the label and its line marker.
set(copy_pattern
  "\n  case [0-9]+: //[^\n]*\n#line [^\n]*\n *{ \\(yylhs\\.value\\.[a-zA-Z]+\\) = \\(yystack_\\[0\\]\\.value\\.[a-zA-Z]+\\)<semicolon> }\n#line [^\n]*\n    break<semicolon>\n")
string(REGEX MATCHALL "${copy_pattern}" copies "${actions}")
foreach(copy IN LISTS copies)
  string(REGEX MATCH "case ([0-9]+):" ignored "${copy}")
  set(rule "${CMAKE_MATCH_1}")
  string(REGEX MATCH "yylhs\\.value\\.([a-zA-Z]+)\\) = \\(yystack_\\[0\\]\\.value\\.([a-zA-Z]+)\\)"
    ignored "${copy}")
  if(CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    set(copy_${rule} TRUE)
  endif()
endforeach()

table_entries("Parser::yyr2_" lengths)
set(flags "")
set(count 0)
set(rule 0)
foreach(length IN LISTS lengths)
  set(flag 0)
  if(rule GREATER 0 AND length EQUAL 1 AND (NOT action_${rule} OR copy_${rule}))
    set(flag 1)
    math(EXPR count "${count} + 1")
  endif()
  string(APPEND flags "${flag},")
  math(EXPR rule "${rule} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "PassOnRules.cmake: no pass-on rule found in ${INPUT}")
endif()

set(table
"  // Rules that pass the value and location of their one symbol on unchanged (PassOnRules.cmake).
  static const bool yypass_on_rule_[] = {${flags}};

")
set(fast_path
"  yyreduce:
    yylen = yyr2_[yyn];
    if (yypass_on_rule_[yyn])
      {
        yystack_[0].state = yy_lr_goto_state_ (yystack_[1].state, yyr1_[yyn]);
        goto yynewstate;
      }
")
string(REPLACE "${reduce_anchor}" "${fast_path}" text "${text}")
string(REPLACE "${parse_anchor}" "${table}${parse_anchor}" text "${text}")

file(WRITE "${OUTPUT}" "${text}")
