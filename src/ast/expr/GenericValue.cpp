// Leaf defaults of the expression family.
#include "ast/expr/GenericValue.h"

#include "ast/expr/ExprAction.h"

namespace VLX {

// Gives a leaf its walks, which stop at the node itself, and its structure text: the C text when
// static, "(_)" otherwise.
void GenericValue::applyPostOrder(ExprAction& action)
{
    action.apply(*this);
}

void GenericValue::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
}

std::string GenericValue::toStructureText() const
{
    return isStatic() ? toCText() : std::string("(_)");
}

} // namespace VLX
