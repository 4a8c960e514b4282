// The text of the records that the steps of a module's completion hand on.
#include "module/CompletionRecords.h"

#include "ast/stmt/AnalogFunctionSpec.h"

namespace VLX {

namespace {

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string count(std::size_t value)
{
    return std::to_string(value);
}

// Puts a space before each name, so the result joins straight onto the label in front of it: two
// functions f and g give " f g", and an empty list gives an empty text. A null entry or a function
// without a name shows as "?", so the number of words still matches the number of entries.
std::string functionNames(const std::vector<AnalogFunctionSpec*>& functions)
{
    std::string text;
    for (const AnalogFunctionSpec* function : functions)
        text += std::string(" ") + (function && function->name() ? function->name() : "?");
    return text;
}

} // namespace

// Reads the records without changing them and writes them in the field order of CompletionRecords,
// whatever the order of the local references below. Each line ends with a newline, the last one
// too.
std::string completionRecordsText(const CompletionRecords& records)
{
    const BlockCacheSwitch& cacheSwitch = records.blockCacheSwitch;
    const BlockCachePlan& plan = records.blockCachePlan;
    const EvalOptDecision& evalOpt = records.evalOptDecision;
    const BranchKindCensus& census = records.branchKindCensus;
    const BranchPathCensus& paths = records.branchPathCensus;
    const BranchNumbering& numbering = records.branchNumbering;
    const StructuralBranches& structural = records.structuralBranches;
    const GivenFlagBits& given = records.givenFlagBits;
    const AnalogFunctionOrder& order = records.analogFunctionOrder;
    const MemoryStateClasses& memory = records.memoryStateClasses;
    // The chain is evaluated from the left, and the first yesNo() turns it into a std::string; two
    // bare literals side by side at the start would not compile. The "on" value is worked out by
    // on(), not stored: setting yes with time-varying yes prints "on no".
    return "block cache switch: setting " + yesNo(cacheSwitch.fromSetting) + " time-varying " +
        yesNo(cacheSwitch.timeVarying) + " on " + yesNo(cacheSwitch.on()) + "\n" +
        "branch path census: branches " + count(paths.branches) + " potential on some paths " +
        count(paths.potentialOnSomePaths) + "\n" + "branch numbering: numbered " +
        count(numbering.numbered) + " probe branches " + count(numbering.probeBranches) + "\n" +
        "structural branches: permanently shorted " + count(structural.permanentlyShorted) +
        " shorted at internal nodes " + count(structural.shortedAtInternalNodes) + "\n" +
        "given-flag bits: bits " + count(given.bits) + " hierarchical " +
        count(given.hierarchical) + "\n" + "analog function order: callees first" +
        functionNames(order.calleesFirst) + " calls " + count(order.calls) + "\n" +
        "memory state classes: initial variables " + count(memory.initVariables) + " arrays " +
        count(memory.arrays) + " states " + count(memory.states) + "\n" +
        "block cache plan: registered " + yesNo(plan.registered) + " runs " +
        std::to_string(plan.runs) + " caching " + std::to_string(plan.cachingRuns) + " variables " +
        std::to_string(plan.cachedVariables) + " dropped " + std::to_string(plan.droppedRuns) +
        "\n" + "eval-opt decision: decided " + yesNo(evalOpt.decided) + " enabled " +
        yesNo(evalOpt.enabled) + " read values " + std::to_string(evalOpt.readValues) + "\n" +
        "branch kind census: bsource probes " + std::to_string(census.bsourceProbes) +
        " switches " + std::to_string(census.switches) + "\n";
}

} // namespace VLX
