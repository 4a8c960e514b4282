// What a noise source read in the static initial block records against it: outside the analog
// block it turns the evaluation-block optimisation off.
#include <string_view>

#include "ast/expr/BranchValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "deriv/FlowContext.h"
#include "deriv/expr/ExprFlowSteps.h"
#include "module/ModuleRep.h"

namespace VLX {

void NoiseContrib::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    refuseEvalOptInStaticBlock(
        flow, staticReadLinePrefix(*this) + "Noise contribution inside initial static block.");
}

} // namespace VLX
