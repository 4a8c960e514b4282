// The smoothing policy: where an operand must stay a plain comparison (conditions, operands of
// bitwise operators, reductions and bitwise negation), undo the smoothing that the comparison
// building applied under the run's smoothing options.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

class TreeHost;

namespace VLX {

// Under smart smoothing every smoothed comparison of the tree is marked plain; under -Xsmooth a
// smoothed replacement in the slot is replaced by the plain comparison it stands for, which
// the slot takes over from the parse context's map (the replacement is deleted).
void applySmoothingPolicy(TreeHost* context, std::unique_ptr<GenericExpr>& slot);
void applySmoothingPolicy(TreeHost* context, GenericExpr*& slot);
void applySmoothingPolicyToList(TreeHost* context, ExprList* list);

} // namespace VLX
