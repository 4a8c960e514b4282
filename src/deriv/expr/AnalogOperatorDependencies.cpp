// The dependency answers of the analog operators: the unknowns their values and operands depend
// on, the derivative by the operator itself, and the bias-dependence check of the Laplace
// coefficient arrays against the data flow where the operator stands.
#include "functions/AnalogOperator.h"

#include "ast/expr/RealConst.h"
#include "deriv/VarDepState.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "functions/ArrayOrId.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

void AnalogOperator::registerDependencies()
{
    referenced_ = true;
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->registerDependencies();
}

DependencyLevelMap AnalogOperator::dependencyLevels() const
{
    return {{stateName_, 0}};
}

GenericExpr* AnalogOperator::derivative(const GenericExpr* by) const
{
    if (by == this) return new RealConst(context(), "1.0", location(), parent());
    return nullptr;
}

DependencyLevelMap AnalogOperator::operandDependencies() const
{
    GenericExpr* inner = operand();
    return inner != nullptr ? inner->dependencyLevels() : DependencyLevelMap();
}

// ---- idt and idtmod

DependencyLevelMap idtCall::dependencyLevels() const
{
    DependencyLevelMap levels;
    if (modulus_ != nullptr && !rangeReduction()) levels = operand_->dependencyLevels();
    levels[stateName()] = 0;
    return levels;
}

DependencyLevelMap idtCall::operandDependencies() const
{
    DependencyLevelMap levels = operand_->dependencyLevels();
    // An unknown that the initial condition reads nonlinearly stays nonlinear.
    if (initialCondition_ != nullptr)
        mergeDependencyLevels(levels, initialCondition_->dependencyLevels());
    return levels;
}

// ---- transition and slew

DependencyLevelMap SimpleOperator::dependencyLevels() const
{
    return operand()->dependencyLevels();
}

DependencyLevelMap SimpleOperator::operandDependencies() const
{
    return operand()->dependencyLevels();
}

// ---- Laplace filters

void LaplaceXX_Call::registerJacobianEntries(ModuleRep& module)
{
    AnalogOperator::registerJacobianEntries(module);
    VarDepState* state = dataFlowState();
    struct {
        const ArrayOrId& array;
        const char* message;
    } const arrays[] = {{*numerator_, VLX_MSG(LaplaceNumeratorMayBias)},
        {*denominator_, VLX_MSG(LaplaceDenominatorMayBias)}};
    for (const auto& entry : arrays) {
        if (entry.array.name == nullptr || state == nullptr) continue;
        const Symbol* symbol = module.findSymbol(entry.array.name);
        if (symbol != nullptr && !state->dependenciesRef(symbol).empty())
            warnAtLocation(context(), location(), "%s", entry.message);
    }
}

} // namespace VLX
