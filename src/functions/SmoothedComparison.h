// The smoothed forms of relational comparisons, built of a tanh call: the smoothed step, the
// smoothed comparison node's forms and the comparisons the grammar builds under the smoothing
// options.
#pragma once

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingMap.h"

namespace VLX {

// 0.5*(1.0+tanh(VLX_KSMOOTH*d)) over the difference d (owned by the result).
GenericExpr* makeSmoothStep(
    TreeHost* context, GenericExpr* difference, const SourceLocation& location, TopItem* owner);

// A relational comparison ("<", "<=", ">", ">=") of the operands (taken over): a smoothed
// comparison under smart smoothing, the smoothed replacement 0.5*(1.0+tanh(VLX_KSMOOTH*d))
// under -Xsmooth (the plain comparison recorded in the map), else the plain comparison. Two
// numeric literals always compare plainly.
GenericExpr* makeComparisonExpr(TreeHost* context, const SmoothingOptions& options,
    SmoothingMap& smoothing, GenericExpr* left, const char* operatorText, GenericExpr* right,
    const SourceLocation& location);

} // namespace VLX
