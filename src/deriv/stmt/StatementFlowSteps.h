// Steps that the data-flow passes of several statement classes share: the dependency states
// a statement clones and joins, the flow class a flow context gives, the variables the calls
// of an expression write and the ddx operands an expression registers.
#pragma once

#include <set>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/StatementRep.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/ScanCall.h"
#include "module/Symbol.h"

namespace VLX {

inline VarDepState* cloneDependencyState(StatementRep& statement, const VarDepState* state)
{
    TopItem* owner = statement.parent();
    VarDepState* copy = owner != nullptr ? owner->cloneVarDepState(state) : nullptr;
    if (copy == nullptr)
        raiseCompileError(statement.location(), VLX_MSG(InternalDependencyStateOutsideModule));
    return copy;
}

inline VarDepState* mergeDependencyStates(
    StatementRep& statement, const VarDepState* first, const VarDepState* second)
{
    return VarDepState::merge(first, second, statement.parent());
}

// The variables the expression's calls write through their arguments (seeds) hold the values
// the calls give them: no unknowns, noise sources or stimuli. A scan target keeps what it
// carried: the scanned value adds nothing, and a failed conversion keeps the value it had. An
// element of an array adds nothing to what the array carries.
inline void defineWrittenVariables(GenericExpr* expression, VarDepState& state, TreeHost* context)
{
    if (expression == nullptr) return;
    ExprCollection written;
    expression->collectWrittenVariables(written);
    if (written.empty()) return;
    const std::set<const GenericExpr*> scanned = scanTargetsIn(*expression);
    for (GenericExpr* node : written) {
        if (scanned.count(node) != 0) continue;
        const SymbolicIdentifier* identifier = node->asIdentifier();
        const Symbol* symbol = identifier != nullptr ? identifier->symbol() : nullptr;
        if (symbol == nullptr || !isTrackedVariableKind(symbol->kind())) continue;
        const SelectList* indices = identifier->indexList();
        if (indices != nullptr && indices->size() != 0) continue;
        VarDepState::Anchor anchor {context, identifier->resolvedName().c_str()};
        state.assign(anchor, symbol, DependencyLevelMap());
        state.setNoiseSources(symbol, NoiseSourceSet());
        state.setAcStimNames(symbol, VarDepState::StimulusNames());
    }
}

inline int flowClassFromContext(const FlowContext& flow)
{
    return flow.isStatic() ? 1 : 2;
}

// A ddx operand reads the values of the analog operators in it, directly or through the
// variables it reads, wherever the ddx stands: those operators are referenced, so that each
// keeps a state of its own whose value the derivative code reads (a ddt is then no charge).
inline void registerDdxOperands(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asDdxOperator() != nullptr;
    });
    for (GenericExpr* node : found)
        if (GenericExpr* operand = static_cast<ddxOp*>(node)->operand())
            operand->registerDependencies();
}

} // namespace VLX
