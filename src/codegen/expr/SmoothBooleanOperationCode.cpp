// The C text and the code of a smoothed comparison: those of the form it prints, the smoothed
// one or the plain comparison.
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

std::string SmoothBooleanOperation::toCText() const
{
    if (printsSmoothedForm()) return smoothedForm()->toCText();
    return plainComparison()->toCText();
}

CodeValue* SmoothBooleanOperation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    // The same choice as the plain text makes.
    if (printsSmoothedForm()) return smoothedForm()->generateCode(preCode, nextTemporary);
    return plainComparison()->generateCode(preCode, nextTemporary);
}

} // namespace VLX
