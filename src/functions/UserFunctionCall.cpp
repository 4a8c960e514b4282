// Calls of analog functions: binding against the callee, the argument type check and copies.
#include "functions/UserFunctionCall.h"

#include <memory>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/CompilerError.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

UserFunctionCall::UserFunctionCall(ParseContext* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, arguments ? static_cast<int>(arguments->size()) : 0, arguments,
          location, owner),
      writtenName_(name ? name : "")
{
}

std::string UserFunctionCall::name() const
{
    return callee_ && callee_->name() ? std::string(callee_->name()) : std::string();
}

bool UserFunctionCall::isInvariant() const
{
    if (callee_ && (callee_->usesRandom() || callee_->hasSideEffects())) return false;
    for (GenericExpr* argument : arguments())
        if (!argument->isInvariant()) return false;
    return true;
}

void UserFunctionCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    bind(scope, owner, dynamic_cast<ModuleRep*>(owner), false);
}

void UserFunctionCall::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    bind(scope, owner, owner ? enclosingModule(owner) : nullptr, true);
}

void UserFunctionCall::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), "Calls of analog functions are not allowed inside paramsets.");
}

void UserFunctionCall::bind(StatementRep* scope, TopItem* owner, ModuleRep* module, bool inFunction)
{
    if (expansionState_ == 0) expansionState_ = 2;
    recordBinding(scope, owner);
    if (module) moduleCName_ = module->cName();
    callee_ = module ? module->findAnalogFunction(writtenName_) : nullptr;
    if (!callee_)
        raiseCompileError(location(), "Reference to undefined analog function '%s'.", writtenName_);
    int expected = static_cast<int>(callee_->argumentNames().size());
    int received = static_cast<int>(arguments().size());
    if (expected != received)
        raiseCompileError(location(), "Function '%s' expected %d arguments; received %d.",
            writtenName_, expected, received);
    if (!callee_->isCallable() && expansionState_ != 1)
        raiseCompileError(location(),
            "The user-defined function '%s' has output, inout, or array arguments.\n\tCalls to "
            "such functions are not yet supported from all contexts.",
            writtenName_);
    returnsInteger_ = callee_->returnType() == 1;
    // seam: an expanded call binds its replacement, which comes with inline expansion; the
    // arguments are bound as for a plain call until then.
    for (GenericExpr* argument : arguments()) {
        if (inFunction)
            argument->bindInAnalogFunction(scope, owner);
        else
            argument->bindInModule(scope, owner);
    }
    typeCheck();
    callee_->addCallSite(this);
}

void UserFunctionCall::typeCheck()
{
    if (!callee_) return;
    const ExprList& actuals = arguments();
    for (size_t i = 0; i < actuals.size() && i < callee_->argumentNames().size(); ++i) {
        int kind = callee_->argumentKind(i);
        bool wantsString = kind == SymbolStringFunctionArg || kind == SymbolStringParam;
        if (wantsString && !actuals[i]->isStringValued())
            raiseCompileError(actuals[i]->location(),
                "Expected string-valued expression for argument %d in call to '%s'.",
                static_cast<int>(i + 1), writtenName_);
        if (!wantsString && actuals[i]->isStringValued())
            raiseCompileError(actuals[i]->location(),
                "Expected numeric expression for argument %d in call to '%s'.",
                static_cast<int>(i + 1), writtenName_);
    }
}

GenericExpr* UserFunctionCall::clone(const SubstitutionMap& map) const
{
    return new UserFunctionCall(context(), writtenName_, cloneArguments(map), location(), parent());
}

} // namespace VLX
