// Stand-ins for code-generation functions that other work builds.
#include "ast/stmt/EventBlockStmnt.h"
#include "module/ModuleRep.h"

namespace VLX {

void ModuleRep::genParamPointerDecls(std::string& text) const
{
    // seam: the parameter pointer declarations; empty until the function prologues are built.
    (void)text;
}

void ModuleRep::genLocalDecls(std::string& text, bool declareTmpVars) const
{
    // seam: the standard local declarations; empty until the function prologues are built.
    (void)text;
    (void)declareTmpVars;
}

void ModuleRep::genRepeatCounterDecls(std::string& text) const
{
    // seam: the repeat-counter declaration; empty until the function prologues are built.
    (void)text;
}

void ModuleRep::genDdxDecls(std::string& text) const
{
    // seam: the ddx result declarations; empty until the function prologues are built.
    (void)text;
}

void ModuleRep::genTemporaryInit(
    std::string& text, const std::string& tmpVarsText, bool skipStrings) const
{
    // seam: the temporary-variable initialisation; empty until variable initialisation is built.
    (void)text;
    (void)tmpVarsText;
    (void)skipStrings;
}

std::string ModuleRep::genDerivQuartetCall(
    const DerivQuartetKey& key, const std::string& entryKind) const
{
    // seam: the Jacobian entry request is built with the intrinsic branch loads.
    (void)key;
    (void)entryKind;
    return "(VLX_notYetGenerated(\"The Jacobian entry request\"), (void *)0)";
}

bool EventBlockStmnt::emitEventFlags(
    std::string& text, int indent, bool withoutDerivatives, bool declare)
{
    // seam: the event-flag statements; empty until the statement evaluation form is built.
    (void)text;
    (void)indent;
    (void)withoutDerivatives;
    (void)declare;
    return false;
}

} // namespace VLX
