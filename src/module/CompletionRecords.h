// What the steps of a module's completion decide for later steps. A step that decides something
// a later one reads returns it as a small record; the end of the module (pipeline/FinishModule.cpp)
// hands each record to the steps that read it, and returns them all once the module is complete.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace VLX {

class AnalogFunctionSpec;

// Whether the block cache of the invariance optimisation is on: its setting starts it, and
// time-varying constructs in the module switch it off.
struct BlockCacheSwitch {
    bool fromSetting = false;
    bool timeVarying = false;
    bool on() const { return fromSetting && !timeVarying; }
};

// The branches the analog block contributes to, and those of them whose potential it sets on
// some paths only, which lose the mark of a potential set on every path.
struct BranchPathCensus {
    std::size_t branches = 0;
    std::size_t potentialOnSomePaths = 0;
};

// The branches given a number (those with no probe node), and the probe branches left without.
struct BranchNumbering {
    std::size_t numbered = 0;
    std::size_t probeBranches = 0;
};

// The structural branches: those the compiled topology shorts for good, and the statically
// shorted ones recorded as the only branch at an internal node.
struct StructuralBranches {
    std::size_t permanentlyShorted = 0;
    std::size_t shortedAtInternalNodes = 0;
};

// The bits of the parameters' given flags: one for each parameter, $mfactor first and the
// hierarchical system parameters last.
struct GivenFlagBits {
    std::size_t bits = 0;
    std::size_t hierarchical = 0;
};

// The analog functions in an order in which each stands before the functions that call it (the
// declaration order, once checked), and how many caller-callee pairs the check saw.
struct AnalogFunctionOrder {
    std::vector<AnalogFunctionSpec*> calleesFirst;
    std::size_t calls = 0;
};

// The memory states as the classification leaves them: the variables the analog initial block
// assigns, the arrays taken as states because nothing digital assigns them, and all the states.
struct MemoryStateClasses {
    std::size_t initVariables = 0;
    std::size_t arrays = 0;
    std::size_t states = 0;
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
    BranchPathCensus branchPathCensus;
    BranchNumbering branchNumbering;
    StructuralBranches structuralBranches;
    GivenFlagBits givenFlagBits;
    AnalogFunctionOrder analogFunctionOrder;
    MemoryStateClasses memoryStateClasses;
    BlockCachePlan blockCachePlan;
    EvalOptDecision evalOptDecision;
    BranchKindCensus branchKindCensus;
};

// The records as text, one line a record: its name and its fields as "name value".
std::string completionRecordsText(const CompletionRecords& records);

} // namespace VLX
