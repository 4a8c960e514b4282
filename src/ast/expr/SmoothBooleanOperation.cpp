// Smoothed comparisons: the difference the smoothed form steps over, the visitor's entry, and
// source and structure text; the node's forms are built with the tanh call that makes them
// (functions/SmoothedComparison.cpp).
#include "ast/expr/SmoothBooleanOperation.h"

#include <cstring>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/ExprPredicates.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Answers for a comparison that lives in up to four subtrees: the two operands, a plain comparison
// and an optional smoothed form, the last two built on copies of the operands. Tree walks and
// binding must therefore visit all the subtrees, not just the operands. The plain flag, the
// presence of the smoothed form and the bias dependence of the operands decide which form is
// printed. Binding can drop the smoothed form, so each use of it is guarded by a null test, while
// the other three are dereferenced directly.
GenericExpr* makeComparisonDifference(TreeHost* context, const char* operatorText,
    GenericExpr* left, GenericExpr* right, const SourceLocation& location, TopItem* owner)
{
    // A null operator text takes the right - left order. With left 3 and right 1, ">" gives 2 and
    // "<" gives -2, so a positive difference means that the comparison holds.
    bool greater = operatorText &&
        (std::strcmp(operatorText, ">") == 0 || std::strcmp(operatorText, ">=") == 0);
    if (greater) return new SubtractExpr(context, left, right, location, owner);
    return new SubtractExpr(context, right, left, location, owner);
}

// Defined here because the header only forward-declares BooleanOperation, and unique_ptr needs the
// complete type to delete it.
SmoothBooleanOperation::~SmoothBooleanOperation() = default;

ValueType SmoothBooleanOperation::valueType() const
{
    // The type can change during the node's life: setPlain, or binding that drops the smoothed
    // form, turns a real node into a boolean one.
    return (plainFlag_ || !smoothed_) ? ValueBoolean : ValueReal;
}

double SmoothBooleanOperation::evaluateConstant() const
{
    // The smoothed form is not consulted, even when valueType answers real.
    return plain_->evaluateConstant();
}

bool SmoothBooleanOperation::isBiasDependent() const
{
    if (!smoothed_ || plainFlag_) return false;
    // The smoothed form is asked only when an operand depends on bias; otherwise the answer is
    // false without it.
    if (!left_->isBiasDependent() && !right_->isBiasDependent()) return false;
    return smoothed_->isBiasDependent();
}

bool SmoothBooleanOperation::isBiasIndependentGiven(const FlowContext& flow) const
{
    // Only when the smoothed form is in force does it decide; in the other cases both operands
    // must be independent under the flow.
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
    // The node comes last, after its subtrees, so the action finds nested comparisons already
    // handled when it reaches this one.
    action.apply(*this);
}

void SmoothBooleanOperation::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The node is offered before its subtrees. An operand that matches can match again as a
    // separate node in the plain and smoothed forms, which hold copies.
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
    // This test has to follow the binding of the operands: an identifier takes its type from the
    // symbol kind, which binding sets. Strings have no smoothed form, so it is deleted before it
    // would be bound.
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
    // Counts the string operands: 1 is a mix of string and non-string and is an error for any
    // operator, 2 is accepted for relational operators only, and 0 passes.
    int strings = left_->isStringValued() + right_->isStringValued();
    if (strings == 1)
        raiseCompileError(left_->location(), VLX_MSG(IncompatibleTypesBinaryOperation), operator_);
    if (strings == 2 && !isRelationalOperator(operator_))
        raiseCompileError(left_->location(), VLX_MSG(OperationNotSupportedString), operator_);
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
    // Shares its tests with isBiasDependent but does not ask the smoothed form itself, so the two
    // answers can differ.
    if (!smoothed_ || plainFlag_) return false;
    return left_->isBiasDependent() || right_->isBiasDependent();
}

std::string SmoothBooleanOperation::toStructureText() const
{
    if (printsSmoothedForm()) return smoothed_->toStructureText();
    return plain_->toStructureText();
}

} // namespace VLX
