// The steps of call expansion in analog-function bodies that the statements share, and the
// child rule common to function and module code.
#pragma once

#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class AnalogFunctionSpec;

// The child rule: a replaced child that is no longer kept is deleted; the slot takes the
// result.
template <typename Expand>
void expandChild(StatementRep*& slot, Expand expand)
{
    if (slot == nullptr) return;
    bool keep = false;
    StatementRep* result = expand(*slot, keep);
    if (result != slot && !keep) delete slot;
    slot = result;
}

// The child in the slot expanded in the function body.
void expandChildInFunction(StatementRep*& slot, AnalogFunctionSpec* function);

// An `if` or `case` whose condition or selector holds calls: the set-ups first, then the
// statement, without markers; the statement itself when there are none.
StatementRep* hoistInFunction(
    const CallList& calls, StatementRep& statement, AnalogFunctionSpec* function);

} // namespace VLX
