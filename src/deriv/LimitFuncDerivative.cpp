// $limit: the dependency level of the call's own unknown, its derivative tree and its lowering
// for ddx.
#include "functions/LimitFunc.h"

#include "ast/expr/RealConst.h"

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
    if (by == this) return new RealConst(context(), "1.0", location(), parent());
    return nullptr;
}

StackValuePtr LimitFunc::toStackValue(DdxContext& context)
{
    return (*arguments_)[0]->toStackValue(context);
}

} // namespace VLX
