// Stand-ins for operations that other parts of the code generator provide.
#include <string>

#include "ast/stmt/AssignStmnt.h"

namespace VLX {

// seam: the ddx derivative variables of assignments are written by the ddx code of
// assignments; until then an assignment with requests stops the simulation when reached.
void AssignStmnt::emitDdxCode(
    std::string& text, int /*indentation*/, bool /*unknownDerivatives*/, bool /*secondPass*/)
{
    if (ddxRequests().empty()) return;
    text += "VLX_notYetGenerated(\"ddx code of assignments\");\n";
}

} // namespace VLX
