// The pre-evaluation code of the analog operators inside an expression.
#include "codegen/expr/OperatorPrecompute.h"

#include <set>

#include "functions/AnalogOperator.h"

namespace VLX {

namespace {

bool isAnalogOperator(const GenericExpr& node, const ExprCollection&)
{
    return dynamic_cast<const AnalogOperator*>(&node) != nullptr;
}

// Appends the set-up text of the operator after those of the operators nested in its
// arguments, whose values its own set-up reads; each operator once.
void appendSetUp(AnalogOperator& op, std::set<const GenericExpr*>& done, std::string& text)
{
    if (!done.insert(&op).second) return;
    ExprCollection nested;
    op.collectMatching(nested, isAnalogOperator);
    for (GenericExpr* node : nested)
        if (node != &op) appendSetUp(static_cast<AnalogOperator&>(*node), done, text);
    text += op.emitSetArg();
}

} // namespace

std::string operatorPrecomputeText(const GenericExpr* expression)
{
    std::string text;
    if (expression == nullptr) return text;
    ExprCollection operators;
    const_cast<GenericExpr*>(expression)->collectMatching(operators, isAnalogOperator);
    std::set<const GenericExpr*> done;
    for (GenericExpr* node : operators)
        appendSetUp(static_cast<AnalogOperator&>(*node), done, text);
    // seam: the code of unexpanded ddx operators comes with the ddx code of statements; until
    // then a ddx operator inside the expression adds none.
    return text;
}

} // namespace VLX
