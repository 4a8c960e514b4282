// The module's registries of analysis() queries and $simparam calls and the file-descriptor
// lines of its $fopen calls. The set-up lines written for the queries when the instance's
// topology is finalised are defined with the calls (functions/ModuleRepSystemCalls.cpp).
#include <string>

#include "module/ModuleRep.h"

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
