// The code of while loops: the load and evaluation forms, and their part of the mode slices.
#include <string>

#include "ast/stmt/WhileStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/LoadCode.h"

namespace VLX {

void WhileStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter c(text);
    c.blankLine();
    // The operator set-up of the condition runs once before the loop; the loop itself tests
    // the plain condition, so that it sees the values the body changes. The ddx values the
    // condition reads are computed again after each pass of the body. A scan in the condition
    // resets the derivatives of the variables it stores at each test.
    {
        ScanTargetResets resets(condition_, inputState(), nullptr, enclosingModule(this), false);
        CodeValuePtr condition = generateWithPreCode(*condition_, text);
        c.open({"while(", condition_->toCText(), ")"});
    }
    if (body_ != nullptr) body_->emitLoadCode(ctx);
    c.put({ddxRecomputeText(condition_, true)});
    c.close();
}

void WhileStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter c(text);
    c.blankLine();
    // The operator code of the condition runs before the loop, the ddx values it reads are
    // computed again after each pass of the body.
    c.put({operatorPrecomputeText(loopCondition())});
    c.open({"while(", loopCondition() ? loopCondition()->toCText() : std::string(), ")"});
    if (body()) body()->emitEvalCode(ctx);
    c.put({ddxRecomputeText(loopCondition(), false)});
    c.close();
}

void WhileStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    std::string again;
    if ((mode & kMark) || mode == kCOutput) {
        again = conditionDdxText(loopCondition(), mode);
        CWriter(head).put({again}).open({"while(", loopCondition()->toCText(), ")"});
    }
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string bodyText;
    EmitContext bodyCtx = ctx.onText(bodyText);
    if (body()) body()->emitModeText(bodyCtx, mode);
    if (!emissionMark()) return;
    if (mode == kCOutput)
        CWriter(text).blankLine().put({head, bodyText, again}).close();
    else if (mode == kDescriptionOutput)
        text += "\n(while " + loopCondition()->toStructureText() + ") (\n" +
            descriptionBodyText(bodyText) + "))";
}

} // namespace VLX
