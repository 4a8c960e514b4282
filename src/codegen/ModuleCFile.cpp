// The C file of one stored module (see ModuleCFile.h).
#include "codegen/ModuleCFile.h"

#include "codegen/CWriter.h"

namespace VLX {

// Wraps a stored module text into a complete C file: the includes come first because the module
// text depends on them, and the exported entry comes last because it calls the registerCallbacks
// function defined in that text.
std::string moduleCFileText(const std::string& storedText, const std::string& entrySuffix)
{
    std::string text;
    text.reserve(storedText.size() + 512);
    CWriter out(text);
    out.line({"#include \"VLX_Interface.h\""});
    out.line({"#include \"VLX_Version.h\""});
    out.line({"#include \"VLX_SupportLib.h\""});
    out.line({storedText});
    out.line({"#if defined __cplusplus"});
    out.line({"extern \"C\" {"});
    out.line({"#endif"}).blankLine();
    out.line({"#ifndef _WIN32"});
    out.open({"void registerCallbacks_", entrySuffix, "(VLX_ModuleDescriptor* pMD)"});
    out.line({"    registerCallbacks(pMD);"}).close();
    out.line({"#else"});
    // A Windows library exports only marked symbols, hence the second form of the same entry.
    out.open({"__declspec(dllexport) void registerCallbacks_", entrySuffix,
        "(VLX_ModuleDescriptor* pMD)"});
    out.line({"    registerCallbacks(pMD);"}).close();
    out.line({"#endif"}).blankLine();
    out.line({"#if defined __cplusplus"});
    // Closes the extern "C" block opened through line() above; both braces stay under __cplusplus,
    // so a C compiler sees neither.
    out.close();
    out.line({"#endif"});
    return text;
}

} // namespace VLX
