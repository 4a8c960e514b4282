// The event-controlled statement.
#include "ast/stmt/EventBlockStmnt.h"

namespace VLX {

EventBlockStmnt::EventBlockStmnt(
    ParseContext* context, EventList* events, StatementRep* body, const SourceLocation& location)
    : StatementRep(context, location, 0), events_(events ? events : new EventList), body_(body)
{
    adopt(body_);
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

void EventBlockStmnt::resetFlowState()
{
    clearFlowStates();
    if (body_) body_->resetFlowState();
}

} // namespace VLX
