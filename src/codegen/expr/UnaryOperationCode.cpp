// The C text of the unary operators, "(" operator operand ")", and the code of those that carry
// no derivatives (the logical and bitwise negations and the reductions): their plain text.
#include "ast/expr/UnaryOperation.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/ValueOnlyCode.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

std::string UnaryOperation::toCText() const
{
    std::string text;
    UnaryOperation::appendOwnCText(text);
    return text;
}

void UnaryOperation::appendOwnCText(std::string& text) const
{
    if (cOperator_ == "NA")
        raiseCompileError(
            operand_->location(), VLX_MSG(ReductionOperatorNotSupported), sourceOperator_.c_str());
    text += '(';
    text += cOperator_;
    operand_->appendCText(text);
    text += ')';
}

std::string UnaryBitwiseNegation::toCText() const
{
    std::string text;
    UnaryBitwiseNegation::appendOwnCText(text);
    return text;
}

void UnaryBitwiseNegation::appendOwnCText(std::string& text) const
{
    UnaryOperation::appendOwnCText(text);
    rejectRealCOperand();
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
