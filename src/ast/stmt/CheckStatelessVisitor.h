// Tests whether a statement tree is stateless: no contribution, no event block, and every
// expression stateless.
#pragma once

#include "ast/expr/ExprStatelessVisitor.h"
#include "ast/stmt/StatementVisitor.h"

namespace VLX {

class CheckStatelessVisitor : public StatementVisitor {
public:
    explicit CheckStatelessVisitor(ModuleRep* module) : StatementVisitor(module, &expressions_) { }

    bool enterBranchContrib(StatementRep& /*statement*/) override { return false; }
    bool enterEventBlock(StatementRep& /*statement*/) override { return false; }

private:
    ExprStatelessVisitor expressions_;
};

} // namespace VLX
