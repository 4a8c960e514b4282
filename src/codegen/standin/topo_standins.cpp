// Stand-ins for functions that other work builds.
#include "module/ModuleRep.h"

namespace VLX {

// seam: the standard local declarations come with the function prologues; until then a
// generated function declares no locals.
void ModuleRep::genLocalDecls(std::string& /*text*/, bool /*declareTmpVars*/)
{
}

} // namespace VLX
