// Repeat loops in a module or an analog function: the checks of their counts and their
// counters registered with the module.
#include "ast/expr/GenericExpr.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/stmt/StatementModuleSteps.h"

namespace VLX {

namespace {

// Both entry points attach the loop and then share this routine, which binds the count, checks the
// body and numbers the loop. They differ in the owner kind they pass and in how they find the
// module.
void checkRepeat(
    CheckOwner owner, RepeatStmnt& statement, StatementRep* body, TopItem* item, ModuleRep* module)
{
    GenericExpr* count = statement.count();
    bindIn(owner, count, &statement, item);
    // A missing count passes this test; only a string count is rejected.
    if (count != nullptr && count->valueType() == ValueString)
        raiseCompileError(count->location(), VLX_MSG(ExpressionControllingRepeatStatement));
    // The body gets a null guard: the one handed to the entry points is not passed on.
    checkChild(owner, body, item, &statement, nullptr);
    if (module == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalRepeatLoopOutsideModule));
    // Taken after the body is checked, so a repeat directly inside it takes its counter first.
    statement.setCounterNumber(module->takeRepeatCounter());
}

} // namespace

void RepeatStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkRepeat(CheckOwner::Module, *this, body_, owner, requireCheckedModule(owner, location()));
}

void RepeatStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // A null module from this lookup is reported by checkRepeat, after the body's checks.
    checkRepeat(CheckOwner::Function, *this, body_, owner, enclosingModule(owner));
}

} // namespace VLX
