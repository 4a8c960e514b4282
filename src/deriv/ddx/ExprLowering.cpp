// Lowering of expressions into the ddx engine: operator nodes push one element operation
// over their lowered operands, ?: lowers both branches under its condition, wrappers lower
// what they wrap, and every other node is a leaf that the differentiators know.
//
// The rules are kept here, dispatched on the node's class, rather than spread over the
// expression classes; a class with a lowering of its own (the function calls) overrides
// toStackValue.
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"

namespace VLX {

namespace {

StackValuePtr lowerQuestionColon(const QuestionColon& node, DdxContext& context)
{
    StackValuePtr condition = node.condition()->toStackValue(context);
    context.pushCondition(true, condition);
    StackValuePtr whenTrue = node.trueValue()->toStackValue(context);
    StackValuePtr zero = explicitInt(0);
    if (!whenTrue->isTemporary()) whenTrue = context.pushOperation("+", whenTrue, zero);
    context.popCondition(true, condition);
    context.pushCondition(false, condition);
    StackValuePtr whenFalse = node.falseValue()->toStackValue(context);
    if (!whenFalse->isTemporary()) whenFalse = context.pushOperation("+", whenFalse, zero);
    context.popCondition(false, condition);
    return context.pushOperation("+", whenTrue, whenFalse);
}

} // namespace

StackValuePtr GenericExpr::toStackValue(DdxContext& context)
{
    // The references to variables, parameters and branches, most of the leaves, are none of
    // the classes below.
    if (asIdentifier() || isBranchAccess())
        return std::make_shared<GenericStackValue>(*this, &context.leafCache());
    if (auto* binary = dynamic_cast<BinaryOperation*>(this)) {
        StackValuePtr left = binary->left()->toStackValue(context);
        StackValuePtr right = binary->right()->toStackValue(context);
        // The element operations print the bitwise operators over their operands as they are.
        if (auto* bitwise = dynamic_cast<BitwiseOperation*>(binary))
            bitwise->rejectRealCOperands(false);
        return context.pushOperation(binary->operatorText(), left, right, binary);
    }
    if (auto* negation = dynamic_cast<UnaryNegation*>(this)) {
        StackValuePtr zero = explicitInt(0);
        StackValuePtr operand = negation->operand()->toStackValue(context);
        return context.pushOperation("-", zero, operand);
    }
    if (auto* logical = dynamic_cast<UnaryLogicalNegation*>(this))
        return context.pushOperation("!", logical->operand()->toStackValue(context), nullptr);
    if (auto* bitwise = dynamic_cast<UnaryBitwiseNegation*>(this)) {
        StackValuePtr operand = bitwise->operand()->toStackValue(context);
        bitwise->rejectRealCOperand();
        return context.pushOperation("~", operand, nullptr);
    }
    if (auto* reduction = dynamic_cast<UnaryReduction*>(this)) {
        reduction->operand()->toStackValue(context);
        // No reduction has an element operation: "&", "^" and "|" would find the two-operand
        // integer operators, which cannot print over one operand.
        raiseCompileError(reduction->location(), VLX_MSG(DdxOperationNotYet),
            reduction->sourceOperatorText().c_str());
    }
    if (auto* choice = dynamic_cast<QuestionColon*>(this))
        return lowerQuestionColon(*choice, context);
    if (auto* smooth = dynamic_cast<SmoothBooleanOperation*>(this)) {
        GenericExpr* form = smooth->printsSmoothedForm()
            ? smooth->smoothedForm()
            : static_cast<GenericExpr*>(smooth->plainComparison());
        return form->toStackValue(context);
    }
    if (auto* wrapper = dynamic_cast<WrapperExpr*>(this))
        return wrapper->wrapped()->toStackValue(context);
    if (auto* proxy = dynamic_cast<ProxyExpr*>(this)) {
        if (!proxy->target()) notYetBuilt("toStackValue");
        return proxy->target()->toStackValue(context);
    }
    if (dynamic_cast<InlineAssn*>(this))
        raiseCompileError(location(), VLX_MSG(InlineAssignmentsNotSupportedContext));
    return std::make_shared<GenericStackValue>(*this, &context.leafCache());
}

} // namespace VLX
