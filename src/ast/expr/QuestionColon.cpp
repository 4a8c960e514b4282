// The conditional operator: noise sources of its values, copy, the visitor's entry, and source
// and structure text.
#include "ast/expr/QuestionColon.h"

#include <algorithm>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/SmoothingPolicy.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Answers questions about a conditional by combining the answers of its operands. Whether it is
// static, invariant or a genvar expression depends on all three, while its type, noise sources and
// bias dependence come from the two values alone. Walks and bindings visit the true value, the
// false value and then the condition, and each binding ends with typeCheck(). These follow the
// operand pointers directly, so a node needs all three operands.
QuestionColon::QuestionColon(TreeHost* context, GenericExpr* condition, GenericExpr* trueValue,
    GenericExpr* falseValue, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), condition_(condition), falseValue_(falseValue),
      trueValue_(trueValue)
{
    setKind(ExprKind::Conditional);
    nestOperand(condition_.get());
    nestOperand(trueValue_.get());
    nestOperand(falseValue_.get());
}

// Merges the sources of both values, since either may be the one selected at run time. Sources
// inside the condition are not reported.
NoiseSourceSet QuestionColon::noiseSources() const
{
    NoiseSourceSet sources;
    if (trueValue_) mergeNoiseSources(sources, trueValue_->noiseSources());
    if (falseValue_) mergeNoiseSources(sources, falseValue_->noiseSources());
    return sources;
}

ValueType QuestionColon::valueType() const
{
    // Relies on the order of the ValueType enumerators: the greater one is taken as the type that
    // can hold either value.
    return std::max(trueValue_->valueType(), falseValue_->valueType());
}

double QuestionColon::evaluateConstant() const
{
    // Just the selected value is evaluated. A condition of 0.5 or -1 picks the true value and 0.0
    // the false one; a NaN also picks the true value, because it compares unequal to zero.
    return condition_->evaluateConstant() != 0.0 ? trueValue_->evaluateConstant()
                                                 : falseValue_->evaluateConstant();
}

bool QuestionColon::isStaticUnder(StaticQuery query) const
{
    // The condition counts too: with two static values and a changing condition, the result would
    // still change.
    return condition_->isStaticUnder(query) && trueValue_->isStaticUnder(query) &&
        falseValue_->isStaticUnder(query);
}

bool QuestionColon::isGenvarExpression() const
{
    return condition_->isGenvarExpression() && trueValue_->isGenvarExpression() &&
        falseValue_->isGenvarExpression();
}

bool QuestionColon::isInvariant() const
{
    return condition_->isInvariant() && trueValue_->isInvariant() && falseValue_->isInvariant();
}

bool QuestionColon::isBiasDependent() const
{
    return trueValue_->isBiasDependent() || falseValue_->isBiasDependent();
}

void QuestionColon::applyPostOrder(ExprAction& action)
{
    trueValue_->applyPostOrder(action);
    falseValue_->applyPostOrder(action);
    condition_->applyPostOrder(action);
    // The node comes last, so the action meets it after everything below it has been handled.
    action.apply(*this);
}

void QuestionColon::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // Unlike applyPostOrder(), this tests the node itself before its operands, so an outer
    // conditional is offered to the predicate ahead of those nested in it.
    collectNode(found, predicate);
    trueValue_->collectMatching(found, predicate);
    falseValue_->collectMatching(found, predicate);
    condition_->collectMatching(found, predicate);
}

void QuestionColon::collectWrittenVariables(ExprCollection& written)
{
    trueValue_->collectWrittenVariables(written);
    falseValue_->collectWrittenVariables(written);
    condition_->collectWrittenVariables(written);
}

void QuestionColon::checkStatementContext(StatementRep* statement)
{
    trueValue_->checkStatementContext(statement);
    falseValue_->checkStatementContext(statement);
    condition_->checkStatementContext(statement);
}

void QuestionColon::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    trueValue_->bindInParamset(scope, owner);
    falseValue_->bindInParamset(scope, owner);
    condition_->bindInParamset(scope, owner);
    // Types are checked after all three bindings because an operand may be a call that binding has
    // yet to resolve, and asking such a call for its type raises an error.
    typeCheck();
}

void QuestionColon::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    // Must precede the binding of the condition: the policy is handed the owning pointer itself,
    // and the bind call below works on whatever node that pointer then holds. The paramset binding
    // has no such step.
    applySmoothingPolicy(context(), condition_);
    trueValue_->bindInAnalogFunction(scope, owner);
    falseValue_->bindInAnalogFunction(scope, owner);
    condition_->bindInAnalogFunction(scope, owner);
    typeCheck();
}

void QuestionColon::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    applySmoothingPolicy(context(), condition_);
    trueValue_->bindInModule(scope, owner);
    falseValue_->bindInModule(scope, owner);
    condition_->bindInModule(scope, owner);
    typeCheck();
}

void QuestionColon::typeCheck()
{
    if (condition_->valueType() == ValueString)
        raiseCompileError(condition_->location(), VLX_MSG(ConditionalExpressionOperatorCannot));
    // Both values must be strings or neither. Two different non-string types pass, and valueType()
    // then reports the larger.
    if (trueValue_->isStringValued() != falseValue_->isStringValued())
        raiseCompileError(trueValue_->location(), VLX_MSG(InvalidCombinationStringNonString));
}

GenericExpr* QuestionColon::clone(const SubstitutionMap& map) const
{
    // Each copy is held by a unique_ptr until all three exist, so an exception while copying a
    // later operand frees the earlier ones.
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_.get(), map));
    std::unique_ptr<GenericExpr> trueValue(cloneExprWith(trueValue_.get(), map));
    std::unique_ptr<GenericExpr> falseValue(cloneExprWith(falseValue_.get(), map));
    return new QuestionColon(context(), condition.release(), trueValue.release(),
        falseValue.release(), location(), parent());
}

bool QuestionColon::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

std::string QuestionColon::toSourceText() const
{
    // Every operand gets its own parentheses, so nested operators keep their grouping: a, b and c
    // give "( (a) ? (b) : (c) )".
    return "( (" + condition_->toSourceText() + ") ? (" + trueValue_->toSourceText() + ") : (" +
        falseValue_->toSourceText() + ") )";
}

std::string QuestionColon::toStructureText() const
{
    std::string falseText = falseValue_->toStructureText();
    std::string trueText = trueValue_->toStructureText();
    std::string condition = condition_->toStructureText();
    // Prefix form with the condition first, whatever order the texts were built in: operands
    // printing as a, b and c give "(?: a b c)".
    return "(?: " + condition + " " + trueText + " " + falseText + ")";
}

} // namespace VLX
