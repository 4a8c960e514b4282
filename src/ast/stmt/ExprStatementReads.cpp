// What expressions read of the statements around them: the data-flow state in force at an
// expression, and the usage masks that stimuli and noise sources hand to their arguments.
#include "ast/expr/AC_Stim.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

VarDepState* GenericExpr::dataFlowState() const
{
    return scope() ? scope()->inputState() : nullptr;
}

void AC_Stim::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    for (auto& expression : expressions_)
        propagateDependencyFlags(expression.get(), definitions, 16u, 0u);
}

void FlickerNoise::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    propagateDependencyFlags(power_.get(), definitions, 8u, 0u);
    propagateDependencyFlags(exponent_.get(), definitions, 8u, 0u);
}

void WhiteNoise::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    propagateDependencyFlags(power_.get(), definitions, 8u, 0u);
}

} // namespace VLX
