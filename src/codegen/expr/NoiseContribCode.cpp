// The C text and the code of a noise source outside the noise analysis: zero.
#include "ast/expr/NoiseContrib.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

std::string NoiseContrib::toCText() const
{
    return "0";
}

CodeValue* NoiseContrib::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("0", nextTemporary);
}

} // namespace VLX
