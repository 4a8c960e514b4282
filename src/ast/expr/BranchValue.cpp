// Branch accesses: construction and copy (the whole access may be replaced by a map entry) and
// the visitor's entry.
#include "ast/expr/BranchValue.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TopItem.h"
#include "module/Branch.h"

namespace VLX {

// Takes ownership of both index expressions. The access starts unbound: branch_ is null and
// reversed_ is false, so accessKind raises an error until binding has found a branch.
BranchValue::BranchValue(TreeHost* context, const char* accessName, const char* firstName,
    GenericExpr* firstIndex, const char* secondName, GenericExpr* secondIndex,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), accessName_(accessName), firstName_(firstName),
      firstIndex_(firstIndex), secondName_(secondName), secondIndex_(secondIndex)
{
    setKind(ExprKind::BranchAccess);
}

int BranchValue::accessKind() const
{
    // The access kind is the answer of the branch's discipline, known once binding found it.
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    return branch_->accessKind(accessName_);
}

void BranchValue::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbidden));
}

void BranchValue::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbiddenInside));
}

void BranchValue::checkVectorIndex(
    const char* name, GenericExpr* index, StatementRep* scope, TopItem* owner)
{
    // Without an owner the kind is 0, so the name counts as one that takes no index, and any index
    // on it is an error.
    int kind = owner ? owner->getSymbolKind(name) : 0;
    // For these kinds an index is mandatory; for every other kind it is forbidden.
    if (kind == 2 || kind == 7 || kind == 9) {
        if (!index) raiseErrorAtName(context(), name, VLX_MSG(MissingVectorIndex), name);
        // The index is bound first, so that the genvar question is put to a bound expression.
        index->bindInModule(scope, owner);
        if (!index->isGenvarExpression())
            raiseErrorAtName(context(), name, VLX_MSG(VectorAccessIndexGenvar), name);
    } else if (index) {
        raiseErrorAtName(context(), name, VLX_MSG(IllegalAccess), name);
    }
}

void BranchValue::checkVectorIndices(StatementRep* scope, TopItem* owner)
{
    checkVectorIndex(firstName_, firstIndex_.get(), scope, owner);
    // A single-name access such as V(a) has a null second name, which must not reach the symbol
    // lookup.
    if (secondName_) checkVectorIndex(secondName_, secondIndex_.get(), scope, owner);
}

GenericExpr* BranchValue::clone(const SubstitutionMap& map) const
{
    // This one key stands for any branch access, whatever its names or indices. The replacement is
    // copied without the map, so nothing inside it is substituted again.
    auto replacement = map.find(" BranchValue");
    if (replacement != map.end()) return cloneExpr(replacement->second);
    // Holding the first copy in a unique_ptr frees it if copying the second index throws.
    std::unique_ptr<GenericExpr> first(cloneExprWith(firstIndex_.get(), map));
    std::unique_ptr<GenericExpr> second(cloneExprWith(secondIndex_.get(), map));
    return new BranchValue(context(), accessName_, firstName_, first.release(), secondName_,
        second.release(), location(), parent());
}

bool BranchValue::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterBranchAccess);
}

} // namespace VLX
