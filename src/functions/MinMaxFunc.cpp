// min and max calls: construction and copy (a copy of a clamp is a clamp).
#include "functions/MinMaxFunc.h"

#include <cstring>

namespace VLX {

MinMaxFunc::MinMaxFunc(ParseContext* context, ExprList* arguments, const char* name,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, 2, arguments, location, owner),
      comparison_(name != nullptr && std::strcmp(name, "max") == 0 ? '>' : '<')
{
}

GenericExpr* MinMaxFunc::clone(const SubstitutionMap& map) const
{
    auto* copy = new MinMaxFunc(
        context(), cloneArguments(map), comparison_ == '>' ? "max" : "min", location(), parent());
    copy->isClamp_ = isClamp_;
    return copy;
}

} // namespace VLX
