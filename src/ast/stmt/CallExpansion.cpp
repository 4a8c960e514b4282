// Inline expansion of analog-function and table-model calls (placeholder, filled below).
#include "ast/stmt/StatementRep.h"
namespace VLX {
StatementRep* StatementRep::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    keep = true;
    return this;
}
StatementRep* StatementRep::expandCallsInModule(ModuleRep*, bool& keep)
{
    keep = true;
    return this;
}
StatementRep* StatementRep::applyFunctionCallExpansion(AnalogFunctionSpec* function)
{
    bool keep = false;
    StatementRep* result = expandCallsInFunction(function, keep);
    if (result != this && !keep) delete this;
    return result;
}
StatementRep* StatementRep::applyCallExpansion(ModuleRep* module)
{
    bool keep = false;
    StatementRep* result = expandCallsInModule(module, keep);
    if (result != this && !keep) delete this;
    return result;
}
} // namespace VLX
