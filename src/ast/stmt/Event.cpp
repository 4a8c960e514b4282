// Construction and argument checks of the analog events.
#include "ast/stmt/Event.h"

#include <cstring>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "driver/CompilerError.h"

namespace VLX {

void deleteEventList(EventList* events)
{
    if (events == nullptr) return;
    for (Event* event : *events) delete event;
    delete events;
}

CrossEvent::CrossEvent(
    ParseContext* context, ExprList* arguments, const char* name, const SourceLocation& location)
    : Event(context, location), name_(name), arguments_(arguments ? arguments : new ExprList)
{
    const bool above = std::strcmp(name, "above") == 0;
    // A refused event frees its arguments before the error leaves the constructor.
    if (arguments_->empty()) {
        deleteExprList(arguments_);
        raiseCompileError(location, "The %s event must be called with at least 1 argument.", name);
    }
    if (above && arguments_->size() > 4) {
        deleteExprList(arguments_);
        raiseCompileError(location, "The %s event supports a maximum of 4 arguments.", name);
    }
    if (!above && arguments_->size() > 5) {
        deleteExprList(arguments_);
        raiseCompileError(location, "The %s event supports a maximum of 5 arguments.", name);
    }
    if (arguments_->front() == nullptr) {
        deleteExprList(arguments_);
        raiseCompileError(location, "The leading argument to %s cannot be null.", name);
    }
    if (above)
        arguments_->insert(arguments_->begin() + 1, new RealConst(context, "1", location, nullptr));
    for (size_t i = 0; i < 5 && i < arguments_->size(); ++i) slots_[i] = (*arguments_)[i];
}

CrossEvent::~CrossEvent()
{
    deleteExprList(arguments_);
}

std::vector<GenericExpr*> CrossEvent::argumentExpressions() const
{
    std::vector<GenericExpr*> present;
    for (GenericExpr* argument : slots_)
        if (argument != nullptr) present.push_back(argument);
    return present;
}

TimerEvent::TimerEvent(ParseContext* context, ExprList* arguments, const SourceLocation& location)
    : Event(context, location), arguments_(arguments ? arguments : new ExprList)
{
    if (arguments_->empty()) {
        deleteExprList(arguments_);
        raiseCompileError(location, "The timer event must be called with at least 1 argument.");
    }
    if (arguments_->size() > 4) {
        deleteExprList(arguments_);
        raiseCompileError(location, "The timer event supports a maximum of 4 arguments.");
    }
    for (size_t i = 0; i < 4 && i < arguments_->size(); ++i) slots_[i] = (*arguments_)[i];
}

TimerEvent::~TimerEvent()
{
    deleteExprList(arguments_);
}

std::vector<GenericExpr*> TimerEvent::argumentExpressions() const
{
    std::vector<GenericExpr*> present;
    for (GenericExpr* argument : slots_)
        if (argument != nullptr) present.push_back(argument);
    return present;
}

X_StepEvent::X_StepEvent(ParseContext* context, const char* name, ExprList* arguments,
    const SourceLocation& location, int ownsArguments)
    : Event(context, location), name_(name), arguments_(arguments), ownsArguments_(ownsArguments)
{
    if (arguments_ == nullptr) return;
    for (GenericExpr* argument : *arguments_) {
        // An omitted argument has no location of its own: it is reported at the event.
        if (argument == nullptr) {
            if (ownsArguments_) deleteExprList(arguments_);
            raiseCompileError(location, "Null arguments are not allowed for '%s'.", name);
        }
        auto* literal = dynamic_cast<StringConst*>(argument);
        if (literal == nullptr) {
            SourceLocation where = argument->location();
            if (ownsArguments_) deleteExprList(arguments_);
            raiseCompileError(where, "Expressions not allowed as %s arguments.", name);
        }
        analysisNames_.emplace_back(literal->text() ? literal->text() : "");
    }
}

X_StepEvent::~X_StepEvent()
{
    if (ownsArguments_) deleteExprList(arguments_);
}

bool X_StepEvent::isInitialStepInDc() const
{
    if (std::strcmp(name_, "initial_step") != 0) return false;
    if (analysisNames_.empty()) return true;
    for (const std::string& analysis : analysisNames_)
        if (analysis == "\"dc\"" || analysis == "\"static\"") return true;
    return false;
}

} // namespace VLX
