// The set-up of a table-model call, written where the statement ahead of the call stands.
#include "ast/stmt/TableModelInitStmnt.h"
#include "codegen/EmitContext.h"
#include "functions/TableModelFunc.h"

namespace VLX {

void TableModelInitStmnt::emitEvalCode(EmitContext& ctx)
{
    if (call_) ctx.out().put({call_->emitSetupCode()});
}

void TableModelInitStmnt::emitLoadCode(EmitContext& ctx)
{
    if (call_) ctx.out().put({call_->emitSetupCode()});
}

} // namespace VLX
