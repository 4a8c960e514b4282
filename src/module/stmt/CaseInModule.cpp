// How a case statement expands the calls of its items and selector in a module.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "module/ModuleRep.h"

namespace VLX {

StatementRep* CaseStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr) {
                expandChildInModule(item->statement, module);
                adopt(item->statement);
            }
    CallList calls;
    gatherCalls(selector_, *this, module, calls);
    return hoistInModule(calls, *this, module);
}

} // namespace VLX
