// Source-like text of expressions (messages, statement printing, the XML interface), the C
// text of string literals and the C text of an expression in an integer context.
#include <string>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "driver/TextHelpers.h"

namespace VLX {

// A missing text gives an empty string, not a pair of quotes.
std::string StringConst::toCText() const
{
    return text_ ? text_ : "";
}

// The path wins over the plain name when both are set. The path {".", "a", "b"} reads ".a.b".
std::string SymbolicIdentifier::toSourceText() const
{
    if (path_) return joinHierarchicalPath(*path_, ".");
    return name_ ? name_ : "";
}

// The parentheses are written at every level, so the grouping of the tree survives without any
// knowledge of precedence: a + b * c reads "(a + (b * c))".
std::string BinaryOperation::toSourceText() const
{
    return "(" + left_->toSourceText() + " " + operator_ + " " + right_->toSourceText() + ")";
}

// a ~& b reads ~(a & b).
std::string BitwiseOperation::toSourceText() const
{
    // The base text already has its own parentheses, so a negation put in front of it covers the
    // whole operation and not just the left operand.
    std::string plain = BinaryOperation::toSourceText();
    return negation_ ? negation_ + plain : plain;
}

// This text uses the C spelling of the operator, while toStructureText() uses the source spelling.
std::string UnaryOperation::toSourceText() const
{
    return "(" + cOperator_ + " " + operand_->toSourceText() + ")";
}

std::string QuestionColon::toSourceText() const
{
    return "( (" + condition_->toSourceText() + ") ? (" + trueValue_->toSourceText() + ") : (" +
        falseValue_->toSourceText() + ") )";
}

// The form is chosen by the same test as in toStructureText(), so both texts of a node show the
// same one. The plain form must exist whenever the test says no.
std::string SmoothBooleanOperation::toSourceText() const
{
    if (printsSmoothedForm()) return smoothed_->toSourceText();
    return plain_->toSourceText();
}

// {a, b}; a replication reads {count{a}}.
std::string ConcatExpr::toSourceText() const
{
    // An element list decides the form, and count and replicated part are then ignored.
    if (elements_) {
        std::string text = "{";
        joinSourceTexts(text, *elements_);
        return text + "}";
    }
    std::string text = "{";
    // No braces are added around the replicated part here; they come from its own text when it is
    // itself a concatenation.
    if (count_) text += count_->toSourceText();
    if (replicated_) text += replicated_->toSourceText();
    return text + "}";
}

std::string ProxyExpr::toSourceText() const
{
    return resolved("toSourceText").toSourceText();
}

std::string AccessOrUserFuncCall::toSourceText() const
{
    // Once a target is set, its text replaces the call's. Without one, a missing argument list
    // gives an empty text, whereas an empty list gives "name()".
    if (target()) return target()->toSourceText();
    if (!arguments_) return std::string();
    std::string text = std::string(name_ ? name_ : "") + "(";
    bool first = true;
    for (const GenericExpr* argument : *arguments_) {
        // The separator is written before an empty argument too, which keeps the positions:
        // f(a,,b) reads "f(a , ,b)".
        if (!first) text += " ,";
        first = false;
        if (argument) text += argument->toSourceText();
    }
    return text + ")";
}

std::string GenericExpr::toIntegerCText() const
{
    if (isNumericLiteral()) {
        int32_t value = roundToInt(evaluateConstant());
        std::string text = std::to_string(value);
        return value < 0 ? "(" + text + ")" : text;
    }
    // Only a real value that is not a literal gets the conversion call in the generated C; integer
    // and string values keep their own text.
    if (valueType() == ValueReal) return "VLX_doubleToInt(" + toCText() + ")";
    return toCText();
}

} // namespace VLX
