// Memory states across time points: the functions that store the working values of the
// variables read before they are assigned, reset them with the instance's other run-time state,
// accept a transient time point, restore the variables before an evaluation, and switch the
// cached invariant code back on.
#include "ast/expr/ConcatExpr.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/InitDeclSpec.h"
#include "codegen/CWriter.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

// Generates the C code that carries variable values from one accepted time point to the next. Each
// such variable has a working value, which an evaluation changes, and a _mem_ copy in the private
// data. The text from genMemoryStateRestore stands ahead of the analog block in the load functions
// and copies _mem_ to the working value; the generated _tranAcceptPoint calls _setMemoryStates to
// copy it back. The generated _resetMemoryStates returns the copies to their initial values.
// Storing, resetting and restoring each switch on the symbol kind over the same name list, so a
// newly supported kind needs a case in all three.
std::string ModuleCodeGen::privateInfoCastLine() const
{
    const std::string& mod = module().cName();
    return "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
}

// A probe node at either end excludes the branch. When flows are kept at all, this count is the
// number of branchFlow entries that the generated code stores and resets.
std::size_t ModuleCodeGen::nonProbeBranchCount() const
{
    std::size_t count = 0;
    for (const Branch* branch : branchesInNameOrder())
        if (!module().isProbeNode(branch->firstNode().c_str()) &&
            !module().isProbeNode(branch->secondNode().c_str()))
            ++count;
    return count;
}

// Applies the same probe test as nonProbeBranchCount, so the result can never exceed that count. A
// type 3 branch that is statically shorted is not counted.
std::size_t ModuleCodeGen::liveSwitchBranchCount() const
{
    std::size_t count = 0;
    for (const Branch* branch : branchesInNameOrder()) {
        if (module().isProbeNode(branch->firstNode().c_str()) ||
            module().isProbeNode(branch->secondNode().c_str()))
            continue;
        if (!branch->isStaticallyShorted() && branch->branchType() == 3) ++count;
    }
    return count;
}

// One live switch branch is enough to keep a flow for every non-probe branch, not just for the
// switches: with five non-probe branches of which one is a live switch, five entries are stored;
// with no live switch, none are.
bool ModuleCodeGen::hasBranchFlows() const
{
    return nonProbeBranchCount() != 0 && liveSwitchBranchCount() > 0;
}

// Resets the _mem_ copy only; bringing the working array into line is left to the caller. A null
// initial expression makes the cast yield null, so an array without an initialiser takes the
// VLX_resetArray path, as does one whose initialiser is not a ConcatExpr.
std::string emitArrayMemoryStateReset(const Symbol& symbol)
{
    const std::string& id = symbol.cIdentifier();
    const auto* concat = dynamic_cast<const ConcatExpr*>(symbol.initialExpression());
    if (concat)
        return emitArrayConcatInit(*concat, symbol.kind() == SymbolIntegerArray ? "Int" : "Real",
            "pPrivateInfo->_mem_" + id);
    return "VLX_resetArray(pPrivateInfo->_mem_" + id + ");\n";
}

void ModuleCodeGen::genMemoryStateFunctions(std::string& text) const
{
    const std::string& mod = module().cName();
    const std::string cast = privateInfoCastLine();
    bool minimize = module().minimizeMemory();
    // Zero here makes both flow loops below write nothing, so no generated line refers to
    // _mem_branchFlow in a module without a live switch branch.
    std::size_t flows = hasBranchFlows() ? nonProbeBranchCount() : 0;
    CWriter out(text);

    // Storing the working values.
    out.blankLine().open(
        {"static void ", mod, "_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.put({cast});
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        // A name that no longer resolves to a symbol is skipped silently; the reset and the
        // restore do the same, so the three stay consistent.
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolReal:
        case SymbolInteger:
            // With minimizeMemory the mangled name is written as it stands, because the working
            // value is then not reached through pPrivateInfo. Genvars, strings and arrays below
            // take the prefix in both modes.
            out.line({"pPrivateInfo->_mem_", id, " = ", minimize ? "" : "pPrivateInfo->",
                module().getMangledSymbolName(name.c_str(), nullptr), ";"});
            break;
        case SymbolGenvar:
            out.line({"pPrivateInfo->_mem_", id, " = pPrivateInfo->",
                module().getMangledSymbolName(name.c_str(), nullptr), ";"});
            break;
        case SymbolString:
            out.line({"VLX_StringAssign(&(pPrivateInfo->_mem_", id, "), pPrivateInfo->",
                module().getMangledSymbolName(name.c_str(), nullptr), ", pInst);"});
            break;
        case SymbolRealArray:
        case SymbolIntegerArray: {
            std::string storage =
                "pPrivateInfo->" + module().getMangledSymbolName(name.c_str(), nullptr);
            // The copy is made only when the array was written, which saves copying large
            // unchanged arrays. The flag stays set here; the next restore clears it after copying
            // the values back.
            out.line({"if(", storage, "->_contentsModified) VLX_assignArray(pPrivateInfo->_mem_",
                id, ", ", storage, ");"});
            break;
        }
        default:
            break;
        }
    }
    for (std::size_t i = 0; i < flows; ++i) {
        std::string index = sizeToString(i);
        out.line({"pPrivateInfo->_mem_branchFlow[", index, "] = pPrivateInfo->branchFlow[", index,
            "];"});
    }
    for (const auto& seed : module().randomSeeds())
        out.line({"VLX_randomAcceptPoint(pPrivateInfo->_randDesc", intToString(seed.first), ");"});
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        // These events are accepted here rather than in _tranAcceptPoint, whose own loop leaves
        // them out. Since that function calls this one, accepting them in both places would do it
        // twice for one time point.
        if (event && event->simEventTypeName() == "SimEvent_above")
            out.line({"VLX_accept", event->simEventTypeName(), "(pInst->pEvents[",
                event->indexText(), "], ldr);"});
    }
    out.put({module().fileDescAcceptText()});
    out.close().blankLine();

    // Resetting to the initial state.
    out.blankLine().open({"static void ", mod, "_resetMemoryStates(VLX_DeviceInst *pInst)"});
    // The generated reset function has no ldr parameter, unlike the other two, so a local of that
    // name is declared for modules whose expressions may refer to it.
    if (needsStaticCheckLoader()) out.line({"VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;"});
    out.put({cast});
    // The parameter pointers must be in scope before the initial values are written, since those
    // expressions can read parameters.
    genParamPointerDecls(text);
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolGenvar:
            out.line({"pPrivateInfo->_mem_", id, " = 0;"});
            break;
        case SymbolReal:
        case SymbolInteger:
            out.line({"pPrivateInfo->_mem_", id, " = ", symbol->initialValueText(), ";"});
            break;
        case SymbolString:
            out.line({"VLX_StringAssign(&(pPrivateInfo->_mem_", id, "), ",
                symbol->initialValueText(), ", pInst);"});
            break;
        case SymbolRealArray:
        case SymbolIntegerArray:
            // The working array takes the reset values as well: a load restores it from the
            // copy only where it was written since.
            out.put({emitArrayMemoryStateReset(*symbol)});
            out.line({"VLX_assignArray(pPrivateInfo->",
                module().getMangledSymbolName(name.c_str(), nullptr), ", pPrivateInfo->_mem_", id,
                ");"});
            break;
        default:
            break;
        }
    }
    // Setting the flag makes the next evaluation run the cached invariant code again; the load
    // functions clear it at their end when the block cache is on. Without the cache the called
    // function has an empty body.
    if (!minimize) out.line({mod, "_forceExecInvarCode(pInst, 1);"});
    out.line({mod, "_initPersistentVariables(pInst);"}).blankLine();
    // The stored flows start at 1, the same value that genSwitchFlowResets gives the working flows
    // of switch branches at the start of a load.
    for (std::size_t i = 0; i < flows; ++i)
        out.line({"pPrivateInfo->_mem_branchFlow[", sizeToString(i), "] = 1;"});
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        if (event && event->isSignalEvent())
            out.line({"VLX_reset", event->simEventTypeName(), "(pInst->pEvents[",
                event->indexText(), "]);"});
    }
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        out.line({"VLX_resetLastCrossing(pPrivateInfo->_lastcross_", sizeToString(i), ");"});
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        // The accept loop further down uses the same filter, so an operator that is reset here is
        // also accepted there, and a charge ddt gets neither call.
        if (!op || op->isChargeDdt()) continue;
        out.line({"VLX_", op->operatorName(), "Reset(pPrivateInfo->_", entry.first, ");"});
    }
    for (const auto& seed : module().randomSeeds())
        out.line({"VLX_randomResetSeed(pPrivateInfo->_randDesc", intToString(seed.first), ");"});
    out.line({"pInst->needAnalogInitialLoad = 1;"});
    out.close().blankLine();

    // Accepting a transient time point.
    out.blankLine().open(
        {"static void ", mod, "_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.put({cast});
    // Storing comes first and already covers the random seeds and the SimEvent_above events, which
    // is why the loops below handle only operators, the other signal events and the last
    // crossings.
    out.line({mod, "_setMemoryStates(pInst, ldr);"});
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        out.line({"VLX_", op->operatorName(), "AcceptTimePoint(pPrivateInfo->_", entry.first,
            ", ldr);"});
    }
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        if (event && event->isSignalEvent() && event->simEventTypeName() != "SimEvent_above")
            out.line({"VLX_accept", event->simEventTypeName(), "(pInst->pEvents[",
                event->indexText(), "], ldr);"});
    }
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        out.line({"VLX_acceptLastCrossing(pPrivateInfo->_lastcross_", sizeToString(i), ", ldr);"});
    out.close().blankLine();
}

// The function is written even when the block cache is off, then with an empty body, so generated
// callers need no test of their own. The comparison reduces any nonzero argument to 1.
void ModuleCodeGen::genForceExecInvarCode(std::string& text) const
{
    CWriter out(text);
    out.open({"static void ", module().cName(),
        "_forceExecInvarCode(VLX_DeviceInst *pInst, int force)"});
    if (module().blockCacheOn()) {
        out.put({privateInfoCastLine()});
        out.line({"pPrivateInfo->_execInvarCode = (force != 0);"}).blankLine();
    }
    out.close().blankLine();
}

// Every evaluation of a time point must start from the last accepted values, however many
// iterations it takes. With x = x + 1 and a stored 4, each iteration restores 4 and computes 5;
// without the restore the second would give 6. The load writers place this text after the
// temporary initialisation, which would otherwise overwrite the restored values.
void ModuleCodeGen::genMemoryStateRestore(std::string& text) const
{
    CWriter out(text);
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolReal:
        case SymbolInteger:
        case SymbolGenvar:
            // No pPrivateInfo prefix is added in either memory mode, unlike in _setMemoryStates:
            // this text goes into a load function, after the local declarations that genLocalDecls
            // writes there.
            out.line({module().getMangledSymbolName(name.c_str(), nullptr),
                " = pPrivateInfo->_mem_", id, ";"});
            break;
        case SymbolString:
            out.line({"VLX_StringAssign(&(", module().getMangledSymbolName(name.c_str(), nullptr),
                "), pPrivateInfo->_mem_", id, ", pInst);"});
            break;
        case SymbolRealArray:
        case SymbolIntegerArray: {
            std::string storage =
                "pPrivateInfo->" + module().getMangledSymbolName(name.c_str(), nullptr);
            out.open({"if(", storage, "->_contentsModified)"});
            out.line({"VLX_assignArray(", storage, ", pPrivateInfo->_mem_", id, ");"});
            // Clearing the flag after the copy lets later loads skip the array until something
            // writes to it again. Cleared without the copy, values from an abandoned iteration
            // would remain.
            out.line({storage, "->_contentsModified = 0;"});
            out.close();
            break;
        }
        default:
            break;
        }
    }
    for (const auto& seed : module().randomSeeds())
        out.line({"VLX_randomInitPoint(pPrivateInfo->_randDesc", intToString(seed.first), ");"});
    out.put({module().fileDescPositionText()});
}

} // namespace VLX
