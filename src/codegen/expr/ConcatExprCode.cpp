// The C text of a concatenation or replication, of strings or of bits; its code with
// derivatives is refused.
#include <string>

#include "ast/expr/ConcatExpr.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Builds a concatenation as one runtime call in C text, using the string calls when the value type
// is ValueString and the bitwise calls otherwise. With a repeat count, the replicate call becomes
// the single operand of the concatenate call; without one, the elements follow their number. A
// request for code with derivatives ends in a compile error.
std::string ConcatExpr::bitwiseConcatText() const
{
    std::string text;
    if (count()) {
        text = "VLX_BitwiseConcatenate(pInst, 1, VLX_BitwiseReplicate(pInst, " +
            count()->toCText() + ", " + (replicated() ? replicated()->toCText() : "") + ")";
    } else {
        // The leading number tells how many operands follow: elements a and b give
        // VLX_BitwiseConcatenate(pInst, 2, a, b), and a null list gives 0 with no operands.
        text =
            "VLX_BitwiseConcatenate(pInst, " + std::to_string(elements() ? elements()->size() : 0);
        if (elements())
            for (const GenericExpr* element : *elements())
                text += ", " + (element ? element->toCText() : std::string());
    }
    // Closes the outer call in both branches; the replicate call has already closed its own.
    return text + ")";
}

// Same shape as the bitwise form: count 3 over x gives VLX_StringConcatenate(pInst, 1,
// VLX_StringReplicate(pInst, 3, x)).
std::string ConcatExpr::stringConcatText() const
{
    std::string text;
    if (count()) {
        text = "VLX_StringConcatenate(pInst, 1, VLX_StringReplicate(pInst, " + count()->toCText() +
            ", " + (replicated() ? replicated()->toCText() : "") + ")";
    } else {
        text =
            "VLX_StringConcatenate(pInst, " + std::to_string(elements() ? elements()->size() : 0);
        if (elements())
            for (const GenericExpr* element : *elements())
                text += ", " + (element ? element->toCText() : std::string());
    }
    return text + ")";
}

std::string ConcatExpr::toCText() const
{
    return valueType() == ValueString ? stringConcatText() : bitwiseConcatText();
}

CodeValue* ConcatExpr::generateCode(std::string& /*preCode*/, unsigned /*nextTemporary*/)
{
    raiseCompileError(location(), VLX_MSG(ConcatenationExpressionsNotSupported));
}

} // namespace VLX
