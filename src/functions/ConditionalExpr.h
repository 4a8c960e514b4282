// The builder of the conditional operator c ? a : b.
#pragma once

#include "ast/expr/GenericExpr.h"

namespace VLX {

// A QuestionColon over the three (taken over); under -Xsmooth, when the condition is a
// smoothed comparison, the blend a*c + b*(1.0 - c') with c' a copy of c.
GenericExpr* makeConditionalExpr(TreeHost* context, GenericExpr* condition, GenericExpr* trueValue,
    GenericExpr* falseValue, const SourceLocation& location);

} // namespace VLX
