// The plain C text of an expression with the code of the analog operators it embeds put
// ahead of the code being built.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "codegen/expr/OperatorPrecompute.h"

namespace VLX {

std::string GenericExpr::toCTextWithOperatorCode(std::string& code)
{
    code = collectOperatorPreCode(*this) + code;
    return toCText();
}

} // namespace VLX
