// The analog events of an event control: cross and above, timer, initial_step and
// final_step. The constructors check the argument counts; the later operations (binding,
// registration, signal texts) belong to the module's checks and code generation.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ExprList.h"
#include "driver/ground/SourceLocation.h"

class TreeHost;

namespace VLX {

class GenericExpr;
class ModuleRep;
class StatementRep;
class VarDepState;
// Name to the expression that replaces it in a copy (the same alias as the expressions').
using SubstitutionMap = std::map<std::string, const GenericExpr*>;

// The class of an event, given by its constructor: the passes that pick what to do by the
// event's class compare it instead of trying casts.
enum class EventKind : unsigned char {
    Cross, // CrossEvent: cross and above
    Timer, // TimerEvent
    Step, // X_StepEvent: initial_step and final_step
};

class Event {
public:
    // Appends the source-like debug text of the event.
    virtual void debugPrint(std::string& /*text*/) const { }
    Event(TreeHost* context, EventKind kind, const SourceLocation& location)
        : location_(location), context_(context), kind_(kind)
    {
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event() = default;

    const SourceLocation& location() const { return location_; }
    TreeHost* context() const { return context_; }
    EventKind kind() const { return kind_; }
    // The index into the instance's event array; -1 until the module registers the event.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // The runtime type of the event: "SimEvent_" and the event's name.
    virtual std::string simEventTypeName() const = 0;
    virtual bool isStepEvent() const { return false; }
    bool isNotStepEvent() const { return !isStepEvent(); }
    virtual bool isSignalEvent() const { return !isStepEvent(); }
    virtual bool isNonAlgebraic() const { return !isStepEvent(); }
    virtual bool isInitialStepInDc() const { return false; }
    // The present arguments in slot order; none for step events.
    virtual std::vector<GenericExpr*> argumentExpressions() const { return {}; }

    // Binds the present arguments in the module, the event block being their enclosing
    // statement; step events have nothing to bind.
    virtual void resolveArguments(ModuleRep* module, StatementRep* eventBlock);
    // The C call that signals the event, with the partial derivatives of the crossing
    // expression; its set-up code is appended to preCode. The state is not used.
    virtual void emitSignalWithDerivs(
        std::string& result, std::string& preCode, VarDepState* state) const = 0;
    // The same call without derivatives.
    virtual void emitSignal(
        std::string& result, std::string& preCode, VarDepState* state) const = 0;
    // The extra creation arguments of the runtime event; empty for cross, above and timer.
    virtual std::string extraArgumentText() const { return std::string(); }
    // A new event of the same class whose arguments are copied through the map.
    virtual Event* clone(const SubstitutionMap& map) const = 0;
    // The index as decimal text.
    std::string indexText() const { return std::to_string(index_); }

private:
    SourceLocation location_;
    TreeHost* context_;
    EventKind kind_;
    int index_ = -1;
};

using EventList = std::vector<Event*>;

// Deletes every event of the list and the list; nothing for none.
void deleteEventList(EventList* events);

// `cross(expression, direction, time tolerance, value tolerance, enable)` and `above`, which
// is a cross event with the direction 1 inserted.
class CrossEvent : public Event {
public:
    void debugPrint(std::string& text) const override;
    // Takes the argument list over; name is "cross" or "above".
    CrossEvent(
        TreeHost* context, ExprList* arguments, const char* name, const SourceLocation& location);
    ~CrossEvent() override;

    const char* name() const { return name_; }
    const ExprList& arguments() const { return *arguments_; }
    // Slot 0 to 4: expression, direction, time tolerance, value tolerance, enable.
    GenericExpr* slot(int number) const { return slots_[number]; }

    std::string simEventTypeName() const override { return std::string("SimEvent_") + name_; }
    std::vector<GenericExpr*> argumentExpressions() const override;
    // Binds the arguments, then builds and binds the zero-bias copy of the crossing expression.
    void resolveArguments(ModuleRep* module, StatementRep* eventBlock) override;
    // The crossing expression with every branch access replaced by the real constant 0; null
    // until the arguments are resolved.
    const GenericExpr* zeroBiasExpression() const { return zeroBiasExpression_.get(); }
    void emitSignalWithDerivs(
        std::string& result, std::string& preCode, VarDepState* state) const override;
    void emitSignal(std::string& result, std::string& preCode, VarDepState* state) const override;
    Event* clone(const SubstitutionMap& map) const override;
    // The table of the unknowns the crossing expression depends on and the call that reports
    // it to the simulator (written into the analog stamp).
    void emitCrossArgDerivReport(std::string& text) const;

private:
    struct Copied { };
    // A copy: the argument list is taken over as it is (an above event's list already holds
    // its direction) and not checked again.
    CrossEvent(Copied, TreeHost* context, ExprList* arguments, const char* name,
        const SourceLocation& location);
    void fillSlots();

    GenericExpr* slots_[5] = {};
    const char* name_;
    ExprList* arguments_;
    std::unique_ptr<GenericExpr> zeroBiasExpression_;
};

// `timer(start, period, time tolerance, enable)`.
class TimerEvent : public Event {
public:
    void debugPrint(std::string& text) const override;
    // Takes the argument list over.
    TimerEvent(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    ~TimerEvent() override;

    const ExprList& arguments() const { return *arguments_; }
    GenericExpr* slot(int number) const { return slots_[number]; }

    std::string simEventTypeName() const override { return "SimEvent_timer"; }
    std::vector<GenericExpr*> argumentExpressions() const override;
    void emitSignalWithDerivs(
        std::string& result, std::string& preCode, VarDepState* state) const override;
    void emitSignal(std::string& result, std::string& preCode, VarDepState* state) const override;
    Event* clone(const SubstitutionMap& map) const override;

private:
    GenericExpr* slots_[4] = {};
    ExprList* arguments_;
};

// `initial_step` and `final_step`, with the names of the analyses they apply to.
class X_StepEvent : public Event {
public:
    void debugPrint(std::string& text) const override;
    // Takes the argument list (or none) over when ownsArguments is 1.
    X_StepEvent(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, int ownsArguments);
    ~X_StepEvent() override;

    const char* name() const { return name_; }
    // The analysis-name literals with their double quotes, in argument order.
    const std::vector<std::string>& analysisNames() const { return analysisNames_; }

    std::string simEventTypeName() const override { return std::string("SimEvent_") + name_; }
    bool isStepEvent() const override { return true; }
    bool isInitialStepInDc() const override;
    void resolveArguments(ModuleRep* /*module*/, StatementRep* /*eventBlock*/) override { }
    void emitSignalWithDerivs(
        std::string& result, std::string& preCode, VarDepState* state) const override;
    void emitSignal(std::string& result, std::string& preCode, VarDepState* state) const override;
    // ", " and the number of analysis names, then ", " and each name.
    std::string extraArgumentText() const override;
    // The copy owns a copy of the argument list, so that it outlives the event it came from.
    Event* clone(const SubstitutionMap& map) const override;
    bool ownsArguments() const { return ownsArguments_ != 0; }

private:
    const char* name_;
    std::vector<std::string> analysisNames_;
    ExprList* arguments_;
    int ownsArguments_;
};

} // namespace VLX
