// The code of paramset assignments: the store of the value in the evaluation form.
#include "ast/expr/GenericExpr.h"
#include "codegen/EmitContext.h"
#include "ast/stmt/ParamsetAssignStmnt.h"

namespace VLX {

void ParamsetAssignStmnt::emitEvalCode(EmitContext& ctx)
{
    ctx.out().line({getMangledSymbolName(dottedName().c_str(), nullptr), " = ",
        value() ? value()->toCText() : std::string(), ";"});
}

} // namespace VLX
