// How a ground declaration marks its nets in a module.
#include "parser/GramGroundDecl.h"

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

void GramGroundDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    if (block != nullptr) raiseError(VLX_MSG(GroundDeclarationsMayNot));
    if (m_names == nullptr) return;
    for (const char* name : *m_names) module->declareGround(name);
}

void GramGroundDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(GroundDeclarationsNotAllowed));
}

} // namespace VLX
