// The numbering of the symbols that statements write.
#include "ast/stmt/StmntIndexVisitor.h"

#include "ast/expr/ExprIndexVisitor.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "module/Symbol.h"

namespace VLX {

StmntIndexVisitor::StmntIndexVisitor(ModuleRep* module, ExprIndexVisitor* expressionVisitor)
    : StatementVisitor(module, expressionVisitor), indices_(expressionVisitor)
{
}

void StmntIndexVisitor::number(Symbol* symbol)
{
    if (symbol == nullptr || indices_ == nullptr) return;
    unsigned long long counter = indices_->runningCounter();
    symbol->assignIndex(counter);
    indices_->runningCounter() = counter;
}

bool StmntIndexVisitor::visitEventBlock(EventBlockStmnt& statement)
{
    // What runs in the initial step only is not part of the numbered evaluation.
    if (statement.inInitialStep()) return true;
    return StatementVisitor::visitEventBlock(statement);
}

bool StmntIndexVisitor::enterAssign(StatementRep& statement)
{
    number(static_cast<AssignStmnt&>(statement).targetSymbol());
    return true;
}

} // namespace VLX
