// The generator's hold on its state and on the module it writes, the module's answer to the
// storage text of a name, which the generator writes, and the block the generator is writing.
#include "codegen/ModuleEmissionState.h"

#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

ModuleCodeGen::ModuleCodeGen(ModuleRep& module) : module_(&module), outer_(module.activeGenerator())
{
    module.setActiveGenerator(this);
}

ModuleCodeGen::~ModuleCodeGen()
{
    module_->setActiveGenerator(outer_);
}

GeneratedCText ModuleCodeGen::takeGeneratedText()
{
    return std::move(state_.written);
}

ModuleEmissionState* writingState(const ModuleRep& module)
{
    ModuleCodeGen* generator = module.activeGenerator();
    return generator ? &generator->state() : nullptr;
}

ModuleEmissionState& requireWritingState(const ModuleRep& module)
{
    ModuleEmissionState* state = writingState(module);
    if (state == nullptr)
        raiseCompileError(module.headerLocation(), VLX_MSG(InternalWritingWithoutGenerator),
            module.name() ? module.name() : "");
    return *state;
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
