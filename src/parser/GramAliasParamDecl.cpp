// The aliasparam item: the alias is queued in the module or paramset.
#include "parser/GramAliasParamDecl.h"

#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace VLX {

void GramAliasParamDecl::declareInModule(ModuleRep* module, NamedBlock* /*block*/)
{
    module->addAliasParam(alias_, target_);
}

void GramAliasParamDecl::declareInParamset(ParamsetRep* paramset)
{
    paramset->addAliasParam(alias_, target_);
}

} // namespace VLX
