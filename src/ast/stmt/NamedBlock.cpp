// A named block as the declaration items see it.
#include "ast/stmt/NamedBlock.h"

namespace VLX {

void NamedBlock::declareParameter(GramParamDecl* declaration, int /*typeCode*/,
    ModuleRep* /*module*/, const SourceLocation& /*location*/)
{
    held_.takeParameterParts(declaration);
}

} // namespace VLX
