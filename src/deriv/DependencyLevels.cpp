// The unknowns an expression depends on, each linear (0) or nonlinear (1), for the classes of
// the expression tree; leaves without an unknown and the logical and bitwise operators keep the
// empty answer of the base. Also the operator marking of identifiers.
#include <algorithm>
#include <utility>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ddxOp.h"
#include "deriv/VarDepState.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The entries of `from` join `into` with the higher level of a name both hold. The entries
// `into` lacks move over as they are, without copying their names.
void mergeMoving(DependencyLevelMap& into, DependencyLevelMap& from)
{
    if (into.empty()) {
        into.swap(from);
        return;
    }
    into.merge(from);
    for (const auto& entry : from) {
        int& level = into.find(entry.first)->second;
        level = std::max(level, entry.second);
    }
}

DependencyLevelMap unionOf(const GenericExpr& a, const GenericExpr& b)
{
    DependencyLevelMap map = a.dependencyLevels();
    DependencyLevelMap other = b.dependencyLevels();
    mergeMoving(map, other);
    return map;
}

DependencyLevelMap allNonlinear(DependencyLevelMap a, DependencyLevelMap b)
{
    a.merge(b);
    for (auto& entry : a) entry.second = 1;
    return a;
}

} // namespace

DependencyLevelMap AddExpr::dependencyLevels() const
{
    return unionOf(*left(), *right());
}

DependencyLevelMap SubtractExpr::dependencyLevels() const
{
    return unionOf(*left(), *right());
}

DependencyLevelMap RemainderExpr::dependencyLevels() const
{
    return unionOf(*left(), *right());
}

DependencyLevelMap QuestionColon::dependencyLevels() const
{
    return unionOf(*trueValue_, *falseValue_);
}

void QuestionColon::registerDependencies()
{
    condition_->registerDependencies();
    trueValue_->registerDependencies();
    falseValue_->registerDependencies();
}

DependencyLevelMap MultExpr::dependencyLevels() const
{
    DependencyLevelMap a = left()->dependencyLevels();
    DependencyLevelMap b = right()->dependencyLevels();
    if (a.empty()) return b;
    if (b.empty()) return a;
    return allNonlinear(std::move(a), std::move(b));
}

DependencyLevelMap DivExpr::dependencyLevels() const
{
    DependencyLevelMap a = left()->dependencyLevels();
    DependencyLevelMap b = right()->dependencyLevels();
    if (b.empty()) return a;
    return allNonlinear(std::move(a), std::move(b));
}

DependencyLevelMap UnaryNegation::dependencyLevels() const
{
    return operand()->dependencyLevels();
}

DependencyLevelMap ProxyExpr::dependencyLevels() const
{
    // An unresolved call depends on no unknown.
    return target_ ? target_->dependencyLevels() : DependencyLevelMap();
}

DependencyLevelMap ddxOp::dependencyLevels() const
{
    return operand_->dependencyLevels();
}

DependencyLevelMap SmoothBooleanOperation::dependencyLevels() const
{
    if (printsSmoothedForm()) return smoothedForm()->dependencyLevels();
    return plainComparison()->dependencyLevels();
}

DependencyLevelMap BranchValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || !branch_) return {};
    if (branch_->accessKind(accessName_) == 1) {
        if (branch_->firstNode().empty() && branch_->secondNode().empty()) return {};
        return {
            {module->dependencyVarName(branch_->firstNode().c_str(), branch_->secondNode().c_str()),
                0}};
    }
    if (branch_->name().empty()) return {};
    return {{module->dependencyVarName(branch_->name().c_str()), 0}};
}

DependencyLevelMap PortValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || branchName_.empty()) return {};
    return {{module->dependencyVarName(branchName_.c_str()), 0}};
}

DependencyLevelMap ExternNetValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || (accessKind_ != 1 && accessKind_ != 2)) return {};
    int index =
        module->findNetOomr(path_, index_.get(), parameterNamed_ ? 2 : 1, accessKind_ == 2 ? 1 : 0);
    std::string name = "_netoomr" + std::to_string(index);
    return {{module->dependencyVarName(name.c_str()), 0}};
}

DependencyLevelMap SymbolicIdentifier::dependencyLevels() const
{
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        VarDepState* state = dataFlowState();
        return state && symbol_ ? state->dependenciesOf(symbol_) : DependencyLevelMap();
    }
    // A real argument that some call site passes a solution-dependent value is an unknown of
    // the function's body, linear in itself.
    if (symbolKind_ == 27)
        if (auto* function = dynamic_cast<AnalogFunctionSpec*>(parent()))
            if (function->isBiasDependentArgument(resolvedName_))
                return {{function->argumentUnknown(resolvedName_), 0}};
    return {};
}

void SymbolicIdentifier::registerDependencies()
{
    ModuleRep* module = enclosingModule(this);
    if (!module) return;
    auto mark = [module](const DependencyLevelMap& levels) {
        for (const auto& entry : levels)
            if (isOperatorTempName(entry.first)) module->markOperatorReferenced(entry.first, true);
    };
    // A real variable's unknowns are read in place from its data-flow state.
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        const VarDepState* state = dataFlowState();
        if (state && symbol_) mark(state->dependenciesRef(symbol_));
        return;
    }
    mark(dependencyLevels());
}

} // namespace VLX
