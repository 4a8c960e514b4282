// idt and idtmod: the integrand and its initial condition, assert, modulus and offset, handed
// to the instance's integrator on every evaluation; the integral is read back as the value of
// the operator's own unknown.
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "functions/AnalogOperator.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/session/Session.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

idtCall::idtCall(TreeHost* context, ExprList* arguments, const SourceLocation& location, int form,
    StatementRep* scope)
    : AnalogOperator(context, form == 1 ? "idtmod" : "idt", arguments, location, scope), form_(form)
{
    checkArgumentCount();
    ExprList& list = mutableArguments();
    // The absolute tolerance (idt's fourth, idtmod's fifth argument) takes no part in the node.
    size_t kept = isIdtmod() ? 4 : 3;
    while (list.size() > kept) {
        delete list.back();
        list.pop_back();
    }
    auto at = [&list](
                  size_t position) { return position < list.size() ? list[position] : nullptr; };
    operand_ = at(0);
    initialCondition_ = at(1);
    if (isIdtmod()) {
        modulus_ = at(2);
        offset_ = at(3);
    } else {
        assertion_ = at(2);
    }
    // An empty first position, idt(, ic), is no integrand.
    if (operand_ == nullptr) raiseCompileError(location, "%s", countMessage());
    // The runtime reads the assert only after an initial condition.
    if (assertion_ != nullptr && initialCondition_ == nullptr)
        raiseCompileError(location, VLX_MSG(IdtOperatorRequiresInitial));
}

GenericExpr* idtCall::clone(const SubstitutionMap& map) const
{
    return new idtCall(context(), cloneArguments(map), location(), form_, scope());
}

bool idtCall::rangeReduction() const
{
    TreeHost* parse = context();
    return parse != nullptr && parse->session().options().settings().idtmodRangeReduction();
}

std::string idtCall::ownStateDerivativeText() const
{
    if (modulus_ == nullptr || rangeReduction()) return "1.0";
    return "VLX_BR_DERIV_COEFF_idtmod(" + stateReference() + ")";
}

std::string idtCall::operandDerivativeFactorText() const
{
    if (modulus_ == nullptr || rangeReduction()) return std::string();
    return "VLX_DERIV_COEFF_idtmod(" + stateReference() + ")";
}

void idtCall::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    for (GenericExpr* argument : {operand_, initialCondition_, assertion_, modulus_, offset_})
        if (argument != nullptr) argument->collectMatching(found, predicate);
}

ExprList idtCall::argumentExpressions() const
{
    // The assert is not a role the walks visit.
    return {operand_, initialCondition_, modulus_, offset_};
}

std::set<std::string> idtCall::extraDependencyNames(const ModuleRep& module) const
{
    std::set<std::string> names;
    for (const auto& entry : operand_->dependencyLevels()) {
        if (isOperatorTempName(entry.first)) {
            names.insert(entry.first);
            continue;
        }
        std::pair<std::string, std::string> nodes = module.dependencyName(entry.first);
        if (nodes.first != "0") names.insert(nodes.first);
        if (nodes.second != "0") names.insert(nodes.second);
    }
    return names;
}

bool idtCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
