// The initial block item: its statement goes to the module's initial blocks.
#include "parser/GramInitialBlockDecl.h"

#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

GramInitialBlockDecl::~GramInitialBlockDecl()
{
    delete statement_;
}

void GramInitialBlockDecl::declareInModule(ModuleRep* module, NamedBlock* /*block*/)
{
    StatementRep* statement = statement_;
    statement_ = nullptr;
    module->addInitialBlock(statement);
}

void GramInitialBlockDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(InitialBlocksMayNot));
}

} // namespace VLX
