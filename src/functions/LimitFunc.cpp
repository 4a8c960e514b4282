// $limit: construction checks and copies.
#include "functions/LimitFunc.h"

#include <memory>

#include "ast/expr/BranchValue.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/CompilerError.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

LimitFunc::LimitFunc(ParseContext* context, GenericExpr* access, int kind, const char* limiterName,
    ExprList* extraArguments, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), kind_(kind),
      limiterName_(kind == 0 ? "default" : (limiterName != nullptr ? limiterName : ""))
{
    std::unique_ptr<GenericExpr> ownedAccess(access);
    ExprList* extras = extraArguments;
    auto* branch = dynamic_cast<BranchValue*>(access);
    if (branch == nullptr) {
        deleteExprList(extras);
        raiseCompileError(location, "In '$limit()', the limited quantity must be a branch access.");
    }
    if (kind == 1 && limiterName_.size() < 3) {
        deleteExprList(extras);
        raiseCompileError(location,
            "In '$limit()', invalid limit function name argument (argument 1). Name "
            "has zero length");
    }
    arguments_ = new ExprList {ownedAccess.release()};
    branchValue_ = branch;
    if (extras != nullptr) {
        arguments_->insert(arguments_->end(), extras->begin(), extras->end());
        delete extras;
    }
}

LimitFunc::~LimitFunc()
{
    deleteExprList(arguments_);
}

GenericExpr* LimitFunc::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<ExprList> all(cloneExprList(arguments_, map));
    std::unique_ptr<GenericExpr> access(all->front());
    all->erase(all->begin());
    ExprList* extras = all->empty() ? nullptr : all.release();
    return new LimitFunc(
        context(), access.release(), kind_, limiterName_.c_str(), extras, location(), parent());
}

void LimitFunc::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), "The $limit call may not appear inside paramsets.");
}

void LimitFunc::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), "The $limit call may not appear inside analog functions.");
}

void LimitFunc::bindInModule(StatementRep* scope, TopItem* owner)
{
    // seam: the module's numbered list of $limit calls comes with the call's C text; the
    // descriptor index stays -1 until then.
    recordBinding(scope, owner);
    for (GenericExpr* argument : *arguments_) {
        if (!argument)
            raiseCompileError(location(), "Null arguments are not allowed for '%s'.", "$limit");
        argument->bindInModule(scope, owner);
    }
    if (kind_ != 2) return;
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* name = limiterName_.c_str();
    limiterFunction_ = module ? module->findAnalogFunction(limiterName_) : nullptr;
    if (!limiterFunction_)
        raiseCompileError(location(),
            "In $limit: The user defined analog function limiter '%s' is not an analog function "
            "of this module.",
            name);
    if (limiterFunction_->returnType() == 1)
        raiseCompileError(location(),
            "In $limit: The user defined analog function limiter '%s' must return a real type.",
            name);
    int passed = static_cast<int>(arguments_->size());
    int formals = static_cast<int>(limiterFunction_->argumentNames().size());
    if (formals != passed + 1) {
        if (formals < 2)
            raiseCompileError(location(),
                "In $limit: User defined analog function limiters must have at least two real "
                "arguments.  $limit implicitly provides the current and previous values of the "
                "limit variable as the first and second arguments to the limiter.");
        raiseCompileError(location(),
            "In $limit: The user defined analog function limiter '%s' requires %d argument(s) to "
            "be passed via $limit, %d argument(s) provided. $limit implicitly provides the "
            "current and previous values of the limit variable as the first and second "
            "arguments to the limiter.",
            name, formals - 2, passed - 1);
    }
    for (const std::string& formal : limiterFunction_->argumentNames())
        if (limiterFunction_->getSymbolKind(formal.c_str()) != SymbolRealFunctionArg)
            raiseCompileError(location(),
                "In $limit: All arguments to the user defined analog function limiter '%s' must "
                "be real input arguments. '%s' is not a real input argument.",
                name, formal.c_str());
    moduleCName_ = module->cName();
    limiterFunction_->setLimiterFlag();
}

} // namespace VLX
