// The code of conditional statements: the load and evaluation forms, and their part of the mode
// slices.
#include <string>

#include "ast/stmt/CondStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/EvalCode.h"
#include "codegen/stmt/LoadCode.h"

namespace VLX {

// Writes an if/else statement as C in a load form, an evaluation form and several mode passes. The
// load and evaluation methods share a shape: a local head writes the condition's preparatory code
// and opens the if, then the branches write themselves into the same context. A long else-if chain
// is flattened into a do/while (0) instead of nested. The mode method relies on a mark kept on the
// statement: clearing passes reset it, marking passes set it, and output is written only while it
// is set.
void CondStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter& out = ctx.out();
    auto head = [&text, &out](CondStmnt& arm) {
        out.blankLine();
        ScanTargetResets resets(
            arm.condition_, arm.inputState(), nullptr, enclosingModule(&arm), false);
        CodeValuePtr condition = generateWithPreCode(*arm.condition_, text);
        out.open({"if(", condition->text(), ")"});
    };
    const std::vector<CondStmnt*> arms = elseIfChainLongerThan(kNestedElseIfArms);
    if (!arms.empty()) {
        out.blankLine().line({"do {"});
        for (CondStmnt* arm : arms) {
            head(*arm);
            if (arm->then_ != nullptr) arm->then_->emitLoadCode(ctx);
            out.line({"break;"}).close();
        }
        // Reached in the emitted C only when no arm broke out, so the last else body needs no else
        // keyword.
        if (arms.back()->else_ != nullptr) arms.back()->else_->emitLoadCode(ctx);
        out.close({" while (0);"});
        return;
    }
    head(*this);
    if (then_ != nullptr) then_->emitLoadCode(ctx);
    out.close();
    if (else_ != nullptr) {
        out.open({"else"});
        else_->emitLoadCode(ctx);
        out.close();
    }
}

void CondStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter& out = ctx.out();
    auto head = [&text, &out](CondStmnt& arm) {
        out.blankLine();
        // This code must stand before the if. In a flattened chain it runs only after the earlier
        // arms have failed, because a taken arm breaks out first.
        if (arm.condition() && holdsOperator(*arm.condition()))
            out.put(
                {operatorPrecomputeText(arm.condition()), emitLaplaceScaleReport(arm.condition())});
        out.put({"if("});
        if (arm.condition()) arm.condition()->appendCText(text);
        out.line({")"}).openBrace();
    };
    const std::vector<CondStmnt*> arms = elseIfChainLongerThan(kNestedElseIfArms);
    if (!arms.empty()) {
        out.blankLine().line({"do {"});
        for (CondStmnt* arm : arms) {
            head(*arm);
            if (arm->thenPart()) arm->thenPart()->emitEvalCode(ctx);
            out.line({"break;"}).close();
        }
        if (arms.back()->elsePart()) arms.back()->elsePart()->emitEvalCode(ctx);
        out.close({" while (0);"});
        return;
    }
    head(*this);
    if (thenPart()) thenPart()->emitEvalCode(ctx);
    out.close();
    if (elsePart()) {
        out.open({"else"});
        elsePart()->emitEvalCode(ctx);
        out.close();
    }
}

void CondStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    // The head already contains the opening brace. A marking pass builds it too, but returns
    // without writing it.
    if ((mode & kMark) || mode == kCOutput)
        head = conditionDdxText(condition(), mode) + "if(" + condition()->toCText() + ")\n{\n";
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string thenText;
    std::string elseText;
    EmitContext thenCtx = ctx.onText(thenText);
    EmitContext elseCtx = ctx.onText(elseText);
    if (thenPart()) thenPart()->emitModeText(thenCtx, mode);
    if (elsePart()) elsePart()->emitModeText(elseCtx, mode);
    // The branches are visited before this test, so a clearing pass reaches nested statements even
    // where this one writes nothing.
    if (!emissionMark() || (thenText.empty() && elseText.empty())) return;
    if (mode == kCOutput) {
        CWriter out(text);
        // Closes the brace opened inside head. An empty then part with a non-empty else still gets
        // its if, so that the else has a partner.
        out.blankLine().put({head, thenText}).close();
        if (!elseText.empty()) out.open({"else"}).put({elseText}).close();
    } else if (mode == kDescriptionOutput) {
        text += "\n(if " + condition()->toStructureText() + " (" + descriptionBodyText(thenText) +
            ") (" + descriptionBodyText(elseText) + " ))";
    }
}

} // namespace VLX
