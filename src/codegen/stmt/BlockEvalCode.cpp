// The evaluation form of blocks: the compact-model noise and operating-point guards, the
// invariant-code caching of the block cache's runs, and the brace scope of an inline-expansion
// block that declares the expansion's temporaries under MINIMIZE_MEMORY.
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "codegen/stmt/BlockCache.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

void SequenceBlock::emitEvalCode(std::string& text, int indentation)
{
    ModuleRep* module = enclosingModule(this);
    if (!module) {
        for (StatementRep* statement : statements())
            if (statement) statement->emitEvalCode(text, indentation);
        return;
    }
    std::string footer;
    if (hasCompactModelNoiseAttr()) {
        text += "#if 0  /* do noise */ \n";
        footer = "#endif  /* do noise */\n";
    } else if (hasCompactModelOpAttr()) {
        text += module->isEmittingEvalBlock() ? "if(flags[1]) /* doOp */\n{\n"
                                              : "if((ldr->pEvalOutVarBlock)(ldr, pInst))\n{\n";
        footer = "} /* doOp */\n";
        indentation += 4;
    }
    // The runs were numbered when the block cache was prepared; the indentation handed on
    // writes nothing, so the invariance of each statement is not asked again here.
    BlockCache* cache = module->blockCache();
    for (StatementRep* statement : statements()) {
        if (!statement) continue;
        if (cache) {
            if (BlockCache::RunNumber run = cache->runBeginningAt(statement))
                BlockCache::emitRunOpen(text, run);
            else if (BlockCache::RunNumber ended = cache->runEndingAt(statement))
                cache->emitRunClose(text, indentation, ended, false);
        }
        statement->emitEvalCode(text, indentation);
    }
    if (cache)
        if (BlockCache::RunNumber open = cache->runClosedBy(this))
            cache->emitRunClose(text, indentation, open, true);
    text += footer;
}

void ExpandedSequenceBlock::emitEvalCode(std::string& text, int indentation)
{
    bool minimize = context() && context()->session().options().settings().minimizeMemory();
    if (!minimize) {
        SequenceBlock::emitEvalCode(text, indentation);
        return;
    }
    text += "{ /* expanding inline function */\n";
    for (const auto& temporary : temporaries()) {
        const char* name = temporary.first ? temporary.first : "";
        if (temporary.second == SymbolReal)
            text += std::string("double ") + name + " = 0.0;\n";
        else if (temporary.second == SymbolInteger)
            text += std::string("int ") + name + " = 0;\n";
    }
    SequenceBlock::emitEvalCode(text, indentation + 4);
    text += "} /* finish inline function */\n";
}

} // namespace VLX
