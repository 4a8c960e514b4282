// The C text and the code of a proxy: those of the expression it resolves to.
#include "ast/expr/ProxyExpr.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

std::string ProxyExpr::toCText() const
{
    return resolved("toCText").toCText();
}

void ProxyExpr::appendCText(std::string& text) const
{
    resolved("toCText").appendCText(text);
}

CodeValue* ProxyExpr::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return resolved("generateCode").generateCode(preCode, nextTemporary);
}

} // namespace VLX
