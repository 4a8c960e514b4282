// String method calls: the code with derivatives, which is the plain text of the call.
#include "functions/RteFunctionCall.h"

#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* RteFunctionCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return new CodeValue(toCTextWithOperatorCode(preCode), static_cast<int>(nextTemporary));
}

} // namespace VLX
