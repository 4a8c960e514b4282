// Leaf defaults of the expression family.
#include "ast/expr/GenericValue.h"

#include "ast/expr/ExprAction.h"

namespace VLX {

void GenericValue::applyPostOrder(ExprAction& action) { action.apply(*this); }

std::string GenericValue::toStructureText() const {
    return isStatic() ? toCText() : std::string("(_)");
}

}  // namespace VLX
