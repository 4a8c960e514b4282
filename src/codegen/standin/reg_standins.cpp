// Stand-ins for section writers that other work builds; each goes when the real one arrives.
#include "module/ModuleRep.h"

namespace VLX {

// seam: the intrinsic branch loads, the multiplicity scaling and the loader calls come with
// the Jacobian loading; until then a load of a module with an analog block stops the
// simulator instead of loading nothing.
void ModuleRep::genIntrinsicBranchLoads(std::string& text, bool withDerivatives)
{
    if (!analogBlock()) return;
    text += withDerivatives
        ? "VLX_notYetGenerated(\"The intrinsic branch loads\");\n"
        : "VLX_notYetGenerated(\"The right-hand-side intrinsic branch loads\");\n";
}

// seam: the temperature refresh comes with the topology finalisation; nothing yet.
void ModuleRep::genTemperatureRefresh(std::string& text)
{
    (void)text;
}

// seam: the memory-state restore comes with the memory states; nothing yet.
void ModuleRep::genMemoryStateRestore(std::string& text)
{
    (void)text;
}

// seam: the initial-step trigger comes with the analog initial evaluation; nothing yet.
void ModuleRep::genInitialStepTrigger(std::string& text, int indent, bool rhsForm)
{
    (void)text;
    (void)indent;
    (void)rhsForm;
}

// seam: the time-control start comes with the analog initial evaluation; nothing yet.
void ModuleRep::genTimeControlInit(std::string& text)
{
    (void)text;
}

} // namespace VLX
