// The two post-order actions of the expression tree: marking smoothed comparisons plain, and
// gathering the calls that must be expanded.
#pragma once

#include <vector>

#include "ast/expr/ExprAction.h"
#include "ast/expr/GenericExpr.h"

namespace VLX {

// Marks every smoothed comparison it meets plain.
class DisableSmartSmoothing : public ExprAction {
public:
    GenericExpr* apply(GenericExpr& node) override;
};

// Appends every expandable call to the list (not owned): table-model calls always, calls of
// analog functions while analog functions are inlined, and always those of functions that have
// no C form (output, inout or array arguments). Its members are defined with the calls they
// look for (functions/ExpandableCallSearch.cpp).
class GatherExpandFuncCall : public ExprAction {
public:
    GatherExpandFuncCall(
        std::vector<GenericExpr*>& calls, StatementRep* statement, ModuleRep* module)
        : ExprAction(statement, module), calls_(calls)
    {
    }
    GenericExpr* apply(GenericExpr& node) override;

private:
    bool callsFunctionWithoutCForm(GenericExpr& node) const;

    std::vector<GenericExpr*>& calls_;
};

} // namespace VLX
