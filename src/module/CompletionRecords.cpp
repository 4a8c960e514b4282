// The text of the records that the steps of a module's completion hand on.
#include "module/CompletionRecords.h"

namespace VLX {

namespace {

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

std::string completionRecordsText(const CompletionRecords& records)
{
    const BlockCacheSwitch& cacheSwitch = records.blockCacheSwitch;
    const BlockCachePlan& plan = records.blockCachePlan;
    const EvalOptDecision& evalOpt = records.evalOptDecision;
    const BranchKindCensus& census = records.branchKindCensus;
    return "block cache switch: setting " + yesNo(cacheSwitch.fromSetting) + " time-varying " +
        yesNo(cacheSwitch.timeVarying) + " on " + yesNo(cacheSwitch.on()) + "\n" +
        "block cache plan: registered " + yesNo(plan.registered) + " runs " +
        std::to_string(plan.runs) + " caching " + std::to_string(plan.cachingRuns) + " variables " +
        std::to_string(plan.cachedVariables) + " dropped " + std::to_string(plan.droppedRuns) +
        "\n" + "eval-opt decision: decided " + yesNo(evalOpt.decided) + " enabled " +
        yesNo(evalOpt.enabled) + " read values " + std::to_string(evalOpt.readValues) + "\n" +
        "branch kind census: bsource probes " + std::to_string(census.bsourceProbes) +
        " switches " + std::to_string(census.switches) + "\n";
}

} // namespace VLX
