// Construction, argument checks and debug text of the analog events.
#include "ast/stmt/Event.h"

#include <cstring>
#include <memory>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Builds the events from their parsed argument lists, checks the arguments and copies events for
// substituted statements. Each cross or timer event owns its list, while its slots point into that
// list and are null where an argument is absent. A step event instead reduces its arguments to
// analysis names, and owns the list only if told so. Constructors that reject their arguments must
// free an owned list themselves, because the destructor does not run for an object whose
// constructor throws.
void deleteEventList(EventList* events)
{
    if (events == nullptr) return;
    for (Event* event : *events) delete event;
    delete events;
}

// A missing list is treated like an empty one and rejected, so a constructed event has a non-null
// crossing expression in slot 0.
CrossEvent::CrossEvent(
    TreeHost* context, ExprList* arguments, const char* name, const SourceLocation& location)
    : Event(context, EventKind::Cross, location), name_(name),
      arguments_(arguments ? arguments : new ExprList)
{
    const bool above = std::strcmp(name, "above") == 0;
    // A refused event frees its arguments before the error leaves the constructor.
    if (arguments_->empty()) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(EventCalledLeast1), name);
    }
    // One fewer than for cross, because the direction inserted below takes the fifth slot.
    if (above && arguments_->size() > 4) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(EventSupportsMaximum4), name);
    }
    if (!above && arguments_->size() > 5) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(EventSupportsMaximum5), name);
    }
    if (arguments_->front() == nullptr) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(LeadingArgumentCannotNull), name);
    }
    // Gives above the argument layout of cross: above(x, t) becomes x, 1, t, so t lands in slot 2
    // as the time tolerance. This has to happen before the slots are filled.
    if (above)
        arguments_->insert(arguments_->begin() + 1, new RealConst(context, "1", location, nullptr));
    fillSlots();
}

// Going through the public constructor would insert the direction a second time, turning x, 1, t
// into x, 1, 1, t.
CrossEvent::CrossEvent(Copied, TreeHost* context, ExprList* arguments, const char* name,
    const SourceLocation& location)
    : Event(context, EventKind::Cross, location), name_(name),
      arguments_(arguments ? arguments : new ExprList)
{
    fillSlots();
}

// Copies pointers only; the list stays the owner. Slots past the end of the list keep their null
// initial value.
void CrossEvent::fillSlots()
{
    for (size_t i = 0; i < 5 && i < arguments_->size(); ++i) slots_[i] = (*arguments_)[i];
}

Event* CrossEvent::clone(const SubstitutionMap& map) const
{
    return new CrossEvent(Copied {}, context(), cloneExprList(arguments_, map), name_, location());
}

CrossEvent::~CrossEvent()
{
    deleteExprList(arguments_);
}

// Omitted arguments are left out, so a position in the result is not a slot number.
std::vector<GenericExpr*> CrossEvent::argumentExpressions() const
{
    std::vector<GenericExpr*> present;
    for (GenericExpr* argument : slots_)
        if (argument != nullptr) present.push_back(argument);
    return present;
}

TimerEvent::TimerEvent(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : Event(context, EventKind::Timer, location), arguments_(arguments ? arguments : new ExprList)
{
    if (arguments_->empty()) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(TimerEventCalledLeast));
    }
    if (arguments_->size() > 4) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(TimerEventSupportsMaximum));
    }
    for (size_t i = 0; i < 4 && i < arguments_->size(); ++i) slots_[i] = (*arguments_)[i];
}

// The checking constructor can be reused here, since it adds nothing to the list.
Event* TimerEvent::clone(const SubstitutionMap& map) const
{
    return new TimerEvent(context(), cloneExprList(arguments_, map), location());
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

// The arguments must be string literals; without a list the event names no analyses. On an error
// the list is freed only when the event owns it, otherwise it remains with the caller.
X_StepEvent::X_StepEvent(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, int ownsArguments)
    : Event(context, EventKind::Step, location), name_(name), arguments_(arguments),
      ownsArguments_(ownsArguments)
{
    if (arguments_ == nullptr) return;
    for (GenericExpr* argument : *arguments_) {
        // An omitted argument has no location of its own: it is reported at the event.
        if (argument == nullptr) {
            if (ownsArguments_) deleteExprList(arguments_);
            raiseCompileError(location, VLX_MSG(NullArgumentsNotAllowed), name);
        }
        auto* literal = exprAs<StringConst>(argument);
        if (literal == nullptr) {
            // Copied before the list is deleted, because the argument that holds the location goes
            // with it.
            SourceLocation where = argument->location();
            if (ownsArguments_) deleteExprList(arguments_);
            raiseCompileError(where, VLX_MSG(ExpressionsNotAllowedArguments), name);
        }
        analysisNames_.emplace_back(literal->text() ? literal->text() : "");
    }
}

X_StepEvent::~X_StepEvent()
{
    if (ownsArguments_) deleteExprList(arguments_);
}

// The count comes first: two names give ", 2" followed by both names, and no names give ", 0".
std::string X_StepEvent::extraArgumentText() const
{
    std::string text = ", " + std::to_string(analysisNames_.size());
    for (const std::string& analysis : analysisNames_) text += ", " + analysis;
    return text;
}

// Ownership is passed as 1 even if this event merely borrows its list, since nobody else holds the
// copied list.
Event* X_StepEvent::clone(const SubstitutionMap& map) const
{
    ExprList* arguments = arguments_ != nullptr ? cloneExprList(arguments_, map) : nullptr;
    return new X_StepEvent(context(), name_, arguments, location(), 1);
}

// An initial_step without names applies to every analysis and so counts. With names, one match is
// enough: ("ac", "dc") gives true, ("tran") false. A final_step gives false.
bool X_StepEvent::isInitialStepInDc() const
{
    if (std::strcmp(name_, "initial_step") != 0) return false;
    if (analysisNames_.empty()) return true;
    // The stored names keep their double quotes, so the quotes are part of the comparison.
    for (const std::string& analysis : analysisNames_)
        if (analysis == "\"dc\"" || analysis == "\"static\"") return true;
    return false;
}

// An above event is printed as cross too, with its inserted direction among the arguments.
void CrossEvent::debugPrint(std::string& text) const
{
    text += "@(cross( ";
    if (arguments_ != nullptr) joinSourceTexts(text, *arguments_);
    text += ") ";
}

void TimerEvent::debugPrint(std::string& text) const
{
    text += "@(timer( ";
    if (arguments_ != nullptr) joinSourceTexts(text, *arguments_);
    text += ") ";
}

void X_StepEvent::debugPrint(std::string& text) const
{
    if (name_ != nullptr) text += name_;
    text += " ";
    if (arguments_ != nullptr) joinSourceTexts(text, *arguments_);
}

} // namespace VLX
