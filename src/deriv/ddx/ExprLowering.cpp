// Lowering of expressions into the ddx engine: operator nodes push one element operation
// over their lowered operands, ?: lowers both branches under its condition, wrappers lower
// what they wrap, and every other node is a leaf that the differentiators know.
//
// The rules are kept here, dispatched on the node's class, rather than spread over the
// expression classes; a class with a lowering of its own (the function calls) overrides
// toStackValue.
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "deriv/ddx/ElemOps.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/VerilogaItem.h"
#include "functions/AnalogOperator.h"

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

// What the lowering does with a node, by the node's class.
enum class LoweringKind : unsigned char {
    Binary,
    BitwiseBinary,
    Negation,
    LogicalNegation,
    BitwiseNegation,
    Reduction,
    Choice,
    Smooth,
    Wrapper,
    Proxy,
    InlineAssignment,
    Leaf
};

LoweringKind classifyForLowering(GenericExpr& node)
{
    if (auto* binary = dynamic_cast<BinaryOperation*>(&node))
        return dynamic_cast<BitwiseOperation*>(binary) ? LoweringKind::BitwiseBinary
                                                       : LoweringKind::Binary;
    if (dynamic_cast<UnaryNegation*>(&node)) return LoweringKind::Negation;
    if (dynamic_cast<UnaryLogicalNegation*>(&node)) return LoweringKind::LogicalNegation;
    if (dynamic_cast<UnaryBitwiseNegation*>(&node)) return LoweringKind::BitwiseNegation;
    if (dynamic_cast<UnaryReduction*>(&node)) return LoweringKind::Reduction;
    if (dynamic_cast<QuestionColon*>(&node)) return LoweringKind::Choice;
    if (dynamic_cast<SmoothBooleanOperation*>(&node)) return LoweringKind::Smooth;
    if (dynamic_cast<WrapperExpr*>(&node)) return LoweringKind::Wrapper;
    if (dynamic_cast<ProxyExpr*>(&node)) return LoweringKind::Proxy;
    if (dynamic_cast<InlineAssn*>(&node)) return LoweringKind::InlineAssignment;
    return LoweringKind::Leaf;
}

// The kind depends on the node's class alone, so each class is classified once: the chain of
// casts that fail for most nodes is walked once per class, not once per node.
LoweringKind loweringKind(GenericExpr& node)
{
    thread_local std::vector<std::pair<const std::type_info*, LoweringKind>> known;
    const std::type_info& type = typeid(node);
    for (const auto& entry : known)
        if (*entry.first == type) return entry.second;
    LoweringKind kind = classifyForLowering(node);
    known.emplace_back(&type, kind);
    return kind;
}

// Whether the engine takes the expression apart, tried in a context of its own: the operand of
// an operator that passes its derivatives is taken along only then, else the operator's value
// stays a leaf.
bool lowers(GenericExpr& expression)
{
    try {
        DdxContext trial(expression);
        return true;
    } catch (const CompilerError&) {
        return false;
    }
}

} // namespace

StackValuePtr GenericExpr::toStackValue(DdxContext& context)
{
    // The references to variables, parameters and branches, most of the leaves, are none of
    // the classes below.
    if (asIdentifier() || isBranchAccess())
        return std::make_shared<GenericStackValue>(*this, &context.leafCache());
    const LoweringKind kind = loweringKind(*this);
    switch (kind) {
    case LoweringKind::Binary:
    case LoweringKind::BitwiseBinary: {
        auto* binary = static_cast<BinaryOperation*>(this);
        StackValuePtr left = binary->left()->toStackValue(context);
        StackValuePtr right = binary->right()->toStackValue(context);
        // The element operations print the bitwise operators over their operands as they are.
        if (kind == LoweringKind::BitwiseBinary)
            static_cast<BitwiseOperation*>(binary)->rejectRealCOperands(false);
        return context.pushOperation(binary->operatorText(), left, right, binary);
    }
    case LoweringKind::Negation: {
        auto* negation = static_cast<UnaryNegation*>(this);
        StackValuePtr zero = explicitInt(0);
        StackValuePtr operand = negation->operand()->toStackValue(context);
        return context.pushOperation("-", zero, operand);
    }
    case LoweringKind::LogicalNegation: {
        auto* logical = static_cast<UnaryLogicalNegation*>(this);
        return context.pushOperation("!", logical->operand()->toStackValue(context), nullptr);
    }
    case LoweringKind::BitwiseNegation: {
        auto* bitwise = static_cast<UnaryBitwiseNegation*>(this);
        StackValuePtr operand = bitwise->operand()->toStackValue(context);
        bitwise->rejectRealCOperand();
        return context.pushOperation("~", operand, nullptr);
    }
    case LoweringKind::Reduction: {
        auto* reduction = static_cast<UnaryReduction*>(this);
        reduction->operand()->toStackValue(context);
        // No reduction has an element operation: "&", "^" and "|" would find the two-operand
        // integer operators, which cannot print over one operand.
        raiseCompileError(reduction->location(), VLX_MSG(DdxOperationNotYet),
            reduction->sourceOperatorText().c_str());
    }
    case LoweringKind::Choice:
        return lowerQuestionColon(*static_cast<QuestionColon*>(this), context);
    case LoweringKind::Smooth: {
        auto* smooth = static_cast<SmoothBooleanOperation*>(this);
        GenericExpr* form = smooth->printsSmoothedForm()
            ? smooth->smoothedForm()
            : static_cast<GenericExpr*>(smooth->plainComparison());
        return form->toStackValue(context);
    }
    case LoweringKind::Wrapper:
        return static_cast<WrapperExpr*>(this)->wrapped()->toStackValue(context);
    case LoweringKind::Proxy: {
        auto* proxy = static_cast<ProxyExpr*>(this);
        if (!proxy->target()) notYetBuilt("toStackValue");
        return proxy->target()->toStackValue(context);
    }
    case LoweringKind::InlineAssignment:
        raiseCompileError(location(), VLX_MSG(InlineAssignmentsNotSupportedContext));
    case LoweringKind::Leaf:
        break;
    }
    auto value = std::make_shared<GenericStackValue>(*this, &context.leafCache());
    // An operator whose value also follows its operand's unknowns takes the operand along.
    if (const AnalogOperator* op = asAnalogOperator()) {
        std::string factor = op->operandDerivativeFactorText();
        if (!factor.empty() && op->operand() && lowers(*op->operand())) {
            StackValuePtr operand = op->operand()->toStackValue(context);
            auto factorValue = std::make_shared<DifferentiableStackValue>(
                std::move(factor), std::set<std::string>(), enclosingModule(op));
            return context.pushMade(std::make_unique<ElemOpPassedDerivatives>(
                std::move(value), std::move(operand), std::move(factorValue)));
        }
    }
    return value;
}

} // namespace VLX
