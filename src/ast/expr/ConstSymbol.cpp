// Named constants: construction and copy.
#include "ast/expr/ConstSymbol.h"

namespace VLX {

// Builds a constant that holds its own text; copying ignores the substitution map and passes on
// text, context, location and parent.
ConstSymbol::ConstSymbol(
    TreeHost* context, std::string text, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), text_(std::move(text))
{
}

GenericExpr* ConstSymbol::clone(const SubstitutionMap&) const
{
    return new ConstSymbol(context(), text_, location(), parent());
}

} // namespace VLX
