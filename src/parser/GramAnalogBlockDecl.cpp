// The analog block item: its statement goes to the module's analog or analog initial block.
#include "parser/GramAnalogBlockDecl.h"

#include "ast/stmt/StatementRep.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

GramAnalogBlockDecl::~GramAnalogBlockDecl()
{
    delete statement_;
}

void GramAnalogBlockDecl::declareInModule(ModuleRep* module, NamedBlock* /*block*/)
{
    StatementRep* statement = statement_;
    statement_ = nullptr;
    if (isInitial())
        module->addAnalogInitialStatement(statement);
    else
        module->addAnalogStatement(statement);
}

void GramAnalogBlockDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), VLX_MSG(AnalogBlocksMayNot));
}

} // namespace VLX
