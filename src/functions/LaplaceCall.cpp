// laplace_nd, laplace_np, laplace_zd and laplace_zp: the input filtered by the instance's
// transfer function, with the coefficient arrays resolved and checked when the node is bound.
#include "driver/ground/MessageCatalogue.h"
#include "functions/AnalogOperator.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "functions/ArrayOrId.h"
#include "functions/FilterArrayLookup.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {
// The form's own name, for the messages.
std::string formName(const char* prefix, const char* form)
{
    // A null form gives the bare prefix; appending a null character pointer to a std::string would
    // be undefined behaviour.
    return std::string(prefix) + (form != nullptr ? form : "");
}
} // namespace

// The input becomes the single entry of the base class's argument list, while the coefficient
// arrays are kept beside it. A missing array is replaced by an empty ArrayOrId, so clone and
// bindArguments can dereference both pointers without a test.
LaplaceXX_Call::LaplaceXX_Call(TreeHost* context, const char* form, GenericExpr* input,
    ArrayOrId* numerator, ArrayOrId* denominator, const SourceLocation& location,
    StatementRep* scope)
    : AnalogOperator(
          context, formName("laplace_", form).c_str(), new ExprList {input}, location, scope),
      form_(form), numerator_(numerator ? numerator : new ArrayOrId),
      denominator_(denominator ? denominator : new ArrayOrId)
{
}

LaplaceXX_Call::~LaplaceXX_Call() = default;

GenericExpr* LaplaceXX_Call::clone(const SubstitutionMap& map) const
{
    // Each copy is held by a unique_ptr until the constructor call, so an exception while a later
    // part is being copied frees the earlier ones.
    std::unique_ptr<GenericExpr> input(cloneExprWith(this->input(), map));
    std::unique_ptr<ArrayOrId> numerator(numerator_->clone(map));
    std::unique_ptr<ArrayOrId> denominator(denominator_->clone(map));
    return new LaplaceXX_Call(context(), form_, input.release(), numerator.release(),
        denominator.release(), location(), scope());
}

void LaplaceXX_Call::bindArguments(StatementRep* scope, TopItem* owner)
{
    AnalogOperator::bindArguments(scope, owner);
    ModuleRep* module = enclosingModule(this);
    // Outside a module the coefficient texts and symbols stay as they were; only the base binding
    // has taken place.
    if (module == nullptr) return;
    numeratorText_ = lookupFilterArray(*numerator_, scope, *module, *this);
    denominatorText_ = lookupFilterArray(*denominator_, scope, *module, *this);
    // True for the zd and zp forms, whose numerator lists zeros, and false for nd and np. The
    // denominator check below passes false for all forms.
    bool noZeros = form_[0] == 'z';
    numeratorSymbol_ = checkFilterArray(*numerator_, noZeros,
        {VLX_MSG(NumeratorArgumentLaplaceReal), VLX_MSG(NullArrayInvalidNumerator)}, scope, *module,
        *this);
    denominatorSymbol_ = checkFilterArray(*denominator_, false,
        {VLX_MSG(DenominatorArgumentLaplaceReal), VLX_MSG(NullArrayInvalidDenominator)}, scope,
        *module, *this);
}

// Uses the symbols that bindArguments stored from its array checks, so it has to run after
// binding.
void LaplaceXX_Call::propagateFlagsToCoefficients(const DefinitionTable& definitions)
{
    propagateFlagsToArray(*numerator_, numeratorSymbol_, definitions);
    propagateFlagsToArray(*denominator_, denominatorSymbol_, definitions);
}

bool LaplaceXX_Call::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
