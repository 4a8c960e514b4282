// The analog operators: argument-count checks at construction, and copies.
#include "functions/AnalogOperator.h"

#include "driver/CompilerError.h"

namespace VLX {

AnalogOperator::AnalogOperator(ParseContext* context, const char* name, ExprList* arguments,
    const SourceLocation& location, StatementRep* scope)
    : GenericExpr(context, nullptr, location), name_(name != nullptr ? name : ""),
      arguments_(arguments != nullptr ? arguments : new ExprList)
{
    setScope(scope);
}

AnalogOperator::~AnalogOperator()
{
    deleteExprList(arguments_);
}

void AnalogOperator::checkArgumentCount(int low, int high, const char* message)
{
    int count = static_cast<int>(arguments_->size());
    if (count >= low && count <= high) return;
    // The list goes with the half-built node.
    raiseCompileError(location(), "%s", message);
}

ExprList* AnalogOperator::cloneArguments(const SubstitutionMap& map) const
{
    return cloneExprList(arguments_, map);
}

ddtCall::ddtCall(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, "ddt", arguments, location, scope)
{
    checkArgumentCount(1, 2, "The ddt operator must be called with one or two arguments.");
}

GenericExpr* ddtCall::clone(const SubstitutionMap& map) const
{
    return new ddtCall(context(), cloneArguments(map), location(), scope());
}

idtCall::idtCall(ParseContext* context, ExprList* arguments, const SourceLocation& location,
    int form, StatementRep* scope)
    : AnalogOperator(context, form == 1 ? "idtmod" : "idt", arguments, location, scope), form_(form)
{
    if (form == 1)
        checkArgumentCount(1, 5, "The idtmod operator takes between 1 and 5 arguments.");
    else
        checkArgumentCount(1, 4, "The idt operator takes between 1 and 4 arguments.");
}

GenericExpr* idtCall::clone(const SubstitutionMap& map) const
{
    return new idtCall(context(), cloneArguments(map), location(), form_, scope());
}

DelayCall::DelayCall(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, "absdelay", arguments, location, scope)
{
    checkArgumentCount(2, 3, "The absdelay operator takes either 2 or 3 arguments.");
}

GenericExpr* DelayCall::clone(const SubstitutionMap& map) const
{
    return new DelayCall(context(), cloneArguments(map), location(), scope());
}

TransitionCall::TransitionCall(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, "transition", arguments, location, scope)
{
    checkArgumentCount(1, 5, "The transition operator takes between 1 and 5 arguments.");
}

GenericExpr* TransitionCall::clone(const SubstitutionMap& map) const
{
    return new TransitionCall(context(), cloneArguments(map), location(), scope());
}

SlewCall::SlewCall(
    ParseContext* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, "slew", arguments, location, scope)
{
    checkArgumentCount(1, 3, "The slew operator takes between 1 and 3 arguments.");
}

GenericExpr* SlewCall::clone(const SubstitutionMap& map) const
{
    return new SlewCall(context(), cloneArguments(map), location(), scope());
}

namespace {
// The operator's name: the family's prefix and the form.
std::string formName(const char* prefix, const char* form)
{
    return std::string(prefix) + (form != nullptr ? form : "");
}
} // namespace

LaplaceXX_Call::LaplaceXX_Call(ParseContext* context, const char* form, GenericExpr* input,
    ArrayOrId* numerator, ArrayOrId* denominator, const SourceLocation& location,
    StatementRep* scope)
    : AnalogOperator(
          context, formName("laplace_", form).c_str(), new ExprList {input}, location, scope),
      form_(form), numerator_(numerator), denominator_(denominator)
{
}

GenericExpr* LaplaceXX_Call::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> input(cloneExprWith(this->input(), map));
    std::unique_ptr<ArrayOrId> numerator(numerator_ ? numerator_->clone(map) : nullptr);
    std::unique_ptr<ArrayOrId> denominator(denominator_ ? denominator_->clone(map) : nullptr);
    return new LaplaceXX_Call(context(), form_, input.release(), numerator.release(),
        denominator.release(), location(), scope());
}

namespace {
ExprList* joinInput(GenericExpr* input, ExprList* remaining)
{
    auto* list = new ExprList {input};
    if (remaining != nullptr) {
        list->insert(list->end(), remaining->begin(), remaining->end());
        delete remaining;
    }
    return list;
}
} // namespace

Z_Call::Z_Call(ParseContext* context, const char* form, GenericExpr* input, ArrayOrId* numerator,
    ArrayOrId* denominator, ExprList* remaining, const SourceLocation& location,
    StatementRep* scope)
    : AnalogOperator(
          context, formName("zi_", form).c_str(), joinInput(input, remaining), location, scope),
      form_(form), numerator_(numerator), denominator_(denominator)
{
}

GenericExpr* Z_Call::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<ArrayOrId> numerator(numerator_ ? numerator_->clone(map) : nullptr);
    std::unique_ptr<ArrayOrId> denominator(denominator_ ? denominator_->clone(map) : nullptr);
    std::unique_ptr<ExprList> all(cloneArguments(map));
    GenericExpr* input = all->front();
    all->erase(all->begin());
    return new Z_Call(context(), form_, input, numerator.release(), denominator.release(),
        all.release(), location(), scope());
}

} // namespace VLX
