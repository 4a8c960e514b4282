// Calls of analog functions: the unknowns they register and depend on, their derivative tree
// (the callee's scalar derivative function, or that of the expansion's result) and their
// lowering for ddx, which only an expanded call has.
#include "functions/UserFunctionCall.h"

#include <memory>
#include <string>

#include "ast/expr/ConstSymbol.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/RealConst.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

void UserFunctionCall::registerDependencies()
{
    if (replacement_)
        replacement_->registerDependencies();
    else
        FunctionCall::registerDependencies();
}

DependencyLevelMap UserFunctionCall::dependencyLevels() const
{
    if (replacement_) return replacement_->dependencyLevels();
    DependencyLevelMap levels;
    for (GenericExpr* argument : arguments())
        for (const auto& entry : argument->dependencyLevels()) levels[entry.first] = 1;
    return levels;
}

GenericExpr* UserFunctionCall::derivative(const GenericExpr* by) const
{
    if (by == this) return new RealConst(context(), "1.0", location(), parent());
    if (replacement_) return replacement_->derivative(by);
    std::string text = calleeCName("_fnScalarDeriv_") + "(";
    const ExprList& actuals = arguments();
    for (size_t i = 0; i < actuals.size(); ++i) {
        if (i > 0) text += ", ";
        if (integerFormal(i)) {
            text += intContextText(*actuals[i]) + ", 0";
            continue;
        }
        text += actuals[i]->toCText();
        std::unique_ptr<GenericExpr> partial(actuals[i]->derivative(by));
        text += partial ? ", " + partial->toCText() : std::string(", 0");
    }
    text += ", ldr, pInst)";
    return new TextualSymbol(context(), text, location(), parent());
}

StackValuePtr UserFunctionCall::toStackValue(DdxContext& context)
{
    if (replacement_) return replacement_->toStackValue(context);
    raiseCompileError(location(), VLX_MSG(DdxOperatorAppliedUser));
}

} // namespace VLX
