// The event-controlled statement.
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

// Ties a body statement to the events that trigger it and owns both. Most passes go on to the
// body, while the events decide where the statement may stand and whether it counts as static
// context. Analog functions and paramsets reject it outright. In a module, the expression scan
// also rejects or warns about events under a parent that is not static. Null entries in the event
// list are tolerated, but they do not mean the same in each query.
EventBlockStmnt::EventBlockStmnt(
    TreeHost* context, EventList* events, StatementRep* body, const SourceLocation& location)
    : StatementRep(context, location, 0), events_(events ? events : new EventList), body_(body)
{
    adopt(body_);
    nestStatement(body_);
}

EventBlockStmnt::~EventBlockStmnt()
{
    delete body_;
    deleteEventList(events_);
}

bool EventBlockStmnt::hasNonStepEvent() const
{
    for (const Event* event : *events_)
        if (event != nullptr && event->isNotStepEvent()) return true;
    return false;
}

// Static only if all events are initial steps that apply in dc; a null entry makes it false and an
// empty list true. While resolving_ is set, the events are ignored and the base class answers.
bool EventBlockStmnt::inStaticContext() const
{
    if (resolving_) return StatementRep::inStaticContext();
    for (const Event* event : *events_)
        if (event == nullptr || !event->isInitialStepInDc()) return false;
    return true;
}

// The calls run in this order, and the first that returns false ends the visit, so visitEventBlock
// runs only after both others agreed.
bool EventBlockStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterEventBlock(*this) &&
        visitor.visitEventBlock(*this);
}

// The action sees this statement twice, with 0 before the body and 1 after it; the events are not
// passed to it.
void EventBlockStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (body_) body_->traverse(action);
    action(*this, 1);
}

// One matching event suffices here, whereas inStaticContext needs all of them: initial_step
// combined with a timer is true here and false there.
bool EventBlockStmnt::inInitialStep() const
{
    for (const Event* event : *events_)
        if (event != nullptr && event->isInitialStepInDc()) return true;
    return false;
}

void EventBlockStmnt::branchCensus(BranchCensus&)
{
}

// Fails whatever the events are, so the body is never checked.
void EventBlockStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(EventsNotAllowedInside));
}

void EventBlockStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(EventsNotAllowedInsideParamsets));
}

// The body is scanned first, so its errors come before those of this statement. The event check
// applies only under a parent that is not static.
void EventBlockStmnt::scanExpressions(ModuleRep* module)
{
    if (body_ != nullptr) body_->scanExpressions(module);
    StatementRep* parent = parentStatement();
    if (parent == nullptr || parent->inStaticContext() || !hasNonStepEvent()) return;
    // Step events alone have already returned above, but one next to a timer is an error here, as
    // is any cross or above. Only a list of timers gets as far as the warning.
    for (const Event* event : *events_)
        if (event != nullptr && event->kind() != EventKind::Timer)
            raiseCompileError(location(), VLX_MSG(EventStatementsForbiddenContext));
    warnOrStrictErrorAtLocation(context(), location(), VLX_MSG(TimerEventPresentTime));
}

void EventBlockStmnt::debugPrint(std::string& text, int depth) const
{
    text += "( ";
    bool first = true;
    if (events_ != nullptr)
        for (const Event* event : *events_) {
            if (event == nullptr) continue;
            if (!first) text += ", ";
            first = false;
            event->debugPrint(text);
        }
    text += " ) ";
    child(text, body_, depth);
}

StatementRep* EventBlockStmnt::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    keep = true;
    return this;
}

// The body is adopted again because the expansion may have left a different statement in body_.
StatementRep* EventBlockStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

// Null events are dropped from the copy, so its list can be shorter than this one.
StatementRep* EventBlockStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    // Held by a smart pointer so that the copied body is freed if cloning an event throws; the
    // event list needs the explicit catch.
    std::unique_ptr<StatementRep> body(cloneChild(body_, map));
    auto* events = new EventList;
    try {
        for (const Event* event : *events_)
            if (event != nullptr) events->push_back(event->clone(map));
    } catch (...) {
        deleteEventList(events);
        throw;
    }
    return withOwner(new EventBlockStmnt(context(), events, body.release(), location()), *this);
}

void EventBlockStmnt::registerBranches(ModuleRep* module)
{
    if (body_ != nullptr) body_->registerBranches(module);
}

// Covers the event arguments only, not the body. Step events return no arguments and so add
// nothing.
void EventBlockStmnt::propagateFlags()
{
    for (Event* event : *events_)
        if (event != nullptr)
            for (GenericExpr* argument : event->argumentExpressions())
                propagateDependencyFlags(argument, outStateTable(), kAllEvalBits, 0);
}

} // namespace VLX
