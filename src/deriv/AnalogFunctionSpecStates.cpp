// The data-flow states an analog function makes and owns.
#include <memory>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Builds data-flow states that the function keeps in ownedStates_ and hands out as raw pointers,
// so a caller must not delete them. Cloning a null state yields a fresh one, made without registry
// or source.
VarDepState* AnalogFunctionSpec::cloneVarDepState(const VarDepState* state)
{
    if (!state) return newVarDepState(nullptr, nullptr);
    ownedStates_.push_back(std::make_shared<VarDepState>(*state));
    return ownedStates_.back().get();
}

VarDepState* AnalogFunctionSpec::newVarDepState(
    TempNameRegistry* registry, const VarDepState* copyFrom)
{
    // The new state takes its session from the context, so one must exist.
    if (context() == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalDependencyStateOutsideRun));
    ownedStates_.push_back(std::make_shared<VarDepState>(context()->session(), registry, copyFrom));
    return ownedStates_.back().get();
}

} // namespace VLX
