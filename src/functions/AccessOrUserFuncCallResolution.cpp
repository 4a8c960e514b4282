// How an access-or-call resolves when it is bound or first walked: in a module against the
// module's symbols, into a call of the module's analog function of its name or into a net
// access; in a paramset or an analog function always into a call of an analog function.
#include "ast/expr/AccessExpr.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "functions/UserFunctionCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Turns a name(arguments) node into the expression it stands for, then forwards the binding or
// walk to that target. Each entry point tests target() first, so whichever runs first settles the
// choice and later ones reuse it. In a module the symbols decide between an analog function call
// and a net access, while paramsets and analog functions go straight to the function call.
void AccessOrUserFuncCall::resolveAsUserCall()
{
    ExprList* arguments = arguments_;
    // The list is handed over to the new call, so this node drops its pointer first. The net path
    // in resolve() only reads the list and leaves it here.
    arguments_ = nullptr;
    setTarget(new UserFunctionCall(context(), name_, arguments, location(), parent()));
}

void AccessOrUserFuncCall::resolve(ModuleRep* module)
{
    const char* name = name_ ? name_ : "";
    // Either lookup is enough to choose the function call. With a null module both are skipped and
    // the name is taken as a net access.
    if (module &&
        (module->getSymbolKind(name) == SymbolAnalogFunction || module->findAnalogFunction(name))) {
        resolveAsUserCall();
        return;
    }
    size_t count = arguments_ ? arguments_->size() : 0;
    // V(a) and V(a, b) pass, while V() and V(a, b, c) are refused. The loop below relies on this,
    // because nets has room for two entries.
    if (count != 1 && count != 2)
        raiseCompileError(location(), VLX_MSG(InvalidNetAccessFunction), name);
    NameListFactory newNameList = [this] { return context() ? context()->newNameList() : nullptr; };
    // nets[1] stays null for a single argument. The references are freed on return, so
    // makeAccessExpr gets borrowed pointers.
    std::unique_ptr<NetRef> nets[2];
    for (size_t i = 0; i < count; ++i) {
        GenericExpr* argument = (*arguments_)[i];
        if (auto* identifier = exprAs<SymbolicIdentifier>(argument))
            nets[i].reset(identifier->toNetReference(module));
        else if (auto* text = exprAs<StringConst>(argument))
            nets[i].reset(text->toNetReference(newNameList));
        else
            raiseCompileError(location(), VLX_MSG(InvalidExpressionAccessCall), name);
    }
    setTarget(makeAccessExpr(
        context(), name_, nets[0].get(), nets[1].get(), module, newNameList, location()));
}

void AccessOrUserFuncCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // The cast gives null for an owner that is not a module.
    if (!target()) resolve(dynamic_cast<ModuleRep*>(owner));
    target()->bindInModule(scope, owner);
}

void AccessOrUserFuncCall::applyPostOrder(ExprAction& action)
{
    // A walk may come before any binding, so it resolves too, using the module the action carries.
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

} // namespace VLX
