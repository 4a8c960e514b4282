// The symbol-numbering visitor: potential accesses number their nodes, other accesses their
// branch, identifiers their symbol; a numbered symbol keeps its number. Nodes and branches are
// numbered through the module's symbols of their names.
#include "module/ExprIndexVisitor.h"

#include "ast/expr/BranchValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

bool ExprIndexVisitor::enterBranchAccess(GenericExpr& node)
{
    auto* access = exprAs<BranchValue>(&node);
    Branch* branch = access ? access->branch() : nullptr;
    if (!branch) return true;
    if (access->accessKind() == 1) {
        numberSymbol(branch->firstNode());
        if (!branch->secondNode().empty()) numberSymbol(branch->secondNode());
    } else {
        numberSymbol(branch->name());
    }
    return true;
}

bool ExprIndexVisitor::enterIdentifier(GenericExpr& node)
{
    auto* identifier = exprAs<SymbolicIdentifier>(&node);
    if (identifier && identifier->symbol()) {
        unsigned long long counter = counter_;
        identifier->symbol()->assignIndex(counter);
        counter_ = counter;
    }
    return true;
}

void ExprIndexVisitor::numberSymbol(const std::string& name)
{
    if (!module_) return;
    unsigned long long counter = counter_;
    if (Symbol* symbol = module_->findSymbol(name)) symbol->assignIndex(counter);
    counter_ = counter;
}

} // namespace VLX
