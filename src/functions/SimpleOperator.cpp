// transition and slew: the filters whose value is read from the instance's filter state and
// whose input derivatives pass through scaled by the filter's current coefficient. Missing
// arguments get their defaults when the node is built.
#include "functions/AnalogOperator.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/UnaryOperation.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

SimpleOperator::SimpleOperator(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, name, arguments, location, scope, true)
{
}

// Only the filtered operand decides. Delays, times, rates and the tolerance are not consulted.
bool SimpleOperator::isBiasDependent() const
{
    return operand()->isBiasDependent();
}

// The factor is a C macro call put together from two parts: an operator name N and a state
// reference S give VLX_DERIV_COEFF_N(S). Every operator name therefore needs a macro of that form.
std::string SimpleOperator::operandDerivativeFactorText() const
{
    return "VLX_DERIV_COEFF_" + operatorName() + "(" + stateReference() + ")";
}

// ---- transition

TransitionCall::TransitionCall(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : SimpleOperator(context, "transition", arguments, location, scope)
{
    // The count is checked before any argument is picked out by position.
    checkArgumentCount();
    const ExprList& list = this->arguments();
    // Gives null for a position past the end, so a shortened list and an argument left blank are
    // treated alike.
    auto at = [&list](
                  size_t position) { return position < list.size() ? list[position] : nullptr; };
    operand_ = at(0);
    delay_ = at(1);
    riseTime_ = at(2);
    // A missing fall time shares the rise time's node instead of copying it. For transition(x, d,
    // r) both members point to r, which argumentExpressions has to allow for.
    fallTime_ = at(3) != nullptr ? at(3) : riseTime_;
    tolerance_ = at(4);
    // Reached with a null operand when the list is empty or its first argument is blank.
    if (operand_ == nullptr) raiseCompileError(location, "%s", countMessage());
    defaultTransition_ = unitDefaultTransition();
}

// Only the arguments as written are copied. If the fall time was left out, the constructor points
// the copy's fall time at the copy's own rise time.
GenericExpr* TransitionCall::clone(const SubstitutionMap& map) const
{
    return new TransitionCall(context(), cloneArguments(map), location(), scope());
}

ExprList TransitionCall::argumentExpressions() const
{
    ExprList roles;
    // Missing roles are dropped, and a fall time that is the same node as the rise time is listed
    // once: transition(x, d, r) gives three entries, not four. Otherwise a walk over the result
    // would visit r twice.
    for (GenericExpr* argument : {operand_, delay_, riseTime_, fallTime_, tolerance_})
        if (argument != nullptr && (argument != fallTime_ || fallTime_ != riseTime_))
            roles.push_back(argument);
    return roles;
}

// ---- slew

SlewCall::SlewCall(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : SimpleOperator(context, "slew", arguments, location, scope)
{
    checkArgumentCount();
    const ExprList& list = this->arguments();
    auto at = [&list](
                  size_t position) { return position < list.size() ? list[position] : nullptr; };
    operand_ = at(0);
    riseRate_ = at(1);
    fallRate_ = at(2);
    if (operand_ == nullptr) raiseCompileError(location, "%s", countMessage());
    // Each call makes a new 0.0 node held by defaults_, so the pointer returned stays valid as
    // long as this node lives.
    auto zero = [&] {
        defaults_.emplace_back(new RealConst(context, "0.0", location, nullptr));
        return defaults_.back().get();
    };
    // The default fall rate negates its own copy of the rise rate, so that every expression
    // has one owner.
    if (riseRate_ != nullptr && fallRate_ == nullptr) {
        // A given rise rate with no fall rate yields its negation: slew(x, 5) falls at -5. The new
        // node goes into defaults_ and not into the argument list.
        defaults_.emplace_back(
            new UnaryNegation(context, cloneExprWith(riseRate_, {}), location, nullptr));
        fallRate_ = defaults_.back().get();
    }
    // Must follow the negation step, which tests for a missing rise rate. Filled in earlier, the
    // zero would be negated for slew(x); as it stands, slew(x) gets two separate 0.0 nodes.
    if (riseRate_ == nullptr) riseRate_ = zero();
    if (fallRate_ == nullptr) fallRate_ = zero();
}

// The made defaults are not copied. The new node's constructor builds its own from the cloned
// arguments, so neither node depends on the other's defaults_.
GenericExpr* SlewCall::clone(const SubstitutionMap& map) const
{
    return new SlewCall(context(), cloneArguments(map), location(), scope());
}

// Everything written after the operand, without the made defaults. Stepping past the first entry
// is valid because the constructor refuses a call with no operand.
ExprList SlewCall::plainValueArguments() const
{
    return ExprList(arguments().begin() + 1, arguments().end());
}

void SlewCall::bindArguments(StatementRep* scope, TopItem* owner)
{
    AnalogOperator::bindArguments(scope, owner);
    // The made rates are not in the argument list, so they are bound here separately, after the
    // written arguments.
    for (const auto& made : defaults_) made->bindInModule(scope, owner);
}

// None of the three is null once the constructor has finished, so made defaults are included here,
// unlike in plainValueArguments.
ExprList SlewCall::argumentExpressions() const
{
    return {operand_, riseRate_, fallRate_};
}

// Transition and slew share the family of SimpleOperator but visit as themselves.
bool TransitionCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SlewCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
