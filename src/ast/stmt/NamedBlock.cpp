// The named block: its scope path and the declarations made in it.
#include "ast/stmt/NamedBlock.h"

namespace VLX {

std::string NamedBlock::scopePath(const char* separator) const
{
    std::string path = StatementRep::scopePath(separator);
    if (!path.empty()) path += separator ? separator : "";
    path += blockName_ ? blockName_ : "";
    return path;
}

void NamedBlock::declareParameter(GramParamDecl* declaration, int /*typeCode*/,
    ModuleRep* /*module*/, const SourceLocation& /*location*/)
{
    held_.takeParameterParts(declaration);
}

} // namespace VLX
