// The module's members that read its analysis() queries and $simparam calls: the per-instance
// set-up lines the topology-finalising function writes for them; and the test for a call of
// $realtime or $abstime.
#include <string>

#include "driver/TextHelpers.h"
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

std::string ModuleRep::analysisMaskSetupText() const
{
    std::string text;
    for (const AnalysisQuery* query : analysisQueries_)
        text += "pPrivateInfo->_queryMask_" + intToString(query->queryIndex()) +
            " = (pInst->pSimInterface->pFormAnalysisQueryMask)(pInst->pSimInterface, " +
            query->maskArgumentsText() + ");\n";
    return text;
}

// The $simparam set-up lines of the topology-finalising function.
std::string ModuleRep::simParamSetupText() const
{
    std::string text;
    if (!simParamQueries_.empty()) {
        text += "\n/* query simulator for $simparam callback support */\n";
        for (const SysCallSimParam* call : simParamQueries_) text += call->emitSetupCode();
    }
    return text + "\n";
}

bool isTimeCall(const GenericExpr* expression)
{
    return dynamic_cast<const SysCall_time*>(expression) != nullptr;
}

} // namespace VLX
