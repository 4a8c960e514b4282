// Tests whether an expression is stateless: no branch access, and every value node (call,
// concatenation, port or out-of-module access, noise source, ac_stim, ddx) genvar-constant.
#pragma once

#include "ast/expr/ExprVisitor.h"

namespace VLX {

class ExprStatelessVisitor : public ExprVisitor {
public:
    bool enterBranchAccess(GenericExpr& /*node*/) override { return false; }
    bool onValue(GenericExpr& node) override;
};

} // namespace VLX
