// The module summary of -Xinfo: the branches with their kinds and marks, the conditionally
// structural and branch ddt operators (their lines written in functions/ModuleRepOperators.cpp),
// and the potential memory states of a finished module.
#include <string>

#include "driver/ground/Diagnostics.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

std::string branchKindText(Branch& branch)
{
    if (branch.isPermanentlyShorted()) return "Permanently shorted branch";
    if (branch.isStaticallyShorted()) return "Statically shorted branch";
    if (branch.isBsourceProbe()) return "Bsource probe branch";
    return branchTypeLabel(branch.branchType());
}

} // namespace

void ModuleRep::printSummary()
{
    const std::string moduleName = name() ? name() : "";
    std::string text = "\n=== Summary information for module '" + moduleName + "':\n";
    text += "\nBranch information:\n";
    if (branches_.empty()) text += "\t[ No branches present ]\n";
    for (auto& entry : branches_) {
        Branch& branch = *entry.second;
        // Element names of vector branches and nodes print as the model writes them, "br[2]".
        const std::string& first = branch.firstNode();
        const std::string& second = branch.secondNode();
        text += "\t" +
            (branch.isUnnamed() ? std::string("<unnamed>")
                                : elementDisplayName(branch.name().c_str())) +
            "(" + (first.empty() ? "<gnd>" : elementDisplayName(first.c_str())) + ", " +
            (second.empty() ? "<gnd>" : elementDisplayName(second.c_str())) +
            ") : " + branchKindText(branch) + "  " +
            (branch.isIndependentSource() ? "[sourceScale]" : "") + "  " +
            (branch.isReactiveOnly() ? "[reactiveOnly]" : "") + "\n";
    }

    text += ddtOperatorSummaryText();

    text += "\nPotential memory states:\n";
    if (memoryStates_.empty()) text += "\t[ none ]\n";
    for (const std::string& state : memoryStates_) text += "\t'" + state + "'\n";
    text += "\n=== End of summary information for module '" + moduleName + "':\n\n";
    consoleOf(context()).toOutput(text, true);
}

} // namespace VLX
