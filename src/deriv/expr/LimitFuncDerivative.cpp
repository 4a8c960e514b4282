// $limit: the dependency level of the call's own unknown, its derivative tree and its lowering
// for ddx.
#include "functions/LimitFunc.h"

#include <memory>

#include "ast/expr/BranchValue.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/UnaryOperation.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/StackValue.h"

namespace VLX {

DependencyLevelMap LimitFunc::dependencyLevels() const
{
    DependencyLevelMap levels = (*arguments_)[0]->dependencyLevels();
    if (levels.empty()) return {};
    int level = 0;
    for (const auto& entry : levels) level = entry.second;
    return {{limitUnknown(), level}};
}

GenericExpr* LimitFunc::derivative(const GenericExpr* by) const
{
    if (by != this) return nullptr;
    auto* one = new RealConst(context(), "1.0", location(), parent());
    if (!readsReversed()) return one;
    return new UnaryNegation(context(), one, location(), parent());
}

bool LimitFunc::readsReversed() const
{
    return branchValue_ != nullptr && branchValue_->isReversed();
}

StackValuePtr LimitFunc::toStackValue(DdxContext& context)
{
    // The call is a leaf: its value is the limited value the rest of the evaluation reads (the
    // runtime gives the same output for the same input within an iteration), and it moves with
    // a probe as its access does and with its own unknown as its code with derivatives says.
    return std::make_shared<GenericStackValue>(*this, &context.leafCache());
}

} // namespace VLX
