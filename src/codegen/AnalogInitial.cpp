// The functions that run a module's behaviour outside a normal load: the analog initial pass,
// the strobe phase, the static evaluation block and the static check; and the two pieces of
// the load functions that start the time control and fire the initial-step events.
#include <string_view>

#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

// The generated function is written even when the module has no analog initial block; it then only
// clears the flag. Otherwise the declarations come first, the block's evaluation code runs on
// them, and the memory states are set from the finished values. The test from genTimeControlInit
// finds the flag cleared afterwards, so the pass is not repeated until the flag is raised again.
void ModuleCodeGen::genDoAnalogInitial(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open(
        {"static void ", mod, "_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    if (StatementRep* initial = module().analogInitialBlock()) {
        out.put({privateInfoCastLine()});
        genLocalDecls(text, true);
        genQueryMaskDecls(text);
        genRepeatCounterDecls(text);
        EmitContext ctx = emitContext(text);
        initial->emitEvalCode(ctx);
        out.line({mod, "_setMemoryStates(pInst, ldr);"});
    }
    out.line({"pInst->needAnalogInitialLoad = 0;"});
    out.blankLine().close().blankLine();
}

// Chooses between three bodies. With evaluation optimisation and strobe state 1 the load runs only
// if an initial-step event fires; with any other non-zero state, or without the optimisation, it
// runs unconditionally; with state 0 the function stays empty.
void ModuleCodeGen::genDoAnalogStrobe(std::string& text) const
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.open(
        {"static void ", mod, "_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    if (module().usesEvalOptimisation() && module().strobeTaskState() == 1) {
        // Only the initial-step events of the static evaluation block start the strobe run.
        auto* block = dynamic_cast<EventBlockStmnt*>(module().evalOptBlock());
        if (block) {
            std::string declarations;
            std::string body;
            std::string condition;
            // Declarations and statements are gathered apart so that all flags are declared before
            // the first statement. Events 0 and 2 give int _evt0 and int _evt2, then their
            // assignments, then the condition _evt0 || _evt2.
            for (Event* event : block->events()) {
                if (!event || !event->isInitialStepInDc()) continue;
                std::string flag = "_evt" + event->indexText();
                std::string value;
                std::string preCode;
                event->emitSignalWithDerivs(value, preCode, block->entryState());
                CWriter(declarations).line({"int ", flag, " = 0;"});
                CWriter bodyOut(body);
                if (!preCode.empty()) bodyOut.line({preCode});
                bodyOut.line({flag, " = ", value, ";"});
                if (!condition.empty()) condition += " || ";
                condition += flag;
            }
            if (!condition.empty()) {
                // The load call put next is the single statement this if governs, so nothing may
                // be written between them.
                out.put({declarations, body}).line({"if(", condition, ")"});
                out.put({mod, "_genericAnalogLoadRHS(pInst, ldr);"});
            }
        }
    } else if (module().strobeTaskState() != 0) {
        out.put({mod, "_genericAnalogLoadRHS(pInst, ldr);"});
    }
    out.blankLine().close().blankLine();
}

// The function exists only when all three conditions hold, so a call to it has to be generated
// under the same ones.
void ModuleCodeGen::genStaticBlockEvaluation(std::string& text)
{
    StatementRep* block = module().evalOptBlock();
    if (!module().analogBlock() || !module().usesEvalOptimisation() || !block) return;
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_staticBlockEvaluation(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.put({privateInfoCastLine()});
    genLocalDecls(text, true);
    genQueryMaskDecls(text);
    genTemporaryInit(text, "&tmpVars", false);
    genRepeatCounterDecls(text);
    StatementRep* statements = block;
    // An event block is reduced to its body, so the statements run here without testing its
    // events.
    if (auto* eventBlock = dynamic_cast<EventBlockStmnt*>(block)) statements = eventBlock->body();
    if (statements) {
        // The statements name storage through this function's own declarations (_RV, _IV,
        // tmpVars), not through the evaluation block's value arrays.
        bool wasEmitting = state().emittingAnalogBlock;
        state().emittingAnalogBlock = false;
        EmitContext ctx = emitContext(text);
        statements->emitLoadCode(ctx);
        state().emittingAnalogBlock = wasEmitting;
    }
    out.close().blankLine();
}

void ModuleCodeGen::genStaticCheck(std::string& text)
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod, "_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.put({privateInfoCastLine()});
    genLocalDecls(text, true);
    genQueryMaskDecls(text);
    genRepeatCounterDecls(text);
    // Only the temporaries whose names start with _rv or _arv are declared in this loop: _rv3 gets
    // a line, _x3 does not.
    for (const std::string& name : module().registeredTemporaries().declaredNames()) {
        const std::string_view view(name);
        if (view.substr(0, 3) == "_rv" || view.substr(0, 4) == "_arv")
            out.line({"double ", name, " = 0.0;"});
    }
    // Declares a cleared flag for each event number from 0 up, so two events give _evt0 and _evt1,
    // and none gives no line.
    for (int n = 0; n < module().eventCount(); ++n) out.line({"int _evt", intToString(n), " = 0;"});
    genTemporaryInit(text, "&tmpVars", false);
    genDdxDecls(text);
    if (module().analogBlock()) out.line({genStaticCheckText()});
    out.blankLine().close().blankLine();
}

// Each if line governs only the line written after it. The initial pass is given the static check
// loader, not the loader of the load function this text goes into.
void ModuleCodeGen::genTimeControlInit(std::string& text) const
{
    CWriter out(text);
    out.line({"if (pInst->pTimeStepRequests)"});
    out.line({"VLX_InitTimeControlData(pInst->pTimeStepRequests);"}).blankLine();
    out.line({"if (pInst->pTerminateRequest)"});
    out.line({"VLX_InitTerminateRequest(pInst->pTerminateRequest);"}).blankLine();
    out.line({"if(pInst->needAnalogInitialLoad)"});
    out.line({module().cName(), "_doAnalogInitial(pInst, &VLX_StaticCheckLoader);"}).blankLine();
}

// Writes the code that asks for a new analog initial pass when an initial-step event fires. Flags
// are emitted for all events of the blocks, but only those that count as initial step in DC join
// the condition. Without any such event nothing is written and the gathered flag code is dropped.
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
    CWriter out(text);
    // The outer braces keep names declared by the flag code local, so this text can stand beside
    // other code in a load function.
    out.openBrace().put({preCode}).open({"if(", condition, ")"});
    out.line({"pInst->needAnalogInitialLoad = 1;"});
    out.line({module().cName(), "_initPersistentVariables(pInst);"});
    out.close();
    out.close();
}

} // namespace VLX
