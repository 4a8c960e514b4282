// Event blocks in a module: their context checks and the scan of their events against their
// enclosing statements.
#include "ast/expr/GenericExpr.h"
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
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/stmt/StatementModuleSteps.h"

namespace VLX {

namespace {

// Clears an event block's resolving flag when its events are resolved, also on an error.
class ResolvingFlag {
public:
    // The flag is held by reference and has to outlive this object. Copying is deleted because a
    // second destructor would clear the flag while the events are still being resolved.
    explicit ResolvingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ResolvingFlag() { flag_ = false; }
    ResolvingFlag(const ResolvingFlag&) = delete;
    ResolvingFlag& operator=(const ResolvingFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

// Resolves the events' arguments, then checks the body, then registers the events. The list itself
// must exist, but null entries in it are skipped.
void EventBlockStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    TopStmntContainer* top = topContainer();
    if (top == nullptr || top->kind() != 1)
        raiseCompileError(location(), VLX_MSG(EventStatementsForbiddenContext));
    bool initialStepInDc = false;
    {
        ResolvingFlag resolving(resolving_);
        for (Event* event : *events_) {
            if (event == nullptr) continue;
            // One such event is enough: once the answer is true it sticks and later events are not
            // asked, so the block is added to the module once however many of them it has.
            if (!initialStepInDc) initialStepInDc = event->isInitialStepInDc();
            event->resolveArguments(module, this);
        }
    }
    if (initialStepInDc) module->addInitialStepBlock(this);
    // The flag is already cleared here, as its scope ended above. The null guard means that
    // contributions in the body are recorded without the guard of an outer if.
    if (body_ != nullptr) body_->checkInModule(module, this, nullptr);
    // A separate pass after the body: an error in the body leaves none of this block's events
    // registered.
    for (Event* event : *events_)
        if (event != nullptr) module->addEvent(event);
}

} // namespace VLX
