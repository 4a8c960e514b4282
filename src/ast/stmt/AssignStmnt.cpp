// The assignment statement.
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementVisitor.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/ZeroReplacement.h"

namespace VLX {

AssignStmnt::AssignStmnt(TreeHost* context, const char* target, GenericExpr* value,
    ExprList* indices, const SourceLocation& location, int mark)
    : StatementRep(context, location, mark), target_(target),
      value_(replaceZeroByIntegerConst(value)), indices_(indices), path_(nullptr)
{
    setStatementKind(StmtKind::Assignment);
}

AssignStmnt::AssignStmnt(TreeHost* context, NameList* path, GenericExpr* value, ExprList* indices,
    const SourceLocation& location)
    : StatementRep(context, location, 0),
      target_(path != nullptr && !path->empty() ? path->back() : nullptr),
      value_(replaceZeroByIntegerConst(value)), indices_(indices), path_(path)
{
    setStatementKind(StmtKind::Assignment);
}

AssignStmnt::~AssignStmnt()
{
    delete value_;
    deleteExprList(indices_);
}

bool AssignStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterAssign(*this) && visitor.visitAssign(*this);
}

} // namespace VLX
