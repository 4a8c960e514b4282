// Proxy nodes: forwarding to the resolved target, the copy of an unresolved call, the visitor's
// entry, and source and structure text.
#include "ast/expr/ProxyExpr.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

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

GenericExpr* AccessOrUserFuncCall::clone(const SubstitutionMap& map) const
{
    if (target()) return target()->clone(map);
    std::unique_ptr<ExprList> arguments(cloneExprList(arguments_, map));
    ExprList* list = arguments.release();
    return new AccessOrUserFuncCall(context(), name_, list, location(), parent());
}

bool AccessOrUserFuncCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

std::string ProxyExpr::toSourceText() const
{
    return resolved("toSourceText").toSourceText();
}

std::string AccessOrUserFuncCall::toSourceText() const
{
    if (target()) return target()->toSourceText();
    if (!arguments_) return std::string();
    std::string text = std::string(name_ ? name_ : "") + "(";
    bool first = true;
    for (const GenericExpr* argument : *arguments_) {
        if (!first) text += " ,";
        first = false;
        if (argument) text += argument->toSourceText();
    }
    return text + ")";
}

std::string ProxyExpr::toStructureText() const
{
    return resolved("toStructureText").toStructureText();
}

} // namespace VLX
