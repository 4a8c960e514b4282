// Code with derivatives of the classes that carry no derivatives: they answer their plain
// text, with the code of the operators inside them in front of the pre-code. Here the unary
// logical and bitwise negations and the reductions; the binary operators and the inline
// assignment use it from their own files.
#include "codegen/expr/ValueOnlyCode.h"

#include "ast/expr/UnaryOperation.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* valueOnlyCode(GenericExpr& expression, std::string& preCode, unsigned nextTemporary)
{
    return new CodeValue(
        expression.toCTextWithOperatorCode(preCode), static_cast<int>(nextTemporary));
}

CodeValue* UnaryLogicalNegation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return valueOnlyCode(*this, preCode, nextTemporary);
}

CodeValue* UnaryBitwiseNegation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return valueOnlyCode(*this, preCode, nextTemporary);
}

CodeValue* UnaryReduction::generateCode(std::string& preCode, unsigned nextTemporary)
{
    return valueOnlyCode(*this, preCode, nextTemporary);
}

} // namespace VLX
