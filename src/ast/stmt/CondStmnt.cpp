// The conditional statement.
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

CondStmnt::CondStmnt(TreeHost* context, GenericExpr* condition, StatementRep* thenPart,
    StatementRep* elsePart, const SourceLocation& location)
    : StatementRep(context, location, 0), condition_(condition), then_(thenPart), else_(elsePart)
{
    adopt(then_);
    adopt(else_);
    nestStatement(then_);
    // "else if": the chain goes on.
    if (dynamic_cast<const CondStmnt*>(else_) != nullptr)
        chainStatement(else_);
    else
        nestStatement(else_);
}

std::vector<CondStmnt*> CondStmnt::elseIfChainLongerThan(std::size_t arms)
{
    std::vector<CondStmnt*> chain {this};
    while (auto* next = dynamic_cast<CondStmnt*>(chain.back()->else_)) chain.push_back(next);
    if (chain.size() <= arms) chain.clear();
    return chain;
}

CondStmnt::~CondStmnt()
{
    delete condition_;
    delete then_;
    delete else_;
}

bool CondStmnt::inStaticContext() const
{
    return StatementRep::inStaticContext() && condition_ != nullptr &&
        condition_->isGenvarExpression();
}

bool CondStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterCond(*this) && visitor.visitCond(*this);
}

void CondStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (then_) then_->traverse(action);
    if (else_) else_->traverse(action);
    action(*this, 1);
}

} // namespace VLX
