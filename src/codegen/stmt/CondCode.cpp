// The code of conditional statements: their invariance for the block cache, the load and
// evaluation forms, and their part of the mode slices.
#include <string>

#include "ast/stmt/CondStmnt.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/BlockCache.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"
#include "codegen/stmt/StatementInvariance.h"

namespace VLX {

bool CondStmnt::isCacheableContext() const
{
    return condition_ != nullptr && condition_->isInvariant() && isCacheableParent(*this);
}

bool CondStmnt::isInvariant() const
{
    return isCacheableContext() && isInvariantChild(*this, then_) && isInvariantChild(*this, else_);
}

bool CondStmnt::isInvariantBelowCacheable() const
{
    return condition_ != nullptr && condition_->isInvariant() && isInvariantChild(*this, then_) &&
        isInvariantChild(*this, else_);
}

void CondStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, condition_);
    registerChildInvariance(then_);
    registerChildInvariance(else_);
}

void CondStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    auto head = [&text](CondStmnt& arm) {
        text += "\n";
        ScanTargetResets resets(
            arm.condition_, arm.inputState(), nullptr, enclosingModule(&arm), false);
        CodeValuePtr condition = generateWithPreCode(*arm.condition_, text);
        appendText(text, {"if(", condition->text(), ")\n{\n"});
    };
    const std::vector<CondStmnt*> arms = elseIfChainLongerThan(kNestedElseIfArms);
    if (!arms.empty()) {
        text += "\ndo {\n";
        for (CondStmnt* arm : arms) {
            head(*arm);
            if (arm->then_ != nullptr) arm->then_->emitLoadCode(ctx);
            text += "break;\n}\n";
        }
        if (arms.back()->else_ != nullptr) arms.back()->else_->emitLoadCode(ctx);
        text += "} while (0);\n";
        return;
    }
    head(*this);
    if (then_ != nullptr) then_->emitLoadCode(ctx);
    text += "}\n";
    if (else_ != nullptr) {
        text += "else\n{\n";
        else_->emitLoadCode(ctx);
        text += "}\n";
    }
}

void CondStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    auto head = [&text](CondStmnt& arm) {
        text += "\n";
        if (arm.condition() && holdsOperator(*arm.condition())) {
            text += operatorPrecomputeText(arm.condition());
            text += emitLaplaceScaleReport(arm.condition());
        }
        text += "if(";
        if (arm.condition()) arm.condition()->appendCText(text);
        text += ")\n{\n";
    };
    const std::vector<CondStmnt*> arms = elseIfChainLongerThan(kNestedElseIfArms);
    if (!arms.empty()) {
        text += "\ndo {\n";
        for (CondStmnt* arm : arms) {
            head(*arm);
            if (arm->thenPart()) arm->thenPart()->emitEvalCode(ctx);
            text += "break;\n}\n";
        }
        if (arms.back()->elsePart()) arms.back()->elsePart()->emitEvalCode(ctx);
        text += "} while (0);\n";
        return;
    }
    head(*this);
    if (thenPart()) thenPart()->emitEvalCode(ctx);
    text += "}\n";
    if (elsePart()) {
        text += "else\n{\n";
        elsePart()->emitEvalCode(ctx);
        text += "}\n";
    }
}

void CondStmnt::emitModeText(std::string& text, int mode)
{
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    if ((mode & kMark) || mode == kCOutput)
        head = conditionDdxText(condition(), mode) + "if(" + condition()->toCText() + ")\n{\n";
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string thenText;
    std::string elseText;
    if (thenPart()) thenPart()->emitModeText(thenText, mode);
    if (elsePart()) elsePart()->emitModeText(elseText, mode);
    if (!emissionMark() || (thenText.empty() && elseText.empty())) return;
    if (mode == kCOutput) {
        text += "\n" + head + thenText + "}\n";
        if (!elseText.empty()) text += "else\n{\n" + elseText + "}\n";
    } else if (mode == kDescriptionOutput) {
        text += "\n(if " + condition()->toStructureText() + " (" + descriptionBodyText(thenText) +
            ") (" + descriptionBodyText(elseText) + " ))";
    }
}

} // namespace VLX
