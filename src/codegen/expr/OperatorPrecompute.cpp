// The pre-evaluation code of the analog and ddx operators inside an expression.
#include "codegen/expr/OperatorPrecompute.h"

#include <memory>
#include <set>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/ddxOp.h"
#include "codegen/CWriter.h"
#include "codegen/expr/CodeValue.h"
#include "functions/AnalogOperator.h"

namespace VLX {

namespace {

bool isAnalogOperator(const GenericExpr& node)
{
    return node.asAnalogOperator() != nullptr;
}

bool isDdxOperator(const GenericExpr& node)
{
    return node.asDdxOperator() != nullptr;
}

// The nodes of the expression that the filter takes, each once, in creation order: every node
// after the nodes inside its operands, operands from left to right.
ExprCollection collectInCreationOrder(GenericExpr& expression, bool (*take)(const GenericExpr&))
{
    auto predicate = [take](const GenericExpr& node, const ExprCollection&) {
        return take(node);
    };
    ExprCollection preOrder;
    expression.collectMatching(preOrder, predicate);
    // The taken nodes inside each taken node.
    std::vector<std::set<const GenericExpr*>> inside(preOrder.size());
    for (size_t i = 0; i < preOrder.size(); ++i) {
        ExprCollection below;
        preOrder[i]->collectMatching(below, predicate);
        for (const GenericExpr* node : below)
            if (node != preOrder[i]) inside[i].insert(node);
    }
    ExprCollection ordered;
    std::vector<size_t> open;
    for (size_t i = 0; i < preOrder.size(); ++i) {
        while (!open.empty() && inside[open.back()].count(preOrder[i]) == 0) {
            ordered.push_back(preOrder[open.back()]);
            open.pop_back();
        }
        open.push_back(i);
    }
    while (!open.empty()) {
        ordered.push_back(preOrder[open.back()]);
        open.pop_back();
    }
    return ordered;
}

bool isAnalogOrDdxOperator(const GenericExpr& node)
{
    return isAnalogOperator(node) || isDdxOperator(node);
}

// The analog operators of the expression that no other analog operator of it holds, in source
// order.
ExprCollection outermostAnalogOperators(GenericExpr& expression)
{
    auto predicate = [](const GenericExpr& node, const ExprCollection&) {
        return isAnalogOperator(node);
    };
    ExprCollection found;
    expression.collectMatching(found, predicate);
    std::set<const GenericExpr*> inside;
    for (GenericExpr* node : found) {
        ExprCollection below;
        node->collectMatching(below, predicate);
        for (const GenericExpr* nested : below)
            if (nested != node) inside.insert(nested);
    }
    ExprCollection outermost;
    std::set<const GenericExpr*> taken;
    for (GenericExpr* node : found)
        if (inside.count(node) == 0 && taken.insert(node).second) outermost.push_back(node);
    return outermost;
}

// The analog operators inside the operands of the ddx operators of the expression.
std::set<const GenericExpr*> analogOperatorsUnderDdx(GenericExpr& expression)
{
    ExprCollection operators;
    expression.collectMatching(operators, [](const GenericExpr& node, const ExprCollection&) {
        return isDdxOperator(node);
    });
    std::set<const GenericExpr*> under;
    for (GenericExpr* node : operators)
        if (GenericExpr* operand = static_cast<ddxOp*>(node)->operand()) {
            ExprCollection found;
            operand->collectMatching(found, [](const GenericExpr& inner, const ExprCollection&) {
                return isAnalogOperator(inner);
            });
            under.insert(found.begin(), found.end());
        }
    return under;
}

} // namespace

ExprCollection outermostOperatorsInOperand(ddxOp& node)
{
    GenericExpr* operand = node.operand();
    return operand ? outermostAnalogOperators(*operand) : ExprCollection();
}

std::string collectOperatorPreCode(GenericExpr& expression)
{
    std::string code;
    // An operator inside a ddx operand is set up by the code of its ddx operator.
    const std::set<const GenericExpr*> underDdx = analogOperatorsUnderDdx(expression);
    for (GenericExpr* node : collectInCreationOrder(expression, isAnalogOrDdxOperator))
        if (underDdx.count(node) == 0) std::unique_ptr<CodeValue>(node->generateCode(code, 0));
    return code;
}

bool holdsOperator(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found,
        [](const GenericExpr& node, const ExprCollection&) { return isAnalogOrDdxOperator(node); });
    return !found.empty();
}

std::string operatorPrecomputeText(GenericExpr* expression)
{
    if (!expression) return std::string();
    GenericExpr& root = *expression;
    // In creation order, so that an operator reads the values of the operators inside it: the
    // argument of ddt(ddx(...)) is the ddx value, and ddx(ddt(...)) reads the ddt state.
    std::string text;
    CWriter out(text);
    for (GenericExpr* node : collectInCreationOrder(root, isAnalogOrDdxOperator)) {
        if (isDdxOperator(*node)) {
            auto* op = static_cast<ddxOp*>(node);
            // A nested operator's code comes with the operator that encloses it.
            if (op->enclosingDdx() == nullptr) ddxOp::expandOperands(*op, text, false);
            continue;
        }
        out.put({static_cast<AnalogOperator*>(node)->emitSetArg()});
    }
    return text;
}

std::string ddxRecomputeText(GenericExpr* expression, bool withDerivatives)
{
    if (!expression) return std::string();
    std::string text;
    CWriter out(text);
    for (GenericExpr* node : collectInCreationOrder(*expression, isDdxOperator)) {
        auto* op = static_cast<ddxOp*>(node);
        if (op->enclosingDdx() != nullptr) continue;
        if (withDerivatives)
            out.put({op->loadBlocks()});
        else
            ddxOp::expandOperands(*op, text, false);
    }
    return text;
}

std::string operatorLoadPrecomputeText(GenericExpr* expression)
{
    if (!expression) return std::string();
    // The ddx values first, since an operator's argument may read one; an operator's code with
    // derivatives sets up the operators of its arguments before it.
    std::string text = ddxRecomputeText(expression, false);
    for (GenericExpr* node : outermostAnalogOperators(*expression))
        std::unique_ptr<CodeValue>(node->generateCode(text, 0));
    return text;
}

} // namespace VLX
