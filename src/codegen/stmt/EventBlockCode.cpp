// The code of event blocks: the event flags, the load and evaluation forms, and their part of
// the mode slices.
#include <string>

#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/EmitContext.h"
#include "codegen/StatementModeText.h"
#include "module/ModuleRep.h"

namespace VLX {

// Generates an event block as flag assignments followed by an if over those flags, with the body
// inside. The load and evaluation forms both call emitEventFlags first, because the condition
// reads the _evt variables it sets, and both write nothing inside an evaluation block. The mode
// form works in passes that share the emission mark: clearing and marking set it, and the output
// passes write the block only if it is still set.
void EventBlockStmnt::emitLoadCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    if (ctx.inEvaluationBlock()) return;
    ModuleRep* module = enclosingModule(this);
    bool initialStepInDc = emitEventFlags(text, false, false);
    CWriter c(text);
    c.put({"if("});
    // Null events are skipped, so the separator depends on what has been written and not on the
    // position in the list. A list of null, event 2 and event 5 gives "if(_evt2 || _evt5 )".
    bool first = true;
    for (const Event* event : *events_) {
        if (event == nullptr) continue;
        if (!first) c.put({" || "});
        first = false;
        c.put({"_evt", std::to_string(event->index())});
    }
    c.open({" )"});
    if (body_ != nullptr) {
        // The body is replaced by a call to the module's static evaluation function only if one of
        // its events is an initial step in DC, the module has exactly one initial-step block and
        // an evalOptBlock exists. Otherwise the statements are written in place.
        if (initialStepInDc && module != nullptr && module->initialStepBlocks().size() == 1 &&
            module->evalOptBlock() != nullptr)
            c.line({module->cName(), "_staticBlockEvaluation(pInst,  ldr);"});
        else
            body_->emitLoadCode(ctx);
    }
    c.blankLine().close();
}

bool EventBlockStmnt::emitEventFlags(
    std::string& text, bool withoutDerivatives, bool initialStepOnly)
{
    bool any = false;
    for (const Event* event : events()) {
        if (!event) continue;
        bool initialStep = event->isInitialStepInDc();
        // This is recorded before the filter below, so the return value covers the whole event
        // list.
        if (initialStep) any = true;
        if (initialStepOnly && !initialStep) continue;
        std::string call;
        std::string preCode;
        if (withoutDerivatives)
            event->emitSignal(call, preCode, inputState());
        else
            event->emitSignalWithDerivs(call, preCode, inputState());
        CWriter c(text);
        // The set-up code must come before the assignment, since the signal call may use values it
        // computes.
        c.put({preCode});
        // Only the initial-step form declares the flag. In the other form the text is a plain
        // assignment, so the variable must already be in scope.
        if (initialStepOnly) c.put({"int "});
        c.line({"_evt", std::to_string(event->index()), " = ", call, ";"});
    }
    return any;
}

void EventBlockStmnt::emitEvalCode(EmitContext& ctx)
{
    std::string& text = ctx.text();
    if (ctx.inEvaluationBlock()) return;
    ModuleRep* module = enclosingModule(this);
    // The evaluation form asks for signals without derivatives; the returned flag helps decide
    // below whether the static function replaces the body.
    bool any = emitEventFlags(text, true, false);
    CWriter c(text);
    c.put({"if("});
    bool first = true;
    for (const Event* event : events()) {
        if (!event) continue;
        c.put({first ? " " : " || ", "_evt", std::to_string(event->index())});
        first = false;
    }
    c.open({" )"});
    if (body()) {
        if (any && module && module->initialStepBlocks().size() == 1 &&
            module->evalOptBlock() != nullptr)
            c.line({module->cName(), "_staticBlockEvaluation(pInst,  ldr);"});
        else
            body()->emitEvalCode(ctx);
    }
    c.blankLine().close();
}

void EventBlockStmnt::emitModeText(EmitContext& ctx, int mode)
{
    std::string& text = ctx.text();
    // Clearing comes first, so a mode that carries both the clear and mark bits ends with the mark
    // set.
    if (mode & kClear) setEmissionMark(false);
    if (!body()) return;
    bool initialStep = false;
    for (const Event* event : events())
        if (event && event->isInitialStepInDc()) initialStep = true;
    if (mode & kMark) {
        setEmissionMark(true);
        return;
    }
    // Statements under other events never join a slice.
    if (!initialStep) return;
    // The body writes to its own buffer, and its pass runs even when this block is unmarked.
    // Nested statements therefore still see the mode, while their text is dropped if the mark is
    // off.
    std::string bodyText;
    EmitContext bodyCtx = ctx.onText(bodyText);
    body()->emitModeText(bodyCtx, mode);
    if (!emissionMark()) return;
    // The C slice gets a plain brace scope without any event test.
    if (mode == kCOutput)
        CWriter(text).blankLine().openBrace().put({bodyText}).blankLine().close();
    else if (mode == kDescriptionOutput)
        text += bodyText;
}

} // namespace VLX
