// The genvar item: each name is a genvar of the module, also declared in its named block.
#include "parser/GramGenvarDecl.h"

#include "ast/stmt/NamedBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace VLX {

void GramGenvarDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    for (const char* name : names_) {
        if (block != nullptr) block->declareVariable(name, 15, location());
        module->declareGenvar(name, block);
    }
}

void GramGenvarDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(GenvarDeclarationsNotAllowed));
}

} // namespace VLX
