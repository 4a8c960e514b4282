// ddx operators: the single-node check, operand walks and copy.
#include "ast/expr/ddxOp.h"

#include "ast/expr/ExprAction.h"
#include "driver/CompilerError.h"

namespace VLX {

namespace {

std::unique_ptr<NetRef> copyNetRef(const NetRef* net) {
    if (!net) return nullptr;
    return std::make_unique<NetRef>(net->name, cloneExpr(net->index), net->path);
}

}  // namespace

BranchAccessRef* copyBranchAccessRef(const BranchAccessRef& reference) {
    auto copy = std::make_unique<BranchAccessRef>();
    copy->accessName = reference.accessName;
    copy->first = copyNetRef(reference.first.get());
    copy->second = copyNetRef(reference.second.get());
    copy->firstLocation = reference.firstLocation;
    copy->secondLocation = reference.secondLocation;
    return copy.release();
}

ddxOp::ddxOp(ParseContext* context, GenericExpr* operand, BranchAccessRef* reference,
             const SourceLocation& location, bool ownsReference, TopItem* owner)
    : GenericValue(context, owner, location),
      operand_(operand),
      reference_(reference),
      ownsReference_(ownsReference) {
    if (reference_ && reference_->second) {
        if (ownsReference_) delete reference_;
        reference_ = nullptr;
        raiseCompileError(location,
                          "The second argument to ddx must refer to a single state variable.");
    }
}

ddxOp::~ddxOp() {
    if (ownsReference_) delete reference_;
}

void ddxOp::applyPostOrder(ExprAction& action) {
    operand_->applyPostOrder(action);
    action.apply(*this);
}

GenericExpr* ddxOp::clone(const SubstitutionMap& map) const {
    if (!reference_) return nullptr;
    std::unique_ptr<GenericExpr> operand(cloneExprWith(operand_.get(), map));
    // The copy owns its own reference, so that it never outlives the one it was made from.
    std::unique_ptr<BranchAccessRef> reference(copyBranchAccessRef(*reference_));
    GenericExpr* copiedOperand = operand.release();
    BranchAccessRef* copiedReference = reference.release();
    return new ddxOp(context(), copiedOperand, copiedReference, location(), true, parent());
}

}  // namespace VLX
