// What the steps of a module's completion decide for later steps. A step that decides something
// a later one reads returns it as a small record; the end of the module (pipeline/FinishModule.cpp)
// hands each record to the steps that read it, and returns them all once the module is complete.
#pragma once

#include <cstddef>
#include <string>

namespace VLX {

// Whether the block cache of the invariance optimisation is on: its setting starts it, and
// time-varying constructs in the module switch it off.
struct BlockCacheSwitch {
    bool fromSetting = false;
    bool timeVarying = false;
    bool on() const { return fromSetting && !timeVarying; }
};

// What the block cache decided for the analog block: whether its invariance was registered, the
// runs of invariant statements, those that cache variables and how many variables they cache in
// all, and the runs dropped because a variable they must cache has no cache field.
struct BlockCachePlan {
    bool registered = false;
    long long runs = 0;
    std::size_t cachingRuns = 0;
    std::size_t cachedVariables = 0;
    std::size_t droppedRuns = 0;
};

// The evaluation optimisation's decision: only a compact model decides, the others go without;
// where it is on, the number of values the evaluation reads from the instance.
struct EvalOptDecision {
    bool decided = false;
    bool enabled = false;
    std::size_t readValues = 0;
};

// The branches that the C text counts apart: the bsource probes, and the switch branches that
// are not statically shorted.
struct BranchKindCensus {
    unsigned long long bsourceProbes = 0;
    unsigned long long switches = 0;
};

// Every record of one completion, in the order the steps return them.
struct CompletionRecords {
    BlockCacheSwitch blockCacheSwitch;
    BlockCachePlan blockCachePlan;
    EvalOptDecision evalOptDecision;
    BranchKindCensus branchKindCensus;
};

// The records as text, one line a record: its name and its fields as "name value".
std::string completionRecordsText(const CompletionRecords& records);

} // namespace VLX
