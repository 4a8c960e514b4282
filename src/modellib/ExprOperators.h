// The operator table of stored parameter expressions: one row per operator word with its arity
// and the function that computes the result from the evaluated operands; and the analysis-name
// mask.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "modellib/ExprValue.h"

namespace VLX {

using ExprOperatorFunction = ExprValue (*)(const std::vector<ExprValue>& operands);

struct ExprOperator {
    const char* word;
    // The operand count; -1 for a variable count; -2 for the bitwise "&", "|" and "^".
    int arity;
    ExprOperatorFunction function;
};

constexpr std::size_t kExprOperatorCount = 71;
extern const std::array<ExprOperator, kExprOperatorCount> exprOperatorTable;

// The row of an operator word; none when the table has no such word.
const ExprOperator* findExprOperator(const std::string& word);

// Bit mask of the given analysis names: bit 0 "ac", 1 "dc", 2 "noise", 3 "tran", 4 "ic",
// 5 "static", 6 "nodeset", 7 "hb", 8 "env", 9 "pss", 10 "xf", 11 "all".
unsigned analysisMask(int count, const char* const* names);
// The mask of "dc" and "static".
unsigned staticAnalysisMask();

} // namespace VLX
