// Code with derivatives of the negation and the constants: C statements on numbered temporaries
// into the pre-code, and a value carrying the partial derivative of the expression by each
// unknown it reads.
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/UnaryOperation.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

CodeValue* UnaryNegation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    CodeValue* value = operand()->generateCode(preCode, nextTemporary);
    if (!value)
        raiseCompileError(
            location(), VLX_MSG(InternalOperandNoCodeDerivatives), className().c_str());
    value->negate();
    return value;
}

// --- Constants -----------------------------------------------------------------------------------

CodeValue* IntegerConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("(" + std::to_string(value_) + ")", static_cast<int>(nextTemporary));
}

CodeValue* RealConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(
        joinText({"(", text_ ? text_ : "", ")"}), static_cast<int>(nextTemporary));
}

CodeValue* ConstSymbol::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(toCText(), static_cast<int>(nextTemporary));
}

CodeValue* StringConst::generateCode(std::string& /*preCode*/, unsigned /*nextTemporary*/)
{
    raiseErrorAtName(context(), text(), VLX_MSG(StringValuesNotAllowed));
}

} // namespace VLX
