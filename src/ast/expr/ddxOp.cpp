// ddx operators: the single-node check, operand walks, copy and the visitor's entry.
#include "ast/expr/ddxOp.h"

#include <set>
#include <string>
#include <vector>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

namespace {

std::unique_ptr<NetRef> copyNetRef(const NetRef* net)
{
    if (!net) return nullptr;
    return std::make_unique<NetRef>(net->name, cloneExpr(net->index), net->path);
}

} // namespace

BranchAccessRef* copyBranchAccessRef(const BranchAccessRef& reference)
{
    auto copy = std::make_unique<BranchAccessRef>();
    copy->accessName = reference.accessName;
    copy->first = copyNetRef(reference.first.get());
    copy->second = copyNetRef(reference.second.get());
    copy->firstLocation = reference.firstLocation;
    copy->secondLocation = reference.secondLocation;
    return copy.release();
}

namespace {

// The reference of a ddx operator, which names a single node: one that names a second node is
// refused (and deleted when owned). The check runs before the differentiator member is built,
// so that a refused operator has nothing of the differentiation side to delete.
BranchAccessRef* singleNodeReference(
    BranchAccessRef* reference, bool ownsReference, const SourceLocation& location)
{
    if (reference && reference->second) {
        if (ownsReference) delete reference;
        raiseCompileError(location, VLX_MSG(SecondArgumentDdxRefer));
    }
    return reference;
}

} // namespace

ddxOp::ddxOp(TreeHost* context, GenericExpr* operand, BranchAccessRef* reference,
    const SourceLocation& location, bool ownsReference, TopItem* owner)
    : GenericValue(context, owner, location), operand_(operand),
      reference_(singleNodeReference(reference, ownsReference, location)),
      ownsReference_(ownsReference)
{
    setKind(ExprKind::DdxOperator);
}

void ddxOp::applyPostOrder(ExprAction& action)
{
    operand_->applyPostOrder(action);
    action.apply(*this);
}

void ddxOp::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    operand_->collectMatching(found, predicate);
}

void ddxOp::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(AnalogOperatorDdxForbidden));
}

void ddxOp::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(AnalogOperatorDdxForbiddenInside));
}

std::vector<std::vector<ddxOp*>> collectChainPrefixes(const ddxOp& d)
{
    std::vector<std::vector<ddxOp*>> prefixes;
    std::vector<ddxOp*> chain;
    std::set<const ddxOp*> seen {&d};
    for (ddxOp* e = d.enclosingDdx(); e && seen.insert(e).second; e = e->enclosingDdx()) {
        chain.push_back(e);
        prefixes.push_back(chain);
    }
    return prefixes;
}

GenericExpr* ddxOp::clone(const SubstitutionMap& map) const
{
    if (!reference_) return nullptr;
    std::unique_ptr<GenericExpr> operand(cloneExprWith(operand_.get(), map));
    // The copy owns its own reference, so that it never outlives the one it was made from.
    std::unique_ptr<BranchAccessRef> reference(copyBranchAccessRef(*reference_));
    GenericExpr* copiedOperand = operand.release();
    BranchAccessRef* copiedReference = reference.release();
    return new ddxOp(context(), copiedOperand, copiedReference, location(), true, parent());
}

bool ddxOp::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
