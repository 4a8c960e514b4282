// The functions that run a module's behaviour outside a normal load: the analog initial pass,
// the strobe phase, the static evaluation block and the static check; and the two pieces of
// the load functions that start the time control and fire the initial-step events.
#include <string_view>

#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

void ModuleCodeGen::genDoAnalogInitial(std::string& text) const
{
    const std::string& mod = module().cName();
    text += "\n\nstatic void " + mod +
        "_doAnalogInitial(VLX_DeviceInst *pInst, "
        "VLX_ContribLoader *ldr)\n{\n";
    if (StatementRep* initial = module().analogInitialBlock()) {
        text += privateInfoCastLine();
        genLocalDecls(text, true);
        genQueryMaskDecls(text);
        genRepeatCounterDecls(text);
        EmitContext ctx = emitContext(text);
        initial->emitEvalCode(ctx);
        text += mod + "_setMemoryStates(pInst, ldr);\n";
    }
    text += "pInst->needAnalogInitialLoad = 0;\n";
    text += "\n}\n\n";
}

void ModuleCodeGen::genDoAnalogStrobe(std::string& text) const
{
    const std::string& mod = module().cName();
    text += "static void " + mod +
        "_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader "
        "*ldr)\n{\n";
    if (module().usesEvalOptimisation() && module().strobeTaskState() == 1) {
        // Only the initial-step events of the static evaluation block start the strobe run.
        auto* block = dynamic_cast<EventBlockStmnt*>(module().evalOptBlock());
        if (block) {
            std::string declarations;
            std::string body;
            std::string condition;
            for (Event* event : block->events()) {
                if (!event || !event->isInitialStepInDc()) continue;
                std::string flag = "_evt" + event->indexText();
                std::string value;
                std::string preCode;
                event->emitSignalWithDerivs(value, preCode, block->entryState());
                declarations += "int " + flag + " = 0;\n";
                if (!preCode.empty()) body += preCode + "\n";
                body += flag + " = " + value + ";\n";
                if (!condition.empty()) condition += " || ";
                condition += flag;
            }
            if (!condition.empty()) {
                text += declarations + body + "if(" + condition + ")\n";
                text += mod + "_genericAnalogLoadRHS(pInst, ldr);";
            }
        }
    } else if (module().strobeTaskState() != 0) {
        text += mod + "_genericAnalogLoadRHS(pInst, ldr);";
    }
    text += "\n}\n\n";
}

void ModuleCodeGen::genStaticBlockEvaluation(std::string& text)
{
    StatementRep* block = module().evalOptBlock();
    if (!module().analogBlock() || !module().usesEvalOptimisation() || !block) return;
    const std::string& mod = module().cName();
    text += "\n\nstatic void " + mod +
        "_staticBlockEvaluation(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n";
    text += "{\n";
    text += privateInfoCastLine();
    genLocalDecls(text, true);
    genQueryMaskDecls(text);
    genTemporaryInit(text, "&tmpVars", false);
    genRepeatCounterDecls(text);
    StatementRep* statements = block;
    if (auto* eventBlock = dynamic_cast<EventBlockStmnt*>(block)) statements = eventBlock->body();
    if (statements) {
        // The statements name storage through this function's own declarations (_RV, _IV,
        // tmpVars), not through the evaluation block's value arrays.
        bool wasEmitting = module().emittingAnalogBlock();
        module().setEmittingAnalogBlock(false);
        EmitContext ctx = emitContext(text);
        statements->emitLoadCode(ctx);
        module().setEmittingAnalogBlock(wasEmitting);
    }
    text += "}\n\n";
}

void ModuleCodeGen::genStaticCheck(std::string& text)
{
    const std::string& mod = module().cName();
    text += "\n\nstatic void " + mod +
        "_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader "
        "*ldr)";
    text += "\n{\n";
    text += privateInfoCastLine();
    genLocalDecls(text, true);
    genQueryMaskDecls(text);
    genRepeatCounterDecls(text);
    for (const std::string& name : state().temporaries.declaredNames()) {
        const std::string_view view(name);
        if (view.substr(0, 3) == "_rv" || view.substr(0, 4) == "_arv")
            appendText(text, {"double ", name, " = 0.0;\n"});
    }
    for (int n = 0; n < module().eventCount(); ++n) text += "int _evt" + intToString(n) + " = 0;\n";
    genTemporaryInit(text, "&tmpVars", false);
    genDdxDecls(text);
    if (module().analogBlock()) text += genStaticCheckText() + "\n";
    text += "\n}\n\n";
}

void ModuleCodeGen::genTimeControlInit(std::string& text) const
{
    text += "if (pInst->pTimeStepRequests)\n";
    text += "VLX_InitTimeControlData(pInst->pTimeStepRequests);\n\n";
    text += "if (pInst->pTerminateRequest)\n";
    text += "VLX_InitTerminateRequest(pInst->pTerminateRequest);\n\n";
    text += "if(pInst->needAnalogInitialLoad)\n";
    text += module().cName() + "_doAnalogInitial(pInst, &VLX_StaticCheckLoader);\n\n";
}

void ModuleCodeGen::genInitialStepTrigger(std::string& text, bool rhsOnly) const
{
    if (module().initialStepBlocks().empty()) return;
    std::string preCode;
    std::string condition;
    for (StatementRep* statement : module().initialStepBlocks()) {
        auto* block = dynamic_cast<EventBlockStmnt*>(statement);
        if (!block) continue;
        block->emitEventFlags(preCode, rhsOnly, true);
        for (const Event* event : block->events()) {
            if (!event || !event->isInitialStepInDc()) continue;
            if (!condition.empty()) condition += " || ";
            condition += "_evt" + event->indexText();
        }
    }
    if (condition.empty()) return;
    text += "{\n" + preCode + "if(" + condition + ")\n";
    text += "{\n";
    text += "pInst->needAnalogInitialLoad = 1;\n";
    text += module().cName() + "_initPersistentVariables(pInst);\n";
    text += "}\n";
    text += "}\n";
}

} // namespace VLX
