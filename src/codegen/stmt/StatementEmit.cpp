// The statement emitters' entry for callers that hold a text and no context: a context on the
// text in the block the enclosing module's code generator is writing.
#include "ast/stmt/StatementRep.h"
#include "codegen/EmitContext.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

EmitBlock blockOf(const StatementRep& statement)
{
    const ModuleRep* module = enclosingModule(&statement);
    return module != nullptr && module->isEmittingEvalBlock() ? EmitBlock::Evaluation
                                                              : EmitBlock::Function;
}

} // namespace

void StatementRep::emitEvalCode(std::string& text, int /*unused*/)
{
    EmitContext ctx(text, blockOf(*this));
    emitEvalCode(ctx);
}

void StatementRep::emitLoadCode(std::string& text, int /*unused*/)
{
    EmitContext ctx(text, blockOf(*this));
    emitLoadCode(ctx);
}

} // namespace VLX
