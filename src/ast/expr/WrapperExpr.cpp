// Wrapper nodes: construction at the wrapped expression's location, and copy.
#include "ast/expr/WrapperExpr.h"

namespace VLX {

namespace {

SourceLocation locationOf(const GenericExpr* expression)
{
    return expression ? expression->location() : SourceLocation();
}

} // namespace

WrapperExpr::WrapperExpr(ParseContext* context, TopItem* owner, GenericExpr* wrapped)
    : GenericExpr(context, owner, locationOf(wrapped)), wrapped_(wrapped)
{
}

GenericExpr* WrapperExpr::clone(const SubstitutionMap& map) const
{
    return cloneExprWith(wrapped_.get(), map);
}

} // namespace VLX
