// The paramset assignment statement.
#include "ast/stmt/ParamsetAssignStmnt.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "driver/MessageCatalogue.h"

namespace VLX {

ParamsetAssignStmnt::ParamsetAssignStmnt(
    TreeHost* context, const char* name, GenericExpr* value, const SourceLocation& location)
    : StatementRep(context, location, 0), name_(name), value_(value)
{
    setStatementKind(StmtKind::ParamsetAssignment);
}

ParamsetAssignStmnt::~ParamsetAssignStmnt()
{
    delete value_;
}

void ParamsetAssignStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ParamsetAssignmentStatementsNot));
}

void ParamsetAssignStmnt::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ParamsetAssignmentStatementsNotAllowed));
}

} // namespace VLX
