// The derivative of last_crossing: one by itself, none by anything else.
#include "functions/MathFunc.h"

#include "ast/expr/RealConst.h"

namespace VLX {

GenericExpr* LastCrossingFunc::derivative(const GenericExpr* by) const
{
    if (by == this) return new RealConst(context(), "1.0", location(), parent());
    return nullptr;
}

} // namespace VLX
