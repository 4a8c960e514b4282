// The operations that only branch declarations and generate regions answer; any other item
// asked for them is an internal error.
#include "ast/stmt/DeclarationItem.h"

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

void DeclarationItem::addBranches(ModuleRep* /*module*/)
{
    raiseCompileError(location(), VLX_MSG(InternalNotAvailable), "the branch creation",
        "a declaration item that is no branch declaration");
}

void DeclarationItem::attachAtModuleLevel(ModuleRep* /*module*/)
{
    raiseCompileError(location(), VLX_MSG(InternalNotAvailable), "the attachment",
        "a declaration item that is no generate region");
}

void DeclarationItem::setParentGenerate(ModuleRep* /*module*/, GenerateStmnt* /*construct*/)
{
    raiseCompileError(location(), VLX_MSG(InternalNotAvailable), "the attachment",
        "a declaration item that is no generate region");
}

GenerateStmnt* DeclarationItem::enclosingGenerate() const
{
    raiseCompileError(location(), VLX_MSG(InternalNotAvailable), "the enclosing construct",
        "a declaration item that is no generate region");
}

} // namespace VLX
