// The replacement of a right-hand side that is known to be zero by the integer constant 0.
#pragma once

#include "ast/expr/GenericExpr.h"

namespace VLX {

// The expression itself, or (when it is not already an integer or real literal but folds to
// 0.0 or is known to be zero) a new integer constant 0 with its owner and location; the old
// expression is then deleted. Null gives null.
GenericExpr* replaceZeroByIntegerConst(GenericExpr* expression);

} // namespace VLX
