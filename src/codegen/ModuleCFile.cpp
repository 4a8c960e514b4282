// The C file of one stored module (see ModuleCFile.h).
#include "codegen/ModuleCFile.h"

namespace VLX {

std::string moduleCFileText(const std::string& storedText, const std::string& entrySuffix)
{
    std::string text;
    text.reserve(storedText.size() + 512);
    text += "#include \"VLX_Interface.h\"\n";
    text += "#include \"VLX_Version.h\"\n";
    text += "#include \"VLX_SupportLib.h\"\n";
    text += storedText;
    text += "\n";
    text += "#if defined __cplusplus\n";
    text += "extern \"C\" {\n";
    text += "#endif\n\n";
    text += "#ifndef _WIN32\n";
    text += "void registerCallbacks_" + entrySuffix + "(VLX_ModuleDescriptor* pMD)\n{";
    text += "\n    registerCallbacks(pMD);\n}\n";
    text += "#else\n";
    text += "__declspec(dllexport) void registerCallbacks_" + entrySuffix +
        "(VLX_ModuleDescriptor* pMD)\n{";
    text += "\n    registerCallbacks(pMD);\n}\n";
    text += "#endif\n\n";
    text += "#if defined __cplusplus\n";
    text += "}\n";
    text += "#endif\n";
    return text;
}

} // namespace VLX
