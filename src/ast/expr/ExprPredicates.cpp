// Operator-text, symbol-kind and source-kind predicates of the expression checks.
#include "ast/expr/ExprPredicates.h"

#include <cstring>

#include "config/ConfigQueries.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Whole strings are compared, so "=" and "===" are not relational, and neither is a null operator.
bool isRelationalOperator(const char* op)
{
    if (!op) return false;
    for (const char* relational : {"==", "!=", ">", ">=", "<", "<="})
        if (std::strcmp(op, relational) == 0) return true;
    return false;
}

// A kind that is not listed, an unknown one included, counts as integer, so a new real or string
// kind has to be added to a case here.
ValueType valueTypeOfSymbolKind(int kind)
{
    switch (kind) {
    case 10:
    case 16:
    case 20:
    case 24:
    case 27:
    case 34:
        return ValueReal;
    case 12:
    case 22:
    case 29:
        return ValueString;
    default:
        return ValueInteger;
    }
}

bool isVerilogAFile(TreeHost* context)
{
    return context && context->fileKind() == SourceVerilogA;
}

} // namespace VLX
