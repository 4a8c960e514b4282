// The code of repeat loops: the C loop header (a counter counted down from the loop's count),
// the load and evaluation forms, and their part of the mode slices.
#include <string>

#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/RepeatStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/LoadCode.h"
#include "driver/ground/TextHelpers.h"

namespace VLX {

void RepeatStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter c(text);
    c.blankLine();
    {
        ScanTargetResets resets(count_, inputState(), nullptr, enclosingModule(this), false);
        CodeValuePtr count = generateWithPreCode(*count_, text);
        c.open({loopHeader()});
    }
    if (body_ != nullptr) body_->emitLoadCode(ctx);
    c.close();
}

void RepeatStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    CWriter c(text);
    c.blankLine();
    c.open({loopHeader()});
    if (body()) body()->emitEvalCode(ctx);
    c.close();
}

void RepeatStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    if (mode & kClear) setEmissionMark(false);
    std::string head;
    if ((mode & kMark) || mode == kCOutput) CWriter(head).open({loopHeader()});
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    std::string bodyText;
    EmitContext bodyCtx = ctx.onText(bodyText);
    if (body()) body()->emitModeText(bodyCtx, mode);
    // A repeat loop never joins the description slice.
    if (emissionMark() && mode == kCOutput) CWriter(text).blankLine().put({head, bodyText}).close();
}

std::string RepeatStmnt::loopHeader() const
{
    std::string counter = "_rptIndx" + intToString(counterNumber());
    return "for(" + counter + " = " + intContextText(*count()) + "; " + counter + " > 0; --" +
        counter + ")";
}

} // namespace VLX
