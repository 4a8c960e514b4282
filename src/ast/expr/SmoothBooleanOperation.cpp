// Smoothed comparisons: the plain comparison, the smoothed form, the copy, the visitor's entry,
// and source and structure text.
#include "ast/expr/SmoothBooleanOperation.h"

#include <cstring>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/ExprPredicates.h"
#include "driver/CompilerError.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "driver/MessageCatalogue.h"

namespace VLX {

namespace {

const char* const kSmoothConstant = "VLX_KSMOOTH";

} // namespace

GenericExpr* makeComparisonDifference(TreeHost* context, const char* operatorText,
    GenericExpr* left, GenericExpr* right, const SourceLocation& location, TopItem* owner)
{
    bool greater = operatorText &&
        (std::strcmp(operatorText, ">") == 0 || std::strcmp(operatorText, ">=") == 0);
    if (greater) return new SubtractExpr(context, left, right, location, owner);
    return new SubtractExpr(context, right, left, location, owner);
}

GenericExpr* makeSmoothStep(
    TreeHost* context, GenericExpr* difference, const SourceLocation& location, TopItem* owner)
{
    std::unique_ptr<GenericExpr> d(difference);
    std::unique_ptr<GenericExpr> product(
        new MultExpr(context, new TextualSymbol(context, kSmoothConstant, location, owner),
            d.release(), location, owner));
    std::unique_ptr<GenericExpr> tanh(makeTanhCall(context, product.release(), location, owner));
    std::unique_ptr<GenericExpr> sum(new AddExpr(
        context, new RealConst(context, "1.0", location, owner), tanh.release(), location, owner));
    return new MultExpr(
        context, new RealConst(context, "0.5", location, owner), sum.release(), location, owner);
}

SmoothBooleanOperation::SmoothBooleanOperation(TreeHost* context, GenericExpr* left,
    const char* operatorText, GenericExpr* right, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), left_(left), right_(right), operator_(operatorText)
{
    setKind(ExprKind::SmoothComparison);
    std::unique_ptr<GenericExpr> plainLeft(cloneExpr(left_.get()));
    std::unique_ptr<GenericExpr> plainRight(cloneExpr(right_.get()));
    plain_.reset(new BooleanOperation(
        context, plainLeft.release(), operator_, plainRight.release(), location, owner));
    if (left_->isNumericLiteral() && right_->isNumericLiteral()) return;

    std::unique_ptr<GenericExpr> a(cloneExpr(left_.get()));
    std::unique_ptr<GenericExpr> b(cloneExpr(right_.get()));
    std::unique_ptr<GenericExpr> step(makeSmoothStep(context,
        makeComparisonDifference(context, operator_, a.release(), b.release(), location, owner),
        location, owner));
    std::unique_ptr<GenericExpr> guard(
        new BooleanOperation(context, new TextualSymbol(context, kSmoothConstant, location, owner),
            ">", new RealConst(context, "0", location, owner), location, owner));
    std::unique_ptr<GenericExpr> fallback(cloneExpr(plain_.get()));
    smoothed_.reset(new QuestionColon(
        context, guard.release(), step.release(), fallback.release(), location, owner));
}

SmoothBooleanOperation::~SmoothBooleanOperation() = default;

ValueType SmoothBooleanOperation::valueType() const
{
    return (plainFlag_ || !smoothed_) ? ValueBoolean : ValueReal;
}

double SmoothBooleanOperation::evaluateConstant() const
{
    return plain_->evaluateConstant();
}

bool SmoothBooleanOperation::isBiasDependent() const
{
    if (!smoothed_ || plainFlag_) return false;
    if (!left_->isBiasDependent() && !right_->isBiasDependent()) return false;
    return smoothed_->isBiasDependent();
}

bool SmoothBooleanOperation::isBiasIndependentGiven(const FlowContext& flow) const
{
    if (smoothed_ && !plainFlag_ && (left_->isBiasDependent() || right_->isBiasDependent()))
        return smoothed_->isBiasIndependentGiven(flow);
    return left_->isBiasIndependentGiven(flow) && right_->isBiasIndependentGiven(flow);
}

void SmoothBooleanOperation::applyPostOrder(ExprAction& action)
{
    left_->applyPostOrder(action);
    right_->applyPostOrder(action);
    plain_->applyPostOrder(action);
    if (smoothed_) smoothed_->applyPostOrder(action);
    action.apply(*this);
}

void SmoothBooleanOperation::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    left_->collectMatching(found, predicate);
    right_->collectMatching(found, predicate);
    plain_->collectMatching(found, predicate);
    if (smoothed_) smoothed_->collectMatching(found, predicate);
}

void SmoothBooleanOperation::collectWrittenVariables(ExprCollection& written)
{
    left_->collectWrittenVariables(written);
    right_->collectWrittenVariables(written);
    plain_->collectWrittenVariables(written);
    if (smoothed_) smoothed_->collectWrittenVariables(written);
}

void SmoothBooleanOperation::checkStatementContext(StatementRep* statement)
{
    left_->checkStatementContext(statement);
    right_->checkStatementContext(statement);
    plain_->checkStatementContext(statement);
    if (smoothed_) smoothed_->checkStatementContext(statement);
}

template <typename Bind>
void SmoothBooleanOperation::bindParts(StatementRep* scope, TopItem* owner, Bind bind)
{
    recordBinding(scope, owner);
    bind(*left_);
    bind(*right_);
    bind(*plain_);
    if (left_->isStringValued() || right_->isStringValued())
        smoothed_.reset();
    else if (smoothed_)
        bind(*smoothed_);
    typeCheck();
}

void SmoothBooleanOperation::bindInParamset(StatementRep* scope, TopItem* owner)
{
    bindParts(scope, owner, [&](GenericExpr& e) { e.bindInParamset(scope, owner); });
}

void SmoothBooleanOperation::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    bindParts(scope, owner, [&](GenericExpr& e) { e.bindInAnalogFunction(scope, owner); });
}

void SmoothBooleanOperation::bindInModule(StatementRep* scope, TopItem* owner)
{
    bindParts(scope, owner, [&](GenericExpr& e) { e.bindInModule(scope, owner); });
}

void SmoothBooleanOperation::typeCheck()
{
    int strings = left_->isStringValued() + right_->isStringValued();
    if (strings == 1)
        raiseCompileError(left_->location(), VLX_MSG(IncompatibleTypesBinaryOperation), operator_);
    if (strings == 2 && !isRelationalOperator(operator_))
        raiseCompileError(left_->location(), VLX_MSG(OperationNotSupportedString), operator_);
}

GenericExpr* SmoothBooleanOperation::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> left(cloneExprWith(left_.get(), map));
    std::unique_ptr<GenericExpr> right(cloneExprWith(right_.get(), map));
    // The constructor copies its operands again for the plain and smoothed forms; if that
    // raises, the partly built node releases the operands it took.
    GenericExpr* l = left.release();
    GenericExpr* r = right.release();
    return new SmoothBooleanOperation(context(), l, operator_, r, location(), parent());
}

bool SmoothBooleanOperation::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

std::string SmoothBooleanOperation::toSourceText() const
{
    if (printsSmoothedForm()) return smoothed_->toSourceText();
    return plain_->toSourceText();
}

bool SmoothBooleanOperation::printsSmoothedForm() const
{
    if (!smoothed_ || plainFlag_) return false;
    return left_->isBiasDependent() || right_->isBiasDependent();
}

std::string SmoothBooleanOperation::toStructureText() const
{
    if (printsSmoothedForm()) return smoothed_->toStructureText();
    return plain_->toStructureText();
}

} // namespace VLX
