// The context check of an identifier read inside a ddx operand: whether the module's data flow
// makes its variable depend on the unknown of an operator around it.
#include <string>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "module/ModuleRep.h"

namespace VLX {

void SymbolicIdentifier::checkStatementContext(StatementRep*)
{
    // Inside a ddx operand a real variable or array that depends on the unknown of one of the
    // operators around it needs its derivatives where it was assigned: an outer operator
    // differentiates what the inner ones leave of it (the derivative by a of x V(a) is x).
    if (ddxScope_ == nullptr || (symbolKind_ != 10 && symbolKind_ != 16)) return;
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    for (ddxOp* op = ddxScope_; op != nullptr; op = op->enclosingDdx()) {
        const std::string* unknown = op->differentiatorUnknownName();
        if (unknown != nullptr && module->variableDependsOn(symbol_, *unknown, dataFlowState())) {
            checkDdxDependence({});
            return;
        }
    }
}

} // namespace VLX
