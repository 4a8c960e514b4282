// The printed forms of a parameter's value range: the C test, the structure text and the XML
// text.
#include "ast/expr/ValueRange.h"

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprTexts.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

namespace {

// Prints one from or exclude entry as a C test, as structure text and as XML text. The printers
// first ask isValueSet, because a set keeps its values in a concatenation stored as the low bound,
// while an interval uses both bounds and the brackets. Code that reads the set through setElements
// must allow for a null list. Exclusion negates the C test but only changes the tag in the other
// forms.
const ExprList* setElements(const GenericExpr* low)
{
    auto* set = exprAs<const ConcatExpr>(low);
    return set ? set->elements() : nullptr;
}

// One value of a set in structure text: its C text as a string atom.
std::string setMemberText(const GenericExpr* element)
{
    std::string literal = element ? element->toCText() : std::string();
    return " s{" + std::to_string(literal.size()) + " " + literal + "}";
}

} // namespace

bool ValueRange::isValueSet() const
{
    return exprAs<const ConcatExpr>(low_) != nullptr;
}

std::string ValueRange::toCCheck(const std::string& value) const
{
    if (isValueSet()) {
        const ExprList* elements = setElements(low_);
        if (!elements) return std::string();
        std::string text;
        for (const GenericExpr* element : *elements) {
            if (!element) continue;
            if (!text.empty()) text += " || ";
            // Strings compare by their text; numbers compare as numbers.
            if (element->isStringValued())
                text += "VLX_STREQ(" + value + ", " + element->toCText() + ")";
            else
                text += "(" + value + " == " + element->toCText() + ")";
        }
        // Values 1 and 2 tested against p give "(p == 1) || (p == 2)". The from form has no outer
        // parentheses, so a caller that joins it with "&&" must add them.
        return from_ ? text : "!(" + text + ")";
    }
    // Only a round bracket makes a bound strict: (0:10] tested against p gives "(0 < p) && (p <=
    // 10)".
    std::string lower = opening_ == '(' ? " < " : " <= ";
    std::string upper = closing_ == ')' ? " < " : " <= ";
    std::string text = "(" + rangeBoundCText(*low_) + lower + value + ") && (" + value + upper +
        rangeBoundCText(*high_) + ")";
    return from_ ? text : "(!(" + text + "))";
}

std::string ValueRange::toStructureText() const
{
    const char* plainTag = from_ ? "from" : "exclude";
    if (isValueSet()) {
        std::string text = plainTag;
        if (const ExprList* elements = setElements(low_))
            for (const GenericExpr* element : *elements) text += setMemberText(element);
        return text;
    }
    // The quotes are part of the atom, so its length is 4: two brackets and two quotes.
    std::string brackets = std::string("\"") + opening_ + closing_ + "\"";
    return std::string("(") + (from_ ? "_from" : "_exclude") + " s{4 " + brackets + "} " +
        rangeBoundStructureText(*low_) + " " + rangeBoundStructureText(*high_) + ")";
}

std::string ValueRange::toStringRangeStructureText() const
{
    if (isValueSet()) return toStructureText();
    // A single value means one shared expression, not equal bounds: an interval written with two
    // separate but equal bounds still raises the error.
    if (!isSingleValue())
        raiseCompileError(low_->location(), VLX_MSG(InternalStringParameterInterval));
    return std::string(from_ ? "from" : "exclude") + setMemberText(low_);
}

std::string ValueRange::toXmlText() const
{
    const char* tag = from_ ? "from" : "exclude";
    if (isValueSet()) {
        const ExprList* elements = setElements(low_);
        if (!elements) return std::string();
        std::string text = std::string(tag) + "{";
        joinSourceTexts(text, *elements);
        return text + "}";
    }
    // The brackets are printed as stored, so an interval reads like "from (0:10]".
    return std::string(tag) + " " + opening_ + low_->toSourceText() + ":" + high_->toSourceText() +
        closing_;
}

} // namespace VLX
