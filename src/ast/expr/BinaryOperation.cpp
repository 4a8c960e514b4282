// Binary operators: fixed answers, operand walks and copies; the rules of later passes raise
// an internal error until they exist.
#include "ast/expr/BinaryOperation.h"

#include "ast/expr/ExprAction.h"

namespace VLX {

BinaryOperation::BinaryOperation(ParseContext* context, GenericExpr* left, GenericExpr* right,
                                 const char* operatorText, const SourceLocation& location,
                                 TopItem* owner)
    : GenericExpr(context, owner, location), left_(left), right_(right), operator_(operatorText) {}

BinaryOperation::OperandCopies BinaryOperation::cloneOperands(const SubstitutionMap& map) const {
    OperandCopies copies;
    copies.first.reset(cloneExprWith(left_.get(), map));
    copies.second.reset(cloneExprWith(right_.get(), map));
    return copies;
}

NoiseSourceSet BinaryOperation::operandNoiseSources() const {
    NoiseSourceSet sources;
    if (left_) mergeNoiseSources(sources, left_->noiseSources());
    if (right_) mergeNoiseSources(sources, right_->noiseSources());
    return sources;
}

bool BinaryOperation::isNumericLiteral() const {
    return left_->isNumericLiteral() && right_->isNumericLiteral();
}
bool BinaryOperation::isStatic() const { return left_->isStatic() && right_->isStatic(); }
bool BinaryOperation::isGenvarExpression() const {
    return left_->isGenvarExpression() && right_->isGenvarExpression();
}
bool BinaryOperation::isInvariant() const {
    return left_->isInvariant() && right_->isInvariant();
}

void BinaryOperation::applyPostOrder(ExprAction& action) {
    left_->applyPostOrder(action);
    right_->applyPostOrder(action);
    action.apply(*this);
}

void BinaryOperation::registerDependencies() {
    left_->registerDependencies();
    right_->registerDependencies();
}

void BinaryOperation::checkStatementContext(StatementRep* statement) {
    left_->checkStatementContext(statement);
    right_->checkStatementContext(statement);
}

bool BinaryOperation::isBiasIndependentGiven(const FlowContext& flow) const {
    return left_->isBiasIndependentGiven(flow) && right_->isBiasIndependentGiven(flow);
}

void BinaryOperation::collectWrittenVariables(ExprCollection& written) {
    left_->collectWrittenVariables(written);
    right_->collectWrittenVariables(written);
}

double AddExpr::evaluateConstant() const {
    return left()->evaluateConstant() + right()->evaluateConstant();
}
// seam: the zero tests of sums and differences come with the predicate rules.
bool AddExpr::isZero() const { notYetBuilt("isZero"); }
bool AddExpr::isZeroAtZeroBias() const {
    return left()->isZeroAtZeroBias() && right()->isZeroAtZeroBias();
}
GenericExpr* AddExpr::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new AddExpr(context(), copies.first.release(), copies.second.release(), location(),
                       parent());
}

double SubtractExpr::evaluateConstant() const {
    return left()->evaluateConstant() - right()->evaluateConstant();
}
bool SubtractExpr::isZero() const { notYetBuilt("isZero"); }
bool SubtractExpr::isZeroAtZeroBias() const {
    return left()->isZeroAtZeroBias() && right()->isZeroAtZeroBias();
}
GenericExpr* SubtractExpr::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new SubtractExpr(context(), copies.first.release(), copies.second.release(),
                            location(), parent());
}

double MultExpr::evaluateConstant() const {
    return left()->evaluateConstant() * right()->evaluateConstant();
}
bool MultExpr::isZero() const { return left()->isZero() || right()->isZero(); }
bool MultExpr::isZeroAtZeroBias() const {
    return left()->isZeroAtZeroBias() || right()->isZeroAtZeroBias();
}
GenericExpr* MultExpr::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new MultExpr(context(), copies.first.release(), copies.second.release(), location(),
                        parent());
}

bool DivExpr::isZero() const { return left()->isZero(); }
// seam: the zero-bias test of a quotient comes with the predicate rules.
bool DivExpr::isZeroAtZeroBias() const { notYetBuilt("isZeroAtZeroBias"); }
GenericExpr* DivExpr::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new DivExpr(context(), copies.first.release(), copies.second.release(), location(),
                       parent());
}

bool RemainderExpr::isZero() const { return left()->isZero(); }
bool RemainderExpr::isZeroAtZeroBias() const { return left()->isZeroAtZeroBias(); }
GenericExpr* RemainderExpr::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new RemainderExpr(context(), copies.first.release(), copies.second.release(),
                             location(), parent());
}

GenericExpr* BooleanOperation::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new BooleanOperation(context(), copies.first.release(), operatorText(),
                                copies.second.release(), location(), parent());
}

GenericExpr* EqualOperation::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new EqualOperation(context(), copies.first.release(), operatorText(),
                              copies.second.release(), location(), parent());
}

GenericExpr* BitwiseOperation::clone(const SubstitutionMap& map) const {
    OperandCopies copies = cloneOperands(map);
    return new BitwiseOperation(context(), negation_, copies.first.release(), operatorText(),
                                copies.second.release(), location(), parent());
}

}  // namespace VLX
