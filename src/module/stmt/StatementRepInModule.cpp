// What statements in general ask of the module that owns them: the keys of the names they read.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

std::string StatementRep::resolveModuleKey(
    const char* name, const ModuleRep& module, Symbol*& symbol) const
{
    symbol = nullptr;
    // One named result on every path, so that it is built in place.
    std::string key = scopedModuleKey(name);
    if (name == nullptr) return key;
    Symbol* found = module.findSymbol(key);
    if (found == nullptr || found->kind() == 0)
        key.clear();
    else
        symbol = found;
    return key;
}

} // namespace VLX
