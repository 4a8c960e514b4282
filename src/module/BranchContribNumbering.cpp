// The numbering of what a branch contribution writes: the module's symbol of the branch, or of
// the branch's nodes.
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StmntIndexVisitor.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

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

} // namespace VLX
