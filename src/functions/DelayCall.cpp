// absdelay: the input delayed by the delay line of the instance. The delay and the maximum
// delay enter as plain values; a delay that varies with the solution needs a maximum delay.
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/Messages.h"
#include "module/ModuleRep.h"

namespace VLX {

DelayCall::DelayCall(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, "absdelay", arguments, location, scope)
{
    checkArgumentCount();
    const ExprList& list = this->arguments();
    operand_ = list[0];
    delay_ = list[1];
    maxDelay_ = list.size() > 2 ? list[2] : nullptr;
    // An empty input or delay position is a missing argument.
    if (operand_ == nullptr || delay_ == nullptr) raiseCompileError(location, "%s", countMessage());
}

GenericExpr* DelayCall::clone(const SubstitutionMap& map) const
{
    return new DelayCall(context(), cloneArguments(map), location(), scope());
}

void DelayCall::markNestedOperators(ModuleRep& module)
{
    if (maxDelay_ != nullptr && maxDelay_->isBiasDependent())
        warnAtLocation(context(), location(), VLX_MSG(MaxdelayArgumentArgumentNot));
    if (maxDelay_ == nullptr && delay_->isBiasDependent())
        raiseCompileError(location(), VLX_MSG(MaxdelayArgumentArgumentProvided));
    AnalogOperator::markNestedOperators(module);
}

ExprList DelayCall::argumentExpressions() const
{
    ExprList roles {operand_, delay_};
    if (maxDelay_ != nullptr) roles.push_back(maxDelay_);
    return roles;
}

bool DelayCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
