// The smoothing policy over one expression slot or a list of them.
#include "ast/expr/SmoothingPolicy.h"

#include "ast/expr/ExprActions.h"
#include "ast/expr/SmoothingMap.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Puts plain comparisons back in a slot or a list of slots. Smart smoothing is tested first and
// marks nodes throughout the tree, leaving the slot's pointer alone; otherwise only the slot's top
// node is looked up and swapped.
void applySmoothingPolicy(TreeHost* context, GenericExpr*& slot)
{
    if (!context || !slot) return;
    const CompilerSettings& settings = context->session().options().settings();
    if (settings.smartSmooth()) {
        DisableSmartSmoothing action;
        slot->applyPostOrder(action);
        return;
    }
    if (!settings.smooth()) return;
    // take removes the entry before the replacement is deleted, so no key is left holding a dead
    // address.
    if (GenericExpr* comparison = context->smoothing().take(slot)) {
        delete slot;
        slot = comparison;
    }
}

void applySmoothingPolicy(TreeHost* context, std::unique_ptr<GenericExpr>& slot)
{
    // The call may delete the expression and change the pointer, so the unique_ptr gives it up
    // first and afterwards takes whatever the pointer holds, also on a throw.
    GenericExpr* expression = slot.release();
    try {
        applySmoothingPolicy(context, expression);
    } catch (...) {
        slot.reset(expression);
        throw;
    }
    slot.reset(expression);
}

void applySmoothingPolicyToList(TreeHost* context, ExprList* list)
{
    if (!list) return;
    // Bound by reference so that a swapped expression lands in the list.
    for (GenericExpr*& entry : *list)
        if (entry) applySmoothingPolicy(context, entry);
}

} // namespace VLX
