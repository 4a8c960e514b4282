// Stand-ins for code-generation functions that other work builds.
#include "module/ModuleRep.h"

namespace VLX {

std::string ModuleRep::genDerivQuartetCall(
    const DerivQuartetKey& key, const std::string& entryKind) const
{
    // seam: the Jacobian entry request is built with the intrinsic branch loads.
    (void)key;
    (void)entryKind;
    return "(VLX_notYetGenerated(\"The Jacobian entry request\"), (void *)0)";
}

} // namespace VLX
