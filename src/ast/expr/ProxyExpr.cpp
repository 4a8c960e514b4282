// Proxy nodes: forwarding to the resolved target and the copy of an unresolved call.
#include "ast/expr/ProxyExpr.h"

namespace VLX {

GenericExpr& ProxyExpr::resolved(const char* operation) const {
    // seam: resolution into a net access or a user function call comes with binding.
    if (!target_) notYetBuilt(operation);
    return *target_;
}

void ProxyExpr::registerDependencies() { resolved("registerDependencies").registerDependencies(); }

void ProxyExpr::checkStatementContext(StatementRep* statement) {
    resolved("checkStatementContext").checkStatementContext(statement);
}

NoiseSourceSet ProxyExpr::noiseSources() const {
    return target_ ? target_->noiseSources() : NoiseSourceSet();
}

VarDepState* ProxyExpr::dataFlowState() const {
    return target_ ? target_->dataFlowState() : GenericExpr::dataFlowState();
}

void ProxyExpr::collectWrittenVariables(ExprCollection& written) {
    resolved("collectWrittenVariables").collectWrittenVariables(written);
}

void ProxyExpr::typeCheck() { resolved("typeCheck").typeCheck(); }

AccessOrUserFuncCall::AccessOrUserFuncCall(ParseContext* context, const char* name,
                                           ExprList* arguments, const SourceLocation& location,
                                           TopItem* owner)
    : ProxyExpr(context, owner, location), name_(name), arguments_(arguments) {}

AccessOrUserFuncCall::~AccessOrUserFuncCall() { deleteExprList(arguments_); }

GenericExpr* AccessOrUserFuncCall::clone(const SubstitutionMap& map) const {
    std::unique_ptr<ExprList> arguments(cloneExprList(arguments_, map));
    ExprList* list = arguments.release();
    return new AccessOrUserFuncCall(context(), name_, list, location(), parent());
}

}  // namespace VLX
