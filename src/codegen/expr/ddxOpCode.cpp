// Code of ddx operators: the block that computes an operator's value and the derivative
// variables its enclosing operators and assignments need, the blocks of nested operators ahead
// of it, and the operator's code with derivatives.
#include <memory>
#include <utility>
#include <vector>

#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/Differentiator.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Nested operators are bound inside their enclosing one, so the nesting is a tree. At most this
// many operators nest, the outermost one included (it expands at depth 0).
constexpr int kMaxDdxNestingDepth = 50;

[[noreturn]] void notSupportedHere(const ddxOp& node)
{
    raiseCompileError(node.location(), VLX_MSG(DdxOperationsNotYet));
}

} // namespace

std::string ddxOp::toCText() const
{
    return "_ddx_val" + std::to_string(scopeNumber());
}

std::string ddxOp::expandDerivative(bool stateVariables)
{
    if (!branchDiff_) notSupportedHere(*this);
    // The operator's own value comes first, then one derivative variable per chain of the
    // differentiators of the operators around it or of the assignment that asks for them.
    DdxChainSet chains;
    chains.insert(DdxChain());
    collectDerivativeChains(*this, chains);
    std::string text = toCText();
    std::vector<std::pair<std::string, QuantityList>> requests;
    for (const DdxChain& chain : chains) {
        QuantityList quantities {branchDiff_.get()};
        std::string name = text;
        for (const ddxOp* outer : chain) {
            if (!outer || !outer->branchDiff_) notSupportedHere(*this);
            quantities.push_back(outer->branchDiff_.get());
            name += "_d" + outer->branchDiff_->name();
        }
        requests.emplace_back(name, quantities);
    }
    // In the Jacobian form every variable above also gets its derivative by each unknown: the
    // operator's value for its own code with derivatives, the chains for the code of the
    // operators around it, which reads them by these names.
    std::vector<std::unique_ptr<StateVarDiff>> unknowns;
    if (stateVariables) {
        TempNameRegistry* registry = temporaries();
        for (const auto& entry : dependencyLevels())
            unknowns.push_back(std::make_unique<StateVarDiff>(entry.first, entry.first));
        const std::size_t chainCount = requests.size();
        for (std::size_t k = 0; k < chainCount; ++k)
            for (const auto& unknown : unknowns) {
                std::string name = requests[k].first + "_d" + unknown->name();
                if (registry) insertName(registry->declaredNames(), name);
                QuantityList quantities = requests[k].second;
                quantities.push_back(unknown.get());
                requests.emplace_back(name, quantities);
            }
    }
    DdxContext context(*operand_);
    std::vector<std::pair<std::string, StackValuePtr>> values;
    for (const auto& request : requests)
        values.emplace_back(request.first, context.derivative(request.second));
    context.foldZeros();
    std::string block;
    CWriter out(block);
    out.openBrace().put({context.emitDeclarations()});
    for (const auto& value : values) out.line({value.first, " = ", value.second->toCText(), ";"});
    out.close();
    return block;
}

namespace {

void expandWithNested(ddxOp& node, std::string& text, bool stateVariables, int depth)
{
    if (depth >= kMaxDdxNestingDepth)
        raiseCompileError(node.location(), VLX_MSG(DdxRequestExceededMaximum), kMaxDdxNestingDepth);
    if (ModuleRep* module = enclosingModule(&node))
        for (ddxOp* nested : module->nestedDdxScopes(&node))
            if (nested) expandWithNested(*nested, text, stateVariables, depth + 1);
    CWriter(text).put({node.expandDerivative(stateVariables)});
}

} // namespace

std::string& ddxOp::expandOperands(ddxOp& node, std::string& out, bool stateVariables)
{
    expandWithNested(node, out, stateVariables, 0);
    return out;
}

std::string ddxOp::loadBlocks()
{
    bool general = true;
    if (auto* assignment = dynamic_cast<AssignStmnt*>(scope()))
        if (assignment->usageMask2() == 0) general = !assignment->ddxRequests().empty();
    std::string blocks;
    expandOperands(*this, blocks, general);
    return blocks;
}

CodeValue* ddxOp::generateCode(std::string& preCode, unsigned nextTemporary)
{
    // The analog operators the operand holds (those of nested operators with it) are handed
    // their arguments with their derivatives first: the blocks read their values, and their
    // own equations are loaded with those arguments.
    std::string operators;
    if (enclosingDdx() == nullptr)
        for (GenericExpr* node : outermostOperatorsInOperand(*this))
            std::unique_ptr<CodeValue>(node->generateCode(operators, 0));
    preCode = operators + loadBlocks() + preCode;
    std::string text = toCText();
    auto* value = new CodeValue(text, static_cast<int>(nextTemporary));
    TempNameRegistry* registry = temporaries();
    for (const auto& entry : dependencyLevels()) {
        std::string name = text + "_d" + entry.first;
        if (registry) insertName(registry->declaredNames(), name);
        value->setDerivative(entry.first, name);
    }
    return value;
}

} // namespace VLX
