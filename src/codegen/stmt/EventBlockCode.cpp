// The code of event blocks: their invariance for the block cache, the event flags, the load and
// evaluation forms, and their part of the mode slices.
#include <string>

#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "codegen/CWriter.h"
#include "codegen/StatementModeText.h"
#include "codegen/stmt/StatementInvariance.h"
#include "module/ModuleRep.h"

namespace VLX {

void EventBlockStmnt::registerInvariance()
{
    if (invarianceBlockCache(*this) != nullptr) registerChildInvariance(body_);
}

void EventBlockStmnt::emitLoadCode(std::string& text, int indentation)
{
    ModuleRep* module = enclosingModule(this);
    if (module != nullptr && module->isEmittingEvalBlock()) return;
    bool initialStepInDc = emitEventFlags(text, indentation, false, false);
    CWriter c(text);
    c.put({"if("});
    bool first = true;
    for (const Event* event : *events_) {
        if (event == nullptr) continue;
        if (!first) c.put({" || "});
        first = false;
        c.put({"_evt", std::to_string(event->index())});
    }
    c.open({" )"});
    if (body_ != nullptr) {
        if (initialStepInDc && module != nullptr && module->initialStepBlocks().size() == 1 &&
            module->evalOptBlock() != nullptr)
            c.line({module->cName(), "_staticBlockEvaluation(pInst,  ldr);"});
        else
            body_->emitLoadCode(text, indentation + 4);
    }
    c.blankLine().close();
}

bool EventBlockStmnt::emitEventFlags(
    std::string& text, int /*indentation*/, bool withoutDerivatives, bool initialStepOnly)
{
    bool any = false;
    for (const Event* event : events()) {
        if (!event) continue;
        bool initialStep = event->isInitialStepInDc();
        if (initialStep) any = true;
        if (initialStepOnly && !initialStep) continue;
        std::string call;
        std::string preCode;
        if (withoutDerivatives)
            event->emitSignal(call, preCode, inputState());
        else
            event->emitSignalWithDerivs(call, preCode, inputState());
        CWriter c(text);
        c.put({preCode});
        if (initialStepOnly) c.put({"int "});
        c.line({"_evt", std::to_string(event->index()), " = ", call, ";"});
    }
    return any;
}

void EventBlockStmnt::emitEvalCode(std::string& text, int indentation)
{
    ModuleRep* module = enclosingModule(this);
    if (module && module->isEmittingEvalBlock()) return;
    bool any = emitEventFlags(text, indentation, true, false);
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
            body()->emitEvalCode(text, indentation + 4);
    }
    c.blankLine().close();
}

void EventBlockStmnt::emitModeText(std::string& text, int mode)
{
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
    std::string bodyText;
    body()->emitModeText(bodyText, mode);
    if (!emissionMark()) return;
    if (mode == kCOutput)
        text += "\n{\n" + bodyText + "\n}\n";
    else if (mode == kDescriptionOutput)
        text += bodyText;
}

} // namespace VLX
