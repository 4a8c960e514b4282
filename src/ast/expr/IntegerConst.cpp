// Integer constants: fixed answers, copy, C text and structure text.
#include "ast/expr/IntegerConst.h"

namespace VLX {

// Builds, copies and prints the node for one stored int. The copy ignores the substitution map,
// since a constant holds nothing to replace.
IntegerConst::IntegerConst(
    TreeHost* context, int value, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), value_(value)
{
    setKind(ExprKind::IntegerConstant);
}

ValueType IntegerConst::valueType() const
{
    return ValueInteger;
}

GenericExpr* IntegerConst::clone(const SubstitutionMap&) const
{
    return new IntegerConst(context(), value_, location(), parent());
}

std::string IntegerConst::toCText() const
{
    std::string text = std::to_string(value_);
    // A negative value gets parentheses so that a preceding minus cannot join its sign: 3 minus -5
    // prints 3-(-5), not 3--5.
    return value_ < 0 ? "(" + text + ")" : text;
}

std::string IntegerConst::toStructureText() const
{
    return "i{" + std::to_string(value()) + "}";
}

} // namespace VLX
