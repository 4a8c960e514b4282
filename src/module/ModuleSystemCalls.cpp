// The module's registries of analysis() queries and $simparam calls, the per-instance set-up
// lines written for them when the instance's topology is finalised, and the file-descriptor
// lines of its $fopen calls.
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

#include "driver/TextHelpers.h"

namespace VLX {

int ModuleRep::addAnalysisQuery(AnalysisQuery* query)
{
    analysisQueries_.push_back(query);
    return static_cast<int>(analysisQueries_.size());
}

int ModuleRep::addSimParamQuery(SysCallSimParam* call)
{
    simParamQueries_.push_back(call);
    return static_cast<int>(simParamQueries_.size()) - 1;
}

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

// The file-descriptor lines of the topology-finalising function and of the memory-state restore
// and update.
std::string ModuleRep::fileDescInitText() const
{
    return "VLX_initFileDescs(pInst);\n";
}

std::string ModuleRep::fileDescPositionText() const
{
    return fileDescriptorCount_ > 0 ? "VLX_positionFileDescs(pInst);\n" : "";
}

std::string ModuleRep::fileDescAcceptText() const
{
    return fileDescriptorCount_ > 0 ? "VLX_acceptFileDescs(pInst);\n" : "";
}

} // namespace VLX
