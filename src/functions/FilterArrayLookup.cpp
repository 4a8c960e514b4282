// The array arguments of the Laplace and z-domain filters: name resolution, literals, omitted
// arrays and their kind checks.
#include "functions/FilterArrayLookup.h"

#include "ast/expr/ConcatExpr.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"
#include "functions/ArrayOrId.h"
#include "module/ModuleRep.h"
#include "module/ModuleStage.h"
#include "module/SymbolKind.h"

namespace VLX {

// Turns a filter's numerator or denominator into a symbol key or C text, and separately checks
// that a named one is a real array. Both steps build the key with filterArrayKey, so they judge
// the same symbol. lookupFilterArray may also record a variable in the scope and register a
// literal with the module, while checkFilterArray marks the symbol used and decides whether an
// omitted array is acceptable.
std::string filterArrayKey(const char* name, StatementRep* scope, const ModuleRep& module)
{
    if (scope == nullptr) return name;
    return scope->resolveScopedName(name, &module);
}

std::string lookupFilterArray(
    const ArrayOrId& array, StatementRep* scope, ModuleRep& module, const AnalogOperator& op)
{
    if (array.name != nullptr) {
        std::string key = filterArrayKey(array.name, scope, module);
        // An empty key means the scope could not resolve the name; it becomes kind 0 and so raises
        // the same error as an unknown symbol.
        int kind = key.empty() ? 0 : module.getSymbolKind(key.c_str());
        if (kind == 0)
            raiseErrorAtName(op.context(), array.name, VLX_MSG(UnrecognizedIdentifier), array.name);
        // Passing the whole array for a part of it would filter with the wrong coefficients.
        if (array.low || array.high)
            raiseErrorAtName(
                op.context(), array.name, VLX_MSG(ArrayRangesNotSupported), array.name);
        // Records the resolved key, not the name as written, and does so for variables only; a
        // parameter array leaves the scope untouched.
        if (scope != nullptr && isVariableSymbolKind(kind)) scope->addName(key);
        return key;
    }
    if (array.expression) {
        auto* literal = exprAs<ConcatExpr>(array.expression.get());
        if (literal == nullptr)
            raiseCompileError(
                array.expression->location(), VLX_MSG(InvalidInitializationArrayLiteral));
        return module.checkArrayLiteral(literal, scope, literal->location());
    }
    // Omission is no error at this point; checkFilterArray refuses it when nullAllowed is false.
    return "0";
}

const Symbol* checkFilterArray(const ArrayOrId& array, bool nullAllowed,
    const FilterArrayMessages& messages, StatementRep* scope, ModuleRep& module,
    const AnalogOperator& op)
{
    const char* form = op.name().c_str() + op.name().find('_') + 1;
    if (array.name != nullptr) {
        std::string key = filterArrayKey(array.name, scope, module);
        int kind = module.getSymbolKind(key.c_str());
        if (kind != SymbolRealArray && kind != SymbolRealArrayParam)
            raiseErrorAtName(op.context(), array.name, messages.notRealArray, array.name, form);
        // Marked only after the kind check, so a refused name does not count as used.
        module.markSymbolUsed(key);
        return module.findSymbol(key);
    }
    // A literal also gets here and passes, so a null result means "no named array" and not
    // necessarily an omitted one.
    if (!array.expression && !nullAllowed)
        raiseCompileError(op.location(), messages.nullArray, form);
    return nullptr;
}

} // namespace VLX
