// The test of an expression that a task or call may store into: an identifier of a variable
// that is not declared as a net.
#include "module/AssignableVariable.h"

#include "ast/expr/SymbolicIdentifier.h"
#include "module/SymbolKind.h"

namespace VLX {

bool isAssignableVariableExpr(const GenericExpr* expression)
{
    const SymbolicIdentifier* identifier = expression ? expression->asIdentifier() : nullptr;
    if (identifier == nullptr || identifier->isDeclaredAsNet()) return false;
    switch (identifier->symbolKind()) {
    case SymbolReal:
    case SymbolInteger:
    case SymbolString:
    case SymbolRealArray:
    case SymbolIntegerArray:
    case SymbolRealFunctionArg:
    case SymbolIntegerFunctionArg:
    case SymbolStringFunctionArg:
        return true;
    default:
        return false;
    }
}

} // namespace VLX
