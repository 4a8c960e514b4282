// The code of sequential blocks: the runs of invariant statements that the block cache holds,
// the load and evaluation forms with the compact-model noise and operating-point guards, and
// their part of the mode slices.
#include <string>

#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/StatementModeText.h"
#include "deriv/BlockCache.h"
#include "module/ModuleRep.h"

namespace VLX {

void SequenceBlock::emitLoadCode(EmitContext& ctx)
{
    emitSequenceLoadCode(ctx);
}

void SequenceBlock::emitSequenceLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    if (hasCompactModelOpAttr()) return;
    if (auto* named = dynamic_cast<const NamedBlock*>(this)) named->emitLocalInit(text);
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) {
        for (StatementRep* statement : statements())
            if (statement != nullptr) statement->emitLoadCode(ctx);
        return;
    }
    bool noiseGuard = hasCompactModelNoiseAttr();
    CWriter& c = ctx.out();
    if (noiseGuard)
        c.open({ctx.inEvaluationBlock() ? "if(flags[0]) /* doNoise */"
                                        : "if((ldr->pDoNoise)(ldr, pInst))"});
    // Runs of invariant statements execute only while the instance asks for invariant code;
    // otherwise the variables they cache are restored.
    // The runs were numbered when the block cache was prepared, so the invariance of each
    // statement is not asked again here.
    BlockCache* cache = module->blockCache();
    for (StatementRep* statement : statements()) {
        if (statement == nullptr) continue;
        if (cache != nullptr) {
            if (BlockCache::RunNumber run = cache->runBeginningAt(statement))
                BlockCache::emitRunOpen(text, run);
            else if (BlockCache::RunNumber ended = cache->runEndingAt(statement))
                cache->emitRunClose(text, ended, false);
        }
        statement->emitLoadCode(ctx);
    }
    if (cache != nullptr)
        if (BlockCache::RunNumber open = cache->runClosedBy(this))
            cache->emitRunClose(text, open, true);
    if (noiseGuard) c.close({" /* doNoise */"});
}

void SequenceBlock::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    ModuleRep* module = enclosingModule(this);
    if (!module) {
        for (StatementRep* statement : statements())
            if (statement) statement->emitEvalCode(ctx);
        return;
    }
    CWriter& c = ctx.out();
    const bool noiseOff = hasCompactModelNoiseAttr();
    const bool opGuard = !noiseOff && hasCompactModelOpAttr();
    if (noiseOff) {
        c.line({"#if 0  /* do noise */ "});
    } else if (opGuard) {
        c.open({ctx.inEvaluationBlock() ? "if(flags[1]) /* doOp */"
                                        : "if((ldr->pEvalOutVarBlock)(ldr, pInst))"});
    }
    // The runs were numbered when the block cache was prepared, so the invariance of each
    // statement is not asked again here.
    BlockCache* cache = module->blockCache();
    for (StatementRep* statement : statements()) {
        if (!statement) continue;
        if (cache) {
            if (BlockCache::RunNumber run = cache->runBeginningAt(statement))
                BlockCache::emitRunOpen(text, run);
            else if (BlockCache::RunNumber ended = cache->runEndingAt(statement))
                cache->emitRunClose(text, ended, false);
        }
        statement->emitEvalCode(ctx);
    }
    if (cache)
        if (BlockCache::RunNumber open = cache->runClosedBy(this))
            cache->emitRunClose(text, open, true);
    if (noiseOff)
        c.line({"#endif  /* do noise */"});
    else if (opGuard)
        c.close({" /* doOp */"});
}

void SequenceBlock::emitModeText(EmitContext& ctx, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    for (StatementRep* statement : statements())
        if (statement) statement->emitModeText(ctx, mode);
}

} // namespace VLX
