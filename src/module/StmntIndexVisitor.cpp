// The numbering of the symbols that statements write: assignment targets, and the module's
// symbol of a contributed branch or of the branch's nodes.
#include "module/StmntIndexVisitor.h"

#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "module/Branch.h"
#include "module/ExprIndexVisitor.h"
#include "module/ModuleRep.h"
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

bool StmntIndexVisitor::enterBranchContrib(StatementRep& statement)
{
    auto& contribution = static_cast<BranchContribStmnt&>(statement);
    Branch* branch = contribution.branch();
    if (branch == nullptr || module() == nullptr) return true;
    if (contribution.accessKind() == 1) {
        number(module()->findSymbol(branch->name()));
    } else if (contribution.accessKind() == 2) {
        if (!branch->firstNode().empty()) number(module()->findSymbol(branch->firstNode()));
        if (!branch->secondNode().empty()) number(module()->findSymbol(branch->secondNode()));
    }
    return true;
}

bool StmntIndexVisitor::enterAssign(StatementRep& statement)
{
    number(static_cast<AssignStmnt&>(statement).targetSymbol());
    return true;
}

} // namespace VLX
