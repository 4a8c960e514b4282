// Shared pieces of the evaluation code of statements: selection arguments, integer-array
// stores and the reactive operator terms of an expression.
#include "codegen/stmt/EvalCode.h"

#include <memory>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "codegen/expr/OperatorFactorText.h"
#include "deriv/VarDepState.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// Builds the C text for element selections, integer-array stores and operator derivative terms.
// Index lists pass through bitSelectArgsText into both arrayIndexText and emitIntArrayStore, and
// all three answer a null or empty list with empty text. The queries on expressions walk the tree
// with collectMatching and return pointers to its nodes, so those results are usable only while
// the expression exists. No state is kept between calls.
std::string bitSelectArgsText(const ExprList* indices, int selectKind)
{
    if (!indices || indices->empty()) return std::string();
    std::string text = std::to_string(selectKind) + ", " + std::to_string(indices->size());
    // A null index still adds its separator, so the number of positions keeps matching the count
    // written before them. With kind 0 and two indices whose integer texts are i and 3, the result
    // is "0, 2, i, 3".
    for (const GenericExpr* index : *indices)
        text += ", " + (index ? index->toIntegerCText() : std::string());
    return text;
}

std::string arrayIndexText(const std::string& storage, const ExprList* indices, int selectKind)
{
    if (!indices || indices->empty()) return std::string();
    // The one-index call carries neither the select kind nor a count, so selectKind has no effect
    // on this path.
    if (indices->size() == 1) {
        const GenericExpr* index = indices->front();
        return "VLX_getArrayIndex_1(" + storage + ", " +
            (index ? index->toIntegerCText() : std::string()) + ")";
    }
    return "VLX_getArrayIndex(" + storage + ", " + bitSelectArgsText(indices, selectKind) + ")";
}

std::string emitIntArrayStore(const TopItem* /*owner*/, const std::string& /*target*/,
    const std::string& storage, const std::string& value, const ExprList* indices, int selectKind)
{
    if (!indices || indices->empty()) return std::string();
    // A single null or non-genvar index is enough to send the whole store through the generic
    // form.
    bool genvarIndices = true;
    for (const GenericExpr* index : *indices)
        if (!index || !index->isGenvarExpression()) genvarIndices = false;
    if (genvarIndices)
        return "VLX_setArrayInt(" + storage + ", " + arrayIndexText(storage, indices, selectKind) +
            ", " + value + ");\n";
    // The generic call receives the raw selection arguments instead of a computed position. Both
    // forms end in a semicolon and newline, so callers append them as complete statements.
    return "VLX_setArrayIntGeneric(" + storage + "," + value + "," +
        bitSelectArgsText(indices, selectKind) + ");\n";
}

bool OperatorOrder::operator()(const AnalogOperator* a, const AnalogOperator* b) const
{
    // Ordering by number, not by address, keeps the generated terms in the same order from run to
    // run. The state name separates operators that share a number; two that agree in both count as
    // one key in the map.
    if (a->index() != b->index()) return a->index() < b->index();
    return a->stateName() < b->stateName();
}

OperatorDerivativeMap reactiveOperatorDerivatives(GenericExpr& expression)
{
    OperatorDerivativeMap derivatives;
    ExprCollection operators;
    expression.collectMatching(operators, [](const GenericExpr& node, const ExprCollection&) {
        return node.asAnalogOperator() != nullptr;
    });
    for (GenericExpr* node : operators) {
        // The cast relies on the filter above, which lets through only nodes that answer
        // asAnalogOperator.
        auto* op = static_cast<AnalogOperator*>(node);
        // The derivative tree belongs to this loop pass: its C text is copied into the map before
        // the tree is freed.
        std::unique_ptr<GenericExpr> derivative(expression.derivative(op));
        if (!derivative) continue;
        derivatives.emplace(op, derivative->toCText());
    }
    return derivatives;
}

// The identifiers of the expression that name real variables or real arrays, in tree order;
// every node collected is a SymbolicIdentifier.
ExprCollection realVariableReads(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        const SymbolicIdentifier* identifier = node.asIdentifier();
        return identifier && identifier->symbol() &&
            (identifier->symbolKind() == SymbolReal || identifier->symbolKind() == SymbolRealArray);
    });
    return found;
}

SymbolicIdentifier* readAt(GenericExpr* node)
{
    // The cast is unchecked, so pass only nodes known to be identifiers, such as those
    // realVariableReads collects.
    return static_cast<SymbolicIdentifier*>(node);
}

// The unknowns of the variable in the state that are ddt operators loaded as branches.
std::vector<std::string> ddtUnknownsOf(
    const ModuleRep& module, const VarDepState* state, const Symbol* symbol)
{
    std::vector<std::string> unknowns;
    if (!state || !symbol) return unknowns;
    // The state's own iteration order is kept, and unknowns that are not branch-loaded ddt
    // operators are passed over.
    for (const auto& entry : state->dependenciesRef(symbol))
        if (module.isBranchDdtOperator(entry.first)) unknowns.push_back(entry.first);
    return unknowns;
}

std::string emitLaplaceScaleReport(GenericExpr* expression)
{
    if (!expression) return std::string();
    return lapLinearScaleReports(*expression);
}

} // namespace VLX
