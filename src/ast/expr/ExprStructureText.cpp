// Structure text of expressions: the prefix notation of atoms and parenthesised lists that the
// module description stores and the model-library build reads back.
#include <cstdio>
#include <string>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/UnaryOperation.h"

namespace VLX {

namespace {

// The number as printf's "%.16g" writes it.
std::string formatG16(double value)
{
    // The first call only measures. The buffer is one byte longer than the text because snprintf
    // also writes a terminator, which the final resize cuts off.
    int length = std::snprintf(nullptr, 0, "%.16g", value);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.16g", value);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Builds a list with the head first: "+", "i{1}" and "i{2}" give "(+ i{1} i{2})".
std::string list3(const char* head, const std::string& first, const std::string& second)
{
    return std::string("(") + head + " " + first + " " + second + ")";
}

} // namespace

std::string IntegerConst::toStructureText() const
{
    return "i{" + std::to_string(value()) + "}";
}

// A logic value is written as the same kind of atom as an integer constant, so the structure text
// does not tell the two apart.
std::string LogicValue::toStructureText() const
{
    return "i{" + std::to_string(integerValue()) + "}";
}

std::string RealConst::toStructureText() const
{
    const char* text = text_ ? text_ : "";
    double a = 0.0;
    double b = 0.0;
    // A text made of two factors is folded into one number: "((2)*(1e-3))" gives "r{0.002}". Any
    // text from which two numbers cannot be read this way is copied unchanged, so its spelling is
    // kept.
    if (std::sscanf(text, "((%le)*(%le))", &a, &b) == 2) return "r{" + formatG16(a * b) + "}";
    return std::string("r{") + text + "}";
}

std::string StringConst::toStructureText() const
{
    std::string text;
    printStringLiteralStructure(text, text_);
    return text;
}

// Separate statements fix the order of the two calls; as arguments of one call their order would
// be unspecified. If both operands raise an error, the right one's is reported.
std::string BinaryOperation::toStructureText() const
{
    // The right operand is asked first.
    std::string right = right_->toStructureText();
    std::string left = left_->toStructureText();
    return list3(operator_, left, right);
}

std::string BitwiseOperation::toStructureText() const
{
    // The negation becomes a list of its own around the operation: a ~& b gives "(~ (& a b))".
    std::string inner = BinaryOperation::toStructureText();
    if (!negation_) return inner;
    return std::string("(") + negation_ + " " + inner + ")";
}

std::string UnaryOperation::toStructureText() const
{
    return "(" + sourceOperator_ + " " + operand_->toStructureText() + ")";
}

// Negation is written as a subtraction from the integer zero, so the list has two operands like a
// binary minus, unlike the one-operand list of UnaryOperation.
std::string UnaryNegation::toStructureText() const
{
    return "(- i{0} " + operand()->toStructureText() + ")";
}

std::string QuestionColon::toStructureText() const
{
    // The parts are asked from last to first but written in source order: condition, true value,
    // false value.
    std::string falseText = falseValue_->toStructureText();
    std::string trueText = trueValue_->toStructureText();
    std::string condition = condition_->toStructureText();
    return "(?: " + condition + " " + trueText + " " + falseText + ")";
}

// The smoothed form is used only when it exists, the plain flag is off and at least one operand
// depends on the bias. Both toStructureText() and toSourceText() rely on this test, and it
// guarantees them a non-null smoothed form.
bool SmoothBooleanOperation::printsSmoothedForm() const
{
    if (!smoothed_ || plainFlag_) return false;
    return left_->isBiasDependent() || right_->isBiasDependent();
}

std::string SmoothBooleanOperation::toStructureText() const
{
    if (printsSmoothedForm()) return smoothed_->toStructureText();
    return plain_->toStructureText();
}

// Writes the inside of a concatenation without the "(concat" head, so that it can also serve for a
// count that is itself a concatenation. For {3{1}} the whole text becomes "(concat (repl i{3}
// (concat i{1} ) ) )".
std::string ConcatExpr::printReplicationStructure(const ConcatExpr& node)
{
    std::string text;
    if (node.elements_) {
        for (const GenericExpr* element : *node.elements_) {
            // An empty element still adds its space, and each element is followed by one, so the
            // text ends in a space before the closing parenthesis.
            if (element) text += element->toStructureText();
            text += " ";
        }
        return text;
    }
    // toStructureText() makes the same test for the outer node; it is needed here as well because
    // a nested count can be incomplete too.
    if (!node.count_ || !node.replicated_) return " ";
    auto* countConcat = dynamic_cast<const ConcatExpr*>(node.count_.get());
    std::string count =
        countConcat ? printReplicationStructure(*countConcat) : node.count_->toStructureText();
    return "(repl " + count + " " + node.replicated_->toStructureText() + " ) ";
}

std::string ConcatExpr::toStructureText() const
{
    // An incomplete replication gives a single space, without the "(concat" head.
    if (!elements_ && (!count_ || !replicated_)) return " ";
    return "(concat " + printReplicationStructure(*this) + ")";
}

std::string ProxyExpr::toStructureText() const
{
    return resolved("toStructureText").toStructureText();
}

} // namespace VLX
