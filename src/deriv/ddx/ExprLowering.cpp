// Lowering of expressions into the ddx engine: operator nodes push one element operation
// over their lowered operands, ?: lowers both branches under its condition, wrappers lower
// what they wrap, and every other node is a leaf that the differentiators know.
//
// The rules are kept here, dispatched on the node's kind, rather than spread over the
// expression classes; a class with a lowering of its own (the function calls) overrides
// toStackValue.
//
// The temporaries an expression declares are here as well: those of a ddx operator are named by
// the differentiators of the chains its operand is differentiated by.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "ast/expr/ddxOp.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "deriv/ddx/ElemOps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/VerilogaItem.h"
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
    switch (kind()) {
    case ExprKind::Binary:
    case ExprKind::Sum:
    case ExprKind::Difference:
    case ExprKind::Product:
    case ExprKind::Quotient:
    case ExprKind::Remainder:
    case ExprKind::Bitwise: {
        auto* binary = static_cast<BinaryOperation*>(this);
        StackValuePtr left = binary->left()->toStackValue(context);
        StackValuePtr right = binary->right()->toStackValue(context);
        // The element operations print the bitwise operators over their operands as they are.
        if (kind() == ExprKind::Bitwise)
            static_cast<BitwiseOperation*>(binary)->rejectRealCOperands(false);
        return context.pushOperation(binary->operatorText(), left, right, binary);
    }
    case ExprKind::Negation: {
        auto* negation = static_cast<UnaryNegation*>(this);
        StackValuePtr zero = explicitInt(0);
        StackValuePtr operand = negation->operand()->toStackValue(context);
        return context.pushOperation("-", zero, operand);
    }
    case ExprKind::LogicalNegation: {
        auto* logical = static_cast<UnaryLogicalNegation*>(this);
        return context.pushOperation("!", logical->operand()->toStackValue(context), nullptr);
    }
    case ExprKind::BitwiseNegation: {
        auto* bitwise = static_cast<UnaryBitwiseNegation*>(this);
        StackValuePtr operand = bitwise->operand()->toStackValue(context);
        bitwise->rejectRealCOperand();
        return context.pushOperation("~", operand, nullptr);
    }
    case ExprKind::Reduction: {
        auto* reduction = static_cast<UnaryReduction*>(this);
        reduction->operand()->toStackValue(context);
        // No reduction has an element operation: "&", "^" and "|" would find the two-operand
        // integer operators, which cannot print over one operand.
        raiseCompileError(reduction->location(), VLX_MSG(DdxOperationNotYet),
            reduction->sourceOperatorText().c_str());
    }
    case ExprKind::Conditional:
        return lowerQuestionColon(*static_cast<QuestionColon*>(this), context);
    case ExprKind::SmoothComparison: {
        auto* smooth = static_cast<SmoothBooleanOperation*>(this);
        GenericExpr* form = smooth->printsSmoothedForm()
            ? smooth->smoothedForm()
            : static_cast<GenericExpr*>(smooth->plainComparison());
        return form->toStackValue(context);
    }
    case ExprKind::Wrapper:
        return static_cast<WrapperExpr*>(this)->wrapped()->toStackValue(context);
    case ExprKind::Proxy: {
        auto* proxy = static_cast<ProxyExpr*>(this);
        if (!proxy->target())
            raiseCompileError(
                location(), VLX_MSG(InternalAskedBeforeBinding), "the target of an access");
        return proxy->target()->toStackValue(context);
    }
    case ExprKind::InlineAssignment:
        raiseCompileError(location(), VLX_MSG(InlineAssignmentsNotSupportedContext));
    case ExprKind::Other:
    case ExprKind::IntegerConstant:
    case ExprKind::RealConstant:
    case ExprKind::StringConstant:
    case ExprKind::LogicConstant:
    case ExprKind::Identifier:
    case ExprKind::BranchAccess:
    case ExprKind::Concatenation:
    case ExprKind::ConnectionTerm:
    case ExprKind::DdxOperator:
    case ExprKind::PortAccess:
    case ExprKind::Limit:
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

void GenericExpr::declareTemporaries(std::vector<std::string>& lines) const
{
    const std::string text = toCText();
    lines.push_back("double " + text + " = 0.0;");
    // A ddx operator also carries one derivative variable per chain of differentiators that
    // the operators around it or its assignment ask for.
    const ddxOp* op = asDdxOperator();
    if (op == nullptr) return;
    DdxChainSet chains;
    collectDerivativeChains(*op, chains);
    for (const DdxChain& chain : chains) {
        if (chain.empty()) continue;
        std::string name = text;
        bool complete = true;
        for (const ddxOp* outer : chain) {
            const std::string* quantity = outer ? outer->differentiatorName() : nullptr;
            if (quantity == nullptr) {
                complete = false;
                break;
            }
            name += "_d" + *quantity;
        }
        if (complete) lines.push_back("double " + name + " = 0.0;");
    }
}

} // namespace VLX
