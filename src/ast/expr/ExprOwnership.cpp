// Releasing expression nodes through their virtual destructor.
#include "ast/expr/ExprOwnership.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

void deleteExpr(GenericExpr* expression)
{
    delete expression;
}

} // namespace VLX
