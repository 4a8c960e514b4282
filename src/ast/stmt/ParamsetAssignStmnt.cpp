// The paramset assignment statement.
#include "ast/stmt/ParamsetAssignStmnt.h"

#include "ast/expr/GenericExpr.h"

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

} // namespace VLX
