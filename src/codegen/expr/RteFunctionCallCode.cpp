// String method calls: the plain text of the call (integer arguments as integers) and the code
// with derivatives, which is that text.
#include "functions/RteFunctionCall.h"

#include "ast/expr/ExprCTextBasics.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* RteFunctionCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return new CodeValue(toCTextWithOperatorCode(preCode), static_cast<int>(nextTemporary));
}

std::string RteFunctionCall::toCText() const
{
    std::string text = std::string("VLX_rfc_") + runtimeName_ + "(pInst";
    for (size_t i = 0; i < arguments().size(); ++i) {
        const GenericExpr* value = argument(i);
        int expected = i < argumentTypes_.size() ? argumentTypes_[i] : ValueReal;
        bool integer = expected == ValueBoolean || expected == ValueInteger;
        text += ", " + (integer ? intContextText(*value) : value->toCText());
    }
    return text + ")";
}

} // namespace VLX
