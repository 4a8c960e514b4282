// Proxy nodes: forwarding to the resolved target and the copy of an unresolved call.
#include "ast/expr/ProxyExpr.h"

#include "ast/expr/AccessExpr.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

GenericExpr& ProxyExpr::resolved(const char* operation) const
{
    // Binding resolves the call into a net access or a user function call before any of these
    // operations is asked; asking earlier is a fault of the caller.
    if (!target_) raiseCompileError(location(), VLX_MSG(InternalCallBindingNotResolved), operation);
    return *target_;
}

void ProxyExpr::registerDependencies()
{
    resolved("registerDependencies").registerDependencies();
}

void ProxyExpr::checkStatementContext(StatementRep* statement)
{
    resolved("checkStatementContext").checkStatementContext(statement);
}

NoiseSourceSet ProxyExpr::noiseSources() const
{
    return target_ ? target_->noiseSources() : NoiseSourceSet();
}

VarDepState* ProxyExpr::dataFlowState() const
{
    return target_ ? target_->dataFlowState() : GenericExpr::dataFlowState();
}

void ProxyExpr::collectWrittenVariables(ExprCollection& written)
{
    resolved("collectWrittenVariables").collectWrittenVariables(written);
}

void ProxyExpr::typeCheck()
{
    resolved("typeCheck").typeCheck();
}

AccessOrUserFuncCall::AccessOrUserFuncCall(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner)
    : ProxyExpr(context, owner, location), name_(name), arguments_(arguments)
{
}

AccessOrUserFuncCall::~AccessOrUserFuncCall()
{
    deleteExprList(arguments_);
}

void AccessOrUserFuncCall::resolve(ModuleRep* module)
{
    const char* name = name_ ? name_ : "";
    if (module &&
        (module->getSymbolKind(name) == SymbolAnalogFunction || module->findAnalogFunction(name))) {
        resolveAsUserCall();
        return;
    }
    size_t count = arguments_ ? arguments_->size() : 0;
    if (count != 1 && count != 2)
        raiseCompileError(location(), VLX_MSG(InvalidNetAccessFunction), name);
    NameListFactory newNameList = [this] { return context() ? context()->newNameList() : nullptr; };
    std::unique_ptr<NetRef> nets[2];
    for (size_t i = 0; i < count; ++i) {
        GenericExpr* argument = (*arguments_)[i];
        if (auto* identifier = dynamic_cast<SymbolicIdentifier*>(argument))
            nets[i].reset(identifier->toNetReference(module));
        else if (auto* text = dynamic_cast<StringConst*>(argument))
            nets[i].reset(text->toNetReference(newNameList));
        else
            raiseCompileError(location(), VLX_MSG(InvalidExpressionAccessCall), name);
    }
    setTarget(makeAccessExpr(
        context(), name_, nets[0].get(), nets[1].get(), module, newNameList, location()));
}

void AccessOrUserFuncCall::applyPostOrder(ExprAction& action)
{
    if (!target()) resolve(action.module());
    target()->applyPostOrder(action);
}

void AccessOrUserFuncCall::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (!target()) resolveAsUserCall();
    target()->bindInParamset(scope, owner);
}

void AccessOrUserFuncCall::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (!target()) resolveAsUserCall();
    target()->bindInAnalogFunction(scope, owner);
}

void AccessOrUserFuncCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (!target()) resolve(dynamic_cast<ModuleRep*>(owner));
    target()->bindInModule(scope, owner);
}

GenericExpr* AccessOrUserFuncCall::clone(const SubstitutionMap& map) const
{
    if (target()) return target()->clone(map);
    std::unique_ptr<ExprList> arguments(cloneExprList(arguments_, map));
    ExprList* list = arguments.release();
    return new AccessOrUserFuncCall(context(), name_, list, location(), parent());
}

} // namespace VLX
