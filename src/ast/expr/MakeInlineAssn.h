// The builder of an assignment written inside an expression.
#pragma once

#include "ast/expr/GenericExpr.h"

namespace VLX {

// A new InlineAssn over target and value (taken over) when the run allows inline assignments,
// with a warning; otherwise an error, and target and value stay with the caller.
GenericExpr* makeInlineAssn(
    TreeHost* context, GenericExpr* target, GenericExpr* value, const SourceLocation& location);

} // namespace VLX
