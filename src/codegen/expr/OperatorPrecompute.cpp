// The pre-evaluation code of the analog operators inside an expression.
#include "codegen/expr/OperatorPrecompute.h"

namespace VLX {

std::string operatorPrecomputeText(const GenericExpr* /*expression*/)
{
    // seam: the set-up code of analog operators comes with statement code generation; until
    // then an expression contributes none.
    return std::string();
}

} // namespace VLX
