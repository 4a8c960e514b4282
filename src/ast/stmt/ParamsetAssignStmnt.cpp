// The paramset assignment statement.
#include "ast/stmt/ParamsetAssignStmnt.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementDebugText.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

// Holds a parameter name and the value expression assigned to it, a statement that only a paramset
// may contain: the checks for analog functions and modules attach it to its owner and parent, then
// raise an error.
ParamsetAssignStmnt::ParamsetAssignStmnt(
    TreeHost* context, const char* name, GenericExpr* value, const SourceLocation& location)
    : StatementRep(context, location, 0), name_(name), value_(value)
{
    setStatementKind(StmtKind::ParamsetAssignment);
}

ParamsetAssignStmnt::~ParamsetAssignStmnt()
{
    // The statement owns its value expression; the name is only pointed to and is not freed.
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

void ParamsetAssignStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    // The text carries no line end; the caller adds it.
    text += "paramset ";
    name(text, name_);
    text += " = ";
    expression(text, value_);
}

} // namespace VLX
