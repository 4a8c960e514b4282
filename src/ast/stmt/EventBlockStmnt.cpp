// The event-controlled statement.
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/Event.h"

namespace VLX {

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

bool EventBlockStmnt::inStaticContext() const
{
    if (resolving_) return StatementRep::inStaticContext();
    for (const Event* event : *events_)
        if (event == nullptr || !event->isInitialStepInDc()) return false;
    return true;
}

bool EventBlockStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterEventBlock(*this) &&
        visitor.visitEventBlock(*this);
}

void EventBlockStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (body_) body_->traverse(action);
    action(*this, 1);
}

bool EventBlockStmnt::inInitialStep() const
{
    for (const Event* event : *events_)
        if (event != nullptr && event->isInitialStepInDc()) return true;
    return false;
}

void EventBlockStmnt::branchCensus(BranchCensus&)
{
}

} // namespace VLX
