// The symbol-numbering visitor: potential accesses number their nodes, other accesses their
// branch, identifiers their symbol; a numbered symbol keeps its number.
#include "ast/expr/ExprIndexVisitor.h"

#include "ast/expr/BranchValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "module/Branch.h"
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

} // namespace VLX
