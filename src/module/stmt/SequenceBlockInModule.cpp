// Sequential blocks in a module: their context checks and their registration with the module.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/stmt/StatementModuleSteps.h"

namespace VLX {

// Checks a sequential block that stands in a module. The block is attached first, then the owning
// module is required, the nested blocks are registered and the module is marked if the block's
// attributes ask for it. The statements come last and receive the caller's guard unchanged.
void SequenceBlock::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    registerModuleBlock(*this, module);
    // This stands ahead of the statement checks, so a block with declarations is refused before
    // its statements are looked at.
    if (hasDeclarations(declarations_.get()))
        raiseCompileError(location(), VLX_MSG(DeclarationsNotAllowedUnnamed));
    checkStatements(CheckOwner::Module, *this, owner, guard);
}

} // namespace VLX
