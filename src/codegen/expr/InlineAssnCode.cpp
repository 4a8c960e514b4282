// The C text and the code of an inline assignment: a C assignment expression, without
// derivatives.
#include "ast/expr/InlineAssn.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/ValueOnlyCode.h"

namespace VLX {

std::string InlineAssn::toCText() const
{
    std::string valueText = value_->toCText();
    return "(" + target_->toCText() + "=" + valueText + ")";
}

CodeValue* InlineAssn::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return valueOnlyCode(*this, preCode, nextTemporary);
}

} // namespace VLX
