// The module's hold on the generator's state: the state itself, the name registry and the block
// cache it keeps, and the data-flow states of the module, which register their derivative names
// in that registry.
#include "codegen/ModuleEmissionState.h"

#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

std::shared_ptr<ModuleEmissionState> ModuleRep::newEmissionState(ModuleRep* module)
{
    return std::make_shared<ModuleEmissionState>(module);
}

TempNameRegistry* ModuleRep::scopeNameSets()
{
    return &emission_->temporaries;
}

BlockCache* ModuleRep::blockCache() const
{
    return emission_->blockCache.get();
}

bool ModuleRep::blockCacheOn() const
{
    return emission_->blockCache->enabled();
}

VarDepState* ModuleRep::newVarDepState(TempNameRegistry* registry, const VarDepState* copyFrom)
{
    Session* session = runSession();
    if (session == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalDependencyStateOutsideRun));
    auto state = copyFrom ? std::make_shared<VarDepState>(*copyFrom)
                          : std::make_shared<VarDepState>(
                                *session, registry ? registry : &emission_->temporaries);
    varDepStates_.push_back(state);
    return state.get();
}

EmitBlock currentEmitBlock(const ModuleRep* module)
{
    if (module == nullptr || !module->evalOptimisation()) return EmitBlock::Function;
    return module->emissionState().block;
}

EmitBlockScope::EmitBlockScope(ModuleRep& module, EmitBlock block)
    : module_(module), saved_(module.emissionState().block)
{
    module_.emissionState().block = block;
}

EmitBlockScope::~EmitBlockScope()
{
    module_.emissionState().block = saved_;
}

VarDepState* ModuleRep::cloneVarDepState(const VarDepState* state)
{
    return newVarDepState(&emission_->temporaries, state);
}

} // namespace VLX
