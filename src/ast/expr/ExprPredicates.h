// Small predicates over operator texts, symbol kinds and the source file that the expression
// checks share.
#pragma once

#include "ast/expr/GenericExpr.h"

class TreeHost;

namespace VLX {

// Exactly one of "==", "!=", ">", ">=", "<", "<=".
bool isRelationalOperator(const char* operatorText);
// The value type of an identifier of the symbol kind.
ValueType valueTypeOfSymbolKind(int kind);
// True when the expression's module exists and is writing its evaluation block.
bool usesEvaluationOptimization(const GenericExpr& expression);
// True when the root source file of the context is a Verilog-A file.
bool isVerilogAFile(TreeHost* context);

} // namespace VLX
