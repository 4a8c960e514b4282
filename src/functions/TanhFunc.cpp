// The hyperbolic tangent call: copy over a copy of its argument.
#include "functions/TanhFunc.h"

namespace VLX {

GenericExpr* TanhFunc::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> argument(cloneExprWith(arguments().front(), map));
    return new TanhFunc(context(), argument.release(), location(), parent());
}

} // namespace VLX
