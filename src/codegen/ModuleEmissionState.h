// What the code generator keeps for one module while it writes the module's C text: the run of
// the mode passes under way, the switches of the writing under way, what the writers record,
// the save and restore lines and the C text itself. The generator (ModuleCodeGen) owns it; what
// the store and the describer read of it is handed to the module when the writing ends.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codegen/EmitContext.h"
#include "codegen/NoiseSourceList.h"
#include "module/GeneratedCText.h"

namespace VLX {

class AssignStmnt;
class ModuleRep;
class StatementRep;
class Symbol;

// An assignment the first pass of a run reached, with the storage text it assigns; a whole-array
// zeroing, whose storage text the first pass does not ask for, has none yet.
struct ReachedAssignment {
    AssignStmnt* assignment;
    std::string target;
    bool named;
};

// What one run of the mode passes keeps between its passes: the assignments the first pass
// reached, which the first repeat pass files by the storage text they assign, so that a repeat
// pass marks the assignments to the names done without walking the block again.
struct ModePassRun {
    std::vector<ReachedAssignment> reached;
    std::unordered_map<std::string, std::vector<AssignStmnt*>> waitingByTarget;
    // The enclosing statements a repeat pass has marked: their slices are marked and their names
    // noted, and so are those of the statements around them.
    std::unordered_set<const StatementRep*> markedEnclosing;
};

struct ModuleEmissionState {
    // The state of the run of the mode passes under way; none between runs.
    ModePassRun* modePassRun = nullptr;
    // Set while the functions that have the loader `ldr` in scope are written.
    bool loaderInScope = false;
    // Set while a load body or evaluation block writes the analog block.
    bool emittingAnalogBlock = false;
    // Whether the analog blocks hold a flat run of conditionals, which the functions' local
    // declarations ask: -1 until the first of them asks. The blocks do not change while the C
    // text is written; each writing of the text starts without the answer.
    mutable signed char flatArms = -1;
    // The module's noise table, made on the first request.
    std::unique_ptr<NoiseSourceList> noiseTable;
    // Element names whose index is checked at run time, recorded as the storage texts of the
    // elements are asked of the module, which they leave as it is.
    mutable std::set<std::string> indexCheckSet;
    // The storage texts of the module's parameters, written at the first asking (only looked
    // up, never walked).
    mutable std::unordered_map<const Symbol*, std::string> parameterStorage;
    // The save and restore lines the save-state structure writer leaves for the two functions.
    std::string saveStateText;
    std::string restoreStateText;
    // What the writing leaves for the store and the describer: the module's C text without
    // the registration function that storing appends, the enumerators the writers recorded with
    // their indices (only looked up, never walked), the local state variables and the vector
    // elements.
    GeneratedCText written;
    // The length of the analog block's code in the load function, which bounds the length of
    // its code in the right-hand-side load.
    std::size_t loadBlockLength = 0;
    // What the enumeration writers count besides: the persistent real and integer variables,
    // and whether the ddt scale is used.
    int persistentRealCount = 0;
    int persistentIntCount = 0;
    bool ddtScale = false;
};

} // namespace VLX
