// The code of inline-expansion blocks: under MINIMIZE_MEMORY the brace scope that declares the
// expansion's temporaries around the statements, in the load, evaluation and mode forms.

#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/SymbolKind.h"

namespace VLX {

void ExpandedSequenceBlock::emitLoadCode(EmitContext& ctx)
{
    if (!minimizeMemorySetting(*this)) {
        emitSequenceLoadCode(ctx);
        return;
    }
    CWriter& c = ctx.out();
    c.openBrace({" /* expanding function(s) */"});
    for (const auto& [name, kind] : temporaries_) {
        if (kind == 10)
            c.line({"double ", name, " = 0.0;"});
        else if (kind == 11)
            c.line({"int ", name, " = 0;"});
    }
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
    for (const auto& temporary : temporaries()) {
        const char* name = temporary.first ? temporary.first : "";
        if (temporary.second == SymbolReal)
            c.line({"double ", name, " = 0.0;"});
        else if (temporary.second == SymbolInteger)
            c.line({"int ", name, " = 0;"});
    }
    SequenceBlock::emitEvalCode(ctx);
    c.close({" /* finish inline function */"});
}

// Under MINIMIZE_MEMORY the statements of an expansion stand in the brace scope of its
// temporaries, as in the evaluation form, whatever the mode.
void ExpandedSequenceBlock::emitModeText(std::string& text, int mode)
{
    if (!minimizeMemorySetting(*this) || (mode & kMark) != 0) {
        SequenceBlock::emitModeText(text, mode);
        return;
    }
    std::string inner;
    SequenceBlock::emitModeText(inner, mode);
    if (inner.empty()) return;
    CWriter c(text);
    c.openBrace({" /* expanding inline function */"});
    for (const auto& [name, kind] : temporaries()) {
        if (kind == 10)
            c.line({"double ", name ? name : "", " = 0.0;"});
        else if (kind == 11)
            c.line({"int ", name ? name : "", " = 0;"});
    }
    c.put({inner}).close({" /* finish inline function */"});
}

} // namespace VLX
