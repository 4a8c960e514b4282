// The code of inline-expansion blocks: under MINIMIZE_MEMORY the brace scope that declares the
// expansion's temporaries around the statements, in the load, evaluation and mode forms.

#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Declares the expansion's temporaries that live in the block's scope. One whose value the
// module keeps in the instance (a memory state, or an output variable under -G) lives there
// instead, and its references name that storage: a local of the same name would hide the
// enumerator that indexes it.
void declareTemporaries(CWriter& c, const ExpandedSequenceBlock& block)
{
    const ModuleRep* module = moduleOf(block);
    for (const auto& [name, kind] : block.temporaries()) {
        if (name == nullptr || (kind != SymbolReal && kind != SymbolInteger)) continue;
        if (module != nullptr && module->isPersistentVariable(name)) continue;
        if (kind == SymbolReal)
            c.line({"double ", name, " = 0.0;"});
        else
            c.line({"int ", name, " = 0;"});
    }
}

} // namespace

void ExpandedSequenceBlock::emitLoadCode(EmitContext& ctx)
{
    if (!minimizeMemorySetting(*this)) {
        emitSequenceLoadCode(ctx);
        return;
    }
    CWriter& c = ctx.out();
    c.openBrace({" /* expanding function(s) */"});
    declareTemporaries(c, *this);
    emitSequenceLoadCode(ctx);
    c.close({" /* finish expanding function(s) */"});
}

void ExpandedSequenceBlock::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    bool minimize = context() && context()->session().options().settings().minimizeMemory();
    if (!minimize) {
        SequenceBlock::emitEvalCode(ctx);
        return;
    }
    CWriter c(text);
    c.openBrace({" /* expanding inline function */"});
    declareTemporaries(c, *this);
    SequenceBlock::emitEvalCode(ctx);
    c.close({" /* finish inline function */"});
}

// Under MINIMIZE_MEMORY the statements of an expansion stand in the brace scope of its
// temporaries, as in the evaluation form, whatever the mode.
void ExpandedSequenceBlock::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (!minimizeMemorySetting(*this) || (mode & kMark) != 0) {
        SequenceBlock::emitModeText(ctx, mode);
        return;
    }
    std::string inner;
    EmitContext innerCtx = ctx.onText(inner);
    SequenceBlock::emitModeText(innerCtx, mode);
    if (inner.empty()) return;
    CWriter c(text);
    c.openBrace({" /* expanding inline function */"});
    declareTemporaries(c, *this);
    c.put({inner}).close({" /* finish inline function */"});
}

} // namespace VLX
