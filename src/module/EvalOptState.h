// The evaluation-optimisation state of one module: whether the analog block is evaluated in the
// optimised form (an initial-step block plus a stateless evaluation block), the reasons against
// it, and the "evaluationOpt.log" stream that code generation appends its details to.
#pragma once

#include <cstddef>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace VLX {

class ModuleRep;
class StatementRep;
class GenericExpr;

class EvalOptState {
public:
    // The walks of the decision and the checking visitors stop adding reasons at this count.
    static constexpr std::size_t kReasonLimit = 20;

    // Fills `enabled`, `initialStepBlock` and `reasons` for the module.
    void decide(ModuleRep& module);
    bool reasonsFull() const { return reasons.size() >= kReasonLimit; }

    bool enabled = true;
    // The top-level initial-step event block the decision chose (not owned).
    StatementRep* initialStepBlock = nullptr;
    // Reads of the analog block recorded by the memory-state analysis while enabled.
    std::map<std::string, GenericExpr*> readTable;
    std::vector<std::string> reasons;
    // Set while the code generator writes the evaluation block.
    bool emittingEvalBlock = false;
    // The log has been opened for this module; code generation appends only while set.
    bool logOn = false;
    std::ofstream log;

private:
    // One reason per switch branch that has no probe node and is not statically shorted.
    void addSwitchBranchReasons(const ModuleRep& module);
};

// The name of the evaluation-optimisation log in the work directory.
inline constexpr const char* kEvalOptLogName = "evaluationOpt.log";

} // namespace VLX
