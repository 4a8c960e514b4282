// Unary operators: operand walks, C text and copies through the class constructors.
#include "ast/expr/UnaryOperation.h"

#include "ast/expr/ExprAction.h"
#include "driver/CompilerError.h"

namespace VLX {

UnaryOperation::UnaryOperation(ParseContext* context, GenericExpr* operand, const char* cOperator,
                               const char* sourceOperator, const SourceLocation& location,
                               TopItem* owner)
    : GenericExpr(context, owner, location),
      operand_(operand),
      cOperator_(cOperator ? cOperator : ""),
      sourceOperator_(sourceOperator ? sourceOperator : "") {}

void UnaryOperation::applyPostOrder(ExprAction& action) {
    operand_->applyPostOrder(action);
    action.apply(*this);
}

std::string UnaryOperation::toCText() const {
    if (cOperator_ == "NA")
        raiseCompileError(operand_->location(),
                          "Reduction operator '%s' is not supported in the analog block.",
                          sourceOperator_.c_str());
    return "(" + cOperator_ + operand_->toCText() + ")";
}

GenericExpr* UnaryNegation::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryNegation(context(), copy.release(), location(), parent());
}

GenericExpr* UnaryLogicalNegation::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryLogicalNegation(context(), copy.release(), location(), parent());
}

GenericExpr* UnaryBitwiseNegation::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryBitwiseNegation(context(), copy.release(), location(), parent());
}

GenericExpr* UnaryReduction::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> copy(cloneExprWith(operand(), map));
    return new UnaryReduction(context(), copy.release(), sourceOperatorText().c_str(), location(),
                              parent());
}

}  // namespace VLX
