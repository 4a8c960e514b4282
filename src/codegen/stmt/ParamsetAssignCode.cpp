// The code of paramset assignments: the store of the value in the evaluation form.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/ParamsetAssignStmnt.h"

namespace VLX {

void ParamsetAssignStmnt::emitEvalCode(std::string& text, int /*indentation*/)
{
    text += getMangledSymbolName(dottedName().c_str(), nullptr) + " = " +
        (value() ? value()->toCText() : std::string()) + ";\n";
}

} // namespace VLX
