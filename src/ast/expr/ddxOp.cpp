// ddx operators: the single-node check, operand walks, copy and the visitor's entry.
#include <algorithm>
#include <cstdint>

#include "ast/expr/ddxOp.h"

#include <set>
#include <string>
#include <vector>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"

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

ddxOp::ddxOp(TreeHost* context, GenericExpr* operand, BranchAccessRef* reference,
    const SourceLocation& location, bool ownsReference, TopItem* owner)
    : GenericValue(context, owner, location), operand_(operand), reference_(reference),
      ownsReference_(ownsReference)
{
    setKind(ExprKind::DdxOperator);
    if (reference_ && reference_->second) {
        if (ownsReference_) delete reference_;
        reference_ = nullptr;
        raiseCompileError(location, VLX_MSG(SecondArgumentDdxRefer));
    }
}

ddxOp::~ddxOp()
{
    if (ownsReference_) delete reference_;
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

std::vector<DdxChain> collectChainSubsequences(const DdxChain& chain)
{
    // Most requests name one quantity: the chain is its only subsequence.
    if (chain.size() <= 1) return std::vector<DdxChain>(chain.size(), chain);
    // A chain is named by the quantities of its operators; an operator without its
    // differentiator (before the context check) stands for itself.
    auto quantityKey = [](const ddxOp* op) {
        if (const std::string* name = op ? op->differentiatorName() : nullptr) return *name;
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(op));
    };
    // Each distinct name is numbered as it is first met; a subsequence is named by the numbers.
    std::vector<std::string> distinct;
    std::vector<DdxChain> found;
    std::set<std::vector<std::size_t>> named;
    std::vector<std::vector<std::size_t>> keys;
    for (ddxOp* op : chain) {
        const std::string key = quantityKey(op);
        const std::size_t id = std::find(distinct.begin(), distinct.end(), key) - distinct.begin();
        if (id == distinct.size()) distinct.push_back(key);
        // Every subsequence met so far extended by the operator, the operator alone first.
        const std::size_t count = found.size();
        for (std::size_t k = 0; k <= count; ++k) {
            DdxChain extended = k == 0 ? DdxChain() : found[k - 1];
            std::vector<std::size_t> names = k == 0 ? std::vector<std::size_t>() : keys[k - 1];
            extended.push_back(op);
            names.push_back(id);
            if (!named.insert(names).second) continue;
            found.push_back(std::move(extended));
            keys.push_back(std::move(names));
        }
    }
    return found;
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
