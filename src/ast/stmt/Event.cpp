// Construction and argument checks of the analog events.
#include "ast/stmt/Event.h"

#include <cstring>
#include <memory>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The C text of an optional argument, or the text that stands for a missing one.
std::string argumentText(const GenericExpr* argument, const char* missing)
{
    return argument != nullptr ? argument->toCText() : std::string(missing);
}

// The pre-evaluation code of each present argument, in slot order.
void appendPrecompute(std::string& preCode, GenericExpr* const* slots, int count)
{
    for (int i = 0; i < count; ++i)
        if (slots[i] != nullptr) preCode += operatorPrecomputeText(slots[i]);
}

// The value text of an argument generated with derivatives; its statements go to preCode.
std::string generatedText(GenericExpr* argument, std::string& preCode)
{
    std::unique_ptr<CodeValue> value(argument->generateCode(preCode, 0));
    return value ? value->text() : std::string();
}

} // namespace

void Event::resolveArguments(ModuleRep* module, StatementRep* eventBlock)
{
    for (GenericExpr* argument : argumentExpressions()) argument->bindInModule(eventBlock, module);
}

void deleteEventList(EventList* events)
{
    if (events == nullptr) return;
    for (Event* event : *events) delete event;
    delete events;
}

CrossEvent::CrossEvent(
    TreeHost* context, ExprList* arguments, const char* name, const SourceLocation& location)
    : Event(context, location), name_(name), arguments_(arguments ? arguments : new ExprList)
{
    const bool above = std::strcmp(name, "above") == 0;
    // A refused event frees its arguments before the error leaves the constructor.
    if (arguments_->empty()) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(EventCalledLeast1), name);
    }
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
    if (above)
        arguments_->insert(arguments_->begin() + 1, new RealConst(context, "1", location, nullptr));
    fillSlots();
}

CrossEvent::CrossEvent(Copied, TreeHost* context, ExprList* arguments, const char* name,
    const SourceLocation& location)
    : Event(context, location), name_(name), arguments_(arguments ? arguments : new ExprList)
{
    fillSlots();
}

void CrossEvent::fillSlots()
{
    for (size_t i = 0; i < 5 && i < arguments_->size(); ++i) slots_[i] = (*arguments_)[i];
}

Event* CrossEvent::clone(const SubstitutionMap& map) const
{
    return new CrossEvent(Copied {}, context(), cloneExprList(arguments_, map), name_, location());
}

void CrossEvent::emitSignal(std::string& result, std::string& preCode, VarDepState*) const
{
    appendPrecompute(preCode, slots_, 5);
    result = std::string("VLX_") + name_ + "EventSignal(pInst->pEvents[" + indexText() + "], " +
        argumentText(slots_[0], "0") + ", ";
    for (int i = 1; i < 4; ++i) result += argumentText(slots_[i], "0") + ", ";
    result += argumentText(slots_[4], "1.0");
    result += ", 0, 0, 0, 0, 0, 0";
    result += ", -1";
    result += ", ldr)";
}

void CrossEvent::emitSignalWithDerivs(std::string& result, std::string& preCode, VarDepState*) const
{
    std::unique_ptr<CodeValue> value(slots_[0]->generateCode(preCode, 0));
    const std::string index = indexText();
    result = std::string("VLX_") + name_ + "EventSignal(pInst->pEvents[" + index + "], " +
        (value ? value->text() : std::string()) + ", ";
    for (int i = 1; i < 4; ++i) result += argumentText(slots_[i], "0") + ", ";
    result += argumentText(slots_[4], "1.0");

    const DependencyLevelMap unknowns = slots_[0]->dependencyLevels();
    int k = 0;
    for (const auto& unknown : unknowns) {
        std::string derivative = "0.0";
        if (value && value->derivatives() != nullptr) {
            auto found = value->derivatives()->find(unknown.first);
            if (found != value->derivatives()->end()) derivative = found->second;
        }
        preCode += "pPrivateInfo->crossArgDeriv_" + index + "[" + std::to_string(k++) +
            "] = " + derivative + ";\n";
    }
    result += ", " + std::to_string(unknowns.size());
    if (!unknowns.empty())
        result += ", pPrivateInfo->crossArgDerivVars_" + index + ", pPrivateInfo->crossArgDeriv_" +
            index + ", 0, 0, 0";
    else
        result += ", 0, 0, 0, 0, 0";
    result += ", -1";
    result += ", ldr)";
}

CrossEvent::~CrossEvent()
{
    deleteExprList(arguments_);
}

void CrossEvent::resolveArguments(ModuleRep* module, StatementRep* eventBlock)
{
    Event::resolveArguments(module, eventBlock);
    if (slots_[0] == nullptr) return;
    const RealConst zero(context(), "0", location(), nullptr);
    const SubstitutionMap atZeroBias {{" BranchValue", &zero}};
    zeroBiasExpression_.reset(cloneExprWith(slots_[0], atZeroBias));
    if (zeroBiasExpression_) zeroBiasExpression_->bindInModule(eventBlock, module);
}

std::vector<GenericExpr*> CrossEvent::argumentExpressions() const
{
    std::vector<GenericExpr*> present;
    for (GenericExpr* argument : slots_)
        if (argument != nullptr) present.push_back(argument);
    return present;
}

TimerEvent::TimerEvent(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : Event(context, location), arguments_(arguments ? arguments : new ExprList)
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

Event* TimerEvent::clone(const SubstitutionMap& map) const
{
    return new TimerEvent(context(), cloneExprList(arguments_, map), location());
}

void TimerEvent::emitSignal(std::string& result, std::string& preCode, VarDepState*) const
{
    appendPrecompute(preCode, slots_, 4);
    result = "VLX_timerEventSignal(pInst->pEvents[" + indexText() + "], " +
        argumentText(slots_[0], "0") + ", ";
    for (int i = 1; i < 3; ++i) result += argumentText(slots_[i], "0") + ", ";
    result += argumentText(slots_[3], "1.0");
    result += ", ldr)";
}

void TimerEvent::emitSignalWithDerivs(std::string& result, std::string& preCode, VarDepState*) const
{
    std::string texts[4];
    for (int i = 0; i < 4; ++i)
        if (slots_[i] != nullptr) texts[i] = generatedText(slots_[i], preCode);
    result = "VLX_timerEventSignal(pInst->pEvents[" + indexText() + "], " + texts[0] + ", ";
    for (int i = 1; i < 3; ++i) result += (slots_[i] != nullptr ? texts[i] : "0") + ", ";
    result += slots_[3] != nullptr ? texts[3] : std::string("1.0");
    result += ", ldr)";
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

X_StepEvent::X_StepEvent(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, int ownsArguments)
    : Event(context, location), name_(name), arguments_(arguments), ownsArguments_(ownsArguments)
{
    if (arguments_ == nullptr) return;
    for (GenericExpr* argument : *arguments_) {
        // An omitted argument has no location of its own: it is reported at the event.
        if (argument == nullptr) {
            if (ownsArguments_) deleteExprList(arguments_);
            raiseCompileError(location, VLX_MSG(NullArgumentsNotAllowed), name);
        }
        auto* literal = dynamic_cast<StringConst*>(argument);
        if (literal == nullptr) {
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

void X_StepEvent::emitSignal(std::string& result, std::string&, VarDepState*) const
{
    result = "VLX_eventSignal(pInst->pEvents[" + indexText() + "], ldr)";
}

void X_StepEvent::emitSignalWithDerivs(
    std::string& result, std::string& preCode, VarDepState* state) const
{
    emitSignal(result, preCode, state);
}

std::string X_StepEvent::extraArgumentText() const
{
    std::string text = ", " + std::to_string(analysisNames_.size());
    for (const std::string& analysis : analysisNames_) text += ", " + analysis;
    return text;
}

Event* X_StepEvent::clone(const SubstitutionMap& map) const
{
    ExprList* arguments = arguments_ != nullptr ? cloneExprList(arguments_, map) : nullptr;
    return new X_StepEvent(context(), name_, arguments, location(), 1);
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
