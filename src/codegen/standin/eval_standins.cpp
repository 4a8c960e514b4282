// Stand-ins for the statement load-code pieces that the evaluation form calls.
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "codegen/stmt/EvalCode.h"

namespace VLX {

// seam: the case statement's text comes with the load form of control flow.
void CaseStmnt::emitCaseCode(std::string& text, int, int, int)
{
    text += "VLX_notYetGenerated(\"The case statement\");\n";
}

// seam: the ddx code of assignments comes with the assignments' derivative code.
void AssignStmnt::emitDdxCode(std::string& text, int, bool, bool)
{
    if (!ddxRequests().empty()) text += "VLX_notYetGenerated(\"The ddx code\");\n";
}

// seam: the zero-resistance checks come with the contributions' load code; until then they
// check nothing.
std::string BranchContribStmnt::emitZeroResistanceCheck() const
{
    return std::string();
}

// seam: the switch-branch flow change comes with the contributions' load code.
std::string changeFlowCall(const Branch&, int, const ModuleRep&, bool)
{
    return "VLX_notYetGenerated(\"The switch-branch flow change\");\n";
}

} // namespace VLX
