// Code with derivatives of the classes that carry no derivatives: comparisons, logical and
// bitwise operations, reductions and inline assignments answer their plain text, with the
// code of the operators inside them in front of the pre-code.
#include "codegen/expr/ValueOnlyCode.h"

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/UnaryOperation.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

namespace {

bool isNoiseSourceExpr(const GenericExpr& expression)
{
    return dynamic_cast<const NoiseContrib*>(&expression) != nullptr;
}

} // namespace

bool isValueOnlyExpr(const GenericExpr& expression)
{
    return dynamic_cast<const BooleanOperation*>(&expression) != nullptr ||
        dynamic_cast<const BitwiseOperation*>(&expression) != nullptr ||
        dynamic_cast<const UnaryLogicalNegation*>(&expression) != nullptr ||
        dynamic_cast<const UnaryBitwiseNegation*>(&expression) != nullptr ||
        dynamic_cast<const UnaryReduction*>(&expression) != nullptr ||
        dynamic_cast<const InlineAssn*>(&expression) != nullptr || isNoiseSourceExpr(expression);
}

CodeValue* valueOnlyCode(GenericExpr& expression, std::string& preCode, unsigned nextTemporary)
{
    // A noise source is 0 in every large-signal evaluation; its noise is written by the
    // noise code.
    if (isNoiseSourceExpr(expression)) return new CodeValue("0", static_cast<int>(nextTemporary));
    return new CodeValue(
        expression.toCTextWithOperatorCode(preCode), static_cast<int>(nextTemporary));
}

} // namespace VLX
