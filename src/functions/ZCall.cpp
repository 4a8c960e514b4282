// zi_nd, zi_np, zi_zd and zi_zp: the input sampled with a period and filtered by the
// instance's discrete transfer function; the arrays are checked as for the Laplace filters,
// then the time arguments, which get their defaults when the node is bound.
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/RealConst.h"
#include "driver/ground/CompilerError.h"
#include "functions/ArrayOrId.h"
#include "functions/FilterArrayLookup.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

// Represents one discrete-time filter call in the expression tree. The constructor takes over the
// input, the two arrays and the time list, putting empty ones in place of a null array or list.
// bindArguments then resolves the arrays to texts and symbols and settles period, transition time
// and start time; the methods that walk the arguments or pass flags to the coefficients read those
// results, so they see the whole call after binding.
Z_Call::Z_Call(TreeHost* context, const char* form, GenericExpr* input, ArrayOrId* numerator,
    ArrayOrId* denominator, ExprList* timeArguments, const SourceLocation& location,
    StatementRep* scope)
    : AnalogOperator(context, (std::string("zi_") + (form != nullptr ? form : "")).c_str(),
          new ExprList {input}, location, scope),
      form_(form), numerator_(numerator ? numerator : new ArrayOrId),
      denominator_(denominator ? denominator : new ArrayOrId),
      timeArguments_(timeArguments != nullptr ? timeArguments : new ExprList)
{
    defaultTransition_ = unitDefaultTransition();
}

Z_Call::~Z_Call()
{
    // Frees the time arguments as they were written; the defaults made during binding are not in
    // this list but belong to defaults_.
    deleteExprList(timeArguments_);
}

GenericExpr* Z_Call::clone(const SubstitutionMap& map) const
{
    // Each copy stays in a unique_ptr until the constructor takes it, so a throw from a later copy
    // frees the earlier ones. Times are copied as written, without defaults or binding results, so
    // a clone has to be bound itself.
    std::unique_ptr<GenericExpr> input(cloneExprWith(this->input(), map));
    std::unique_ptr<ArrayOrId> numerator(numerator_->clone(map));
    std::unique_ptr<ArrayOrId> denominator(denominator_->clone(map));
    std::unique_ptr<ExprList> times(cloneExprList(timeArguments_, map));
    return new Z_Call(context(), form_, input.release(), numerator.release(), denominator.release(),
        times.release(), location(), scope());
}

void Z_Call::bindArguments(StatementRep* scope, TopItem* owner)
{
    AnalogOperator::bindArguments(scope, owner);
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    numeratorText_ = lookupFilterArray(*numerator_, scope, *module, *this);
    denominatorText_ = lookupFilterArray(*denominator_, scope, *module, *this);
    // The first letter of the form tells how the numerator is given, the second the denominator:
    // "zp" sets both flags, "np" only noPoles and "nd" neither.
    bool noZeros = form_[0] == 'z';
    bool noPoles = form_[1] == 'p';
    numeratorSymbol_ = checkFilterArray(*numerator_, noZeros,
        {VLX_MSG(NumeratorArgumentZiReal), VLX_MSG(NullArrayInvalidNumeratorArgument)}, scope,
        *module, *this);
    denominatorSymbol_ = checkFilterArray(*denominator_, noPoles,
        {VLX_MSG(DenominatorArgumentZiReal), VLX_MSG(NullArrayInvalidDenominator)}, scope, *module,
        *this);

    const ExprList& times = *timeArguments_;
    if (times.empty() || times.front() == nullptr)
        raiseCompileError(location(), VLX_MSG(ZiOperatorHavePeriod), form_);
    if (times.size() > 3) raiseCompileError(location(), VLX_MSG(TooManyArgumentsZi), form_);
    defaults_.clear();
    // A position that is missing or null yields a new constant 0.0. With two arguments written,
    // position 1 gives the second of them and position 2 a constant. The returned pointers stay
    // valid when defaults_ grows, since only the owners move, not the nodes.
    auto timeArgument = [&](size_t position) -> GenericExpr* {
        if (position < times.size() && times[position] != nullptr) return times[position];
        defaults_.emplace_back(new RealConst(context(), "0.0", location(), parent()));
        return defaults_.back().get();
    };
    period_ = times.front();
    transitionTime_ = timeArgument(1);
    startTime_ = timeArgument(2);
    for (GenericExpr* argument : {period_, transitionTime_, startTime_})
        argument->bindInModule(scope, owner);
    // The time arguments enter the set-up call as they are.
    rejectStringValues(times);
}

void Z_Call::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    for (GenericExpr* argument : argumentExpressions()) argument->collectMatching(found, predicate);
}

ExprList Z_Call::argumentExpressions() const
{
    // The filter coefficients are not part of this list. A time argument that is still null, as
    // before binding, is left out.
    ExprList roles {input()};
    for (GenericExpr* argument : {period_, transitionTime_, startTime_})
        if (argument != nullptr) roles.push_back(argument);
    return roles;
}

void Z_Call::propagateFlagsToCoefficients(const DefinitionTable& definitions)
{
    propagateFlagsToArray(*numerator_, numeratorSymbol_, definitions);
    propagateFlagsToArray(*denominator_, denominatorSymbol_, definitions);
}

bool Z_Call::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
