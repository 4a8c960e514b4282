// Stand-ins for section writers that other work builds; each goes when the real one arrives.
#include "module/ModuleRep.h"

namespace VLX {

// seam: the standard local declarations come with the function prologues; until then none
// are written (no statement text uses them yet).
void ModuleRep::genLocalDecls(std::string& text, bool declareTmpVars)
{
    (void)text;
    (void)declareTmpVars;
}

// seam: the ddx result variables come with the function prologues; none are written yet.
void ModuleRep::genDdxDecls(std::string& text)
{
    (void)text;
}

// seam: the temporaries initialisation comes with the variable initialisation; nothing yet.
void ModuleRep::genTemporaryInit(std::string& text, const std::string& tmpVarsText, bool skipStrings)
{
    (void)text;
    (void)tmpVarsText;
    (void)skipStrings;
}

// seam: the intrinsic branch loads, the multiplicity scaling and the loader calls come with
// the Jacobian loading; until then a load of a module with an analog block stops the
// simulator instead of loading nothing.
void ModuleRep::genIntrinsicBranchLoads(std::string& text, bool withDerivatives)
{
    if (!analogBlock()) return;
    text += withDerivatives ? "VLX_notYetGenerated(\"The intrinsic branch loads\");\n"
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
