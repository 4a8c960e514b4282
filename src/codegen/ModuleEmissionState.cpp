// The module's hold on the generator's state, the module's answer to the storage text of a name,
// which the generator writes, and the block the generator is writing.
#include "codegen/ModuleEmissionState.h"

#include "codegen/ModuleCodeGen.h"
#include "module/ModuleRep.h"

namespace VLX {

std::shared_ptr<ModuleEmissionState> ModuleRep::newEmissionState()
{
    return std::make_shared<ModuleEmissionState>();
}

std::string ModuleRep::getMangledSymbolName(const char* symbolName, void* element) const
{
    return symbolStorageName(*this, symbolName, element);
}

EmitBlock currentEmitBlock(const ModuleRep* module)
{
    if (module == nullptr || !module->evalOptimisation()) return EmitBlock::Function;
    return module->evalOpt().emittingEvalBlock ? EmitBlock::Evaluation : EmitBlock::Function;
}

EmitBlockScope::EmitBlockScope(ModuleRep& module, EmitBlock block)
    : module_(module), saved_(module.evalOpt().emittingEvalBlock)
{
    module_.evalOpt().emittingEvalBlock = block == EmitBlock::Evaluation;
}

EmitBlockScope::~EmitBlockScope()
{
    module_.evalOpt().emittingEvalBlock = saved_;
}

} // namespace VLX
