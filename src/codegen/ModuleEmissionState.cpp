// The module's hold on the generator's state: the state itself and the name registry and the
// block cache it keeps, and the module's answer to the storage text of a name, which the
// generator writes.
#include "codegen/ModuleEmissionState.h"

#include "codegen/ModuleCodeGen.h"
#include "module/ModuleRep.h"

namespace VLX {

std::shared_ptr<ModuleEmissionState> ModuleRep::newEmissionState(ModuleRep* module)
{
    return std::make_shared<ModuleEmissionState>(module);
}

ModuleEmissionState::ModuleEmissionState(ModuleRep* module)
    : blockCache(std::make_unique<BlockCache>(module, true)), readNames(*module)
{
    module->setReadNameRecorder(&readNames);
}

void ReadNameLedger::noteRead(const std::string& storageText)
{
    if ((module_.emissionMode() & 4u) == 0) return;
    if (done_.count(storageText) != 0) return;
    queued_.insert(storageText);
}

void ReadNameLedger::clear()
{
    queued_.clear();
    done_.clear();
}

bool ReadNameLedger::takeInQueued()
{
    if (queued_.empty()) return false;
    done_.insert(queued_.begin(), queued_.end());
    queued_.clear();
    return true;
}

std::string ModuleRep::getMangledSymbolName(const char* symbolName, void* element) const
{
    return symbolStorageName(*this, symbolName, element);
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
