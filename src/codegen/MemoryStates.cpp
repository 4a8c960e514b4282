// Memory states across time points: the functions that store the working values of the
// variables read before they are assigned, reset them with the instance's other run-time state,
// accept a transient time point, restore the variables before an evaluation, and switch the
// cached invariant code back on.
#include "ast/expr/ConcatExpr.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/InitDeclSpec.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

std::string ModuleCodeGen::privateInfoCastLine() const
{
    const std::string& mod = module().cName();
    return "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
}

std::size_t ModuleCodeGen::nonProbeBranchCount() const
{
    std::size_t count = 0;
    for (const Branch* branch : module().branchesInNameOrder())
        if (!module().isProbeNode(branch->firstNode().c_str()) &&
            !module().isProbeNode(branch->secondNode().c_str()))
            ++count;
    return count;
}

std::size_t ModuleCodeGen::liveSwitchBranchCount() const
{
    std::size_t count = 0;
    for (const Branch* branch : module().branchesInNameOrder()) {
        if (module().isProbeNode(branch->firstNode().c_str()) ||
            module().isProbeNode(branch->secondNode().c_str()))
            continue;
        if (!branch->isStaticallyShorted() && branch->branchType() == 3) ++count;
    }
    return count;
}

bool ModuleCodeGen::hasBranchFlows() const
{
    return nonProbeBranchCount() != 0 && liveSwitchBranchCount() > 0;
}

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
    std::size_t flows = hasBranchFlows() ? nonProbeBranchCount() : 0;

    // Storing the working values.
    text += "\nstatic void " + mod +
        "_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n" + cast;
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolReal:
        case SymbolInteger:
            text += "pPrivateInfo->_mem_" + id + " = " + (minimize ? "" : "pPrivateInfo->") +
                module().getMangledSymbolName(name.c_str(), nullptr) + ";\n";
            break;
        case SymbolGenvar:
            text += "pPrivateInfo->_mem_" + id + " = pPrivateInfo->" +
                module().getMangledSymbolName(name.c_str(), nullptr) + ";\n";
            break;
        case SymbolString:
            text += "VLX_StringAssign(&(pPrivateInfo->_mem_" + id + "), pPrivateInfo->" +
                module().getMangledSymbolName(name.c_str(), nullptr) + ", pInst);\n";
            break;
        case SymbolRealArray:
        case SymbolIntegerArray: {
            std::string storage =
                "pPrivateInfo->" + module().getMangledSymbolName(name.c_str(), nullptr);
            text += "if(" + storage + "->_contentsModified) VLX_assignArray(pPrivateInfo->_mem_" +
                id + ", " + storage + ");\n";
            break;
        }
        default:
            break;
        }
    }
    for (std::size_t i = 0; i < flows; ++i) {
        std::string index = sizeToString(i);
        text += "pPrivateInfo->_mem_branchFlow[" + index + "] = pPrivateInfo->branchFlow[" + index +
            "];\n";
    }
    for (const auto& seed : module().randomSeeds())
        text += "VLX_randomAcceptPoint(pPrivateInfo->_randDesc" + intToString(seed.first) + ");\n";
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        if (event && event->simEventTypeName() == "SimEvent_above")
            text += "VLX_accept" + event->simEventTypeName() + "(pInst->pEvents[" +
                event->indexText() + "], ldr);\n";
    }
    text += module().fileDescAcceptText();
    text += "}\n\n";

    // Resetting to the initial state.
    text += "\nstatic void " + mod + "_resetMemoryStates(VLX_DeviceInst *pInst)\n{\n";
    if (needsStaticCheckLoader()) text += "VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;\n";
    text += cast;
    genParamPointerDecls(text);
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolGenvar:
            text += "pPrivateInfo->_mem_" + id + " = 0;\n";
            break;
        case SymbolReal:
        case SymbolInteger:
            text += "pPrivateInfo->_mem_" + id + " = " + symbol->initialValueText() + ";\n";
            break;
        case SymbolString:
            text += "VLX_StringAssign(&(pPrivateInfo->_mem_" + id + "), " +
                symbol->initialValueText() + ", pInst);\n";
            break;
        case SymbolRealArray:
        case SymbolIntegerArray:
            // The working array takes the reset values as well: a load restores it from the
            // copy only where it was written since.
            text += emitArrayMemoryStateReset(*symbol);
            text += "VLX_assignArray(pPrivateInfo->" +
                module().getMangledSymbolName(name.c_str(), nullptr) + ", pPrivateInfo->_mem_" +
                id + ");\n";
            break;
        default:
            break;
        }
    }
    if (!minimize) text += mod + "_forceExecInvarCode(pInst, 1);\n";
    text += mod + "_initPersistentVariables(pInst);\n\n";
    for (std::size_t i = 0; i < flows; ++i)
        text += "pPrivateInfo->_mem_branchFlow[" + sizeToString(i) + "] = 1;\n";
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        if (event && event->isSignalEvent())
            text += "VLX_reset" + event->simEventTypeName() + "(pInst->pEvents[" +
                event->indexText() + "]);\n";
    }
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        text += "VLX_resetLastCrossing(pPrivateInfo->_lastcross_" + sizeToString(i) + ");\n";
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        text += "VLX_" + op->operatorName() + "Reset(pPrivateInfo->_" + entry.first + ");\n";
    }
    for (const auto& seed : module().randomSeeds())
        text += "VLX_randomResetSeed(pPrivateInfo->_randDesc" + intToString(seed.first) + ");\n";
    text += "pInst->needAnalogInitialLoad = 1;\n";
    text += "}\n\n";

    // Accepting a transient time point.
    text += "\nstatic void " + mod +
        "_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n" + cast;
    text += mod + "_setMemoryStates(pInst, ldr);\n";
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        text += "VLX_" + op->operatorName() + "AcceptTimePoint(pPrivateInfo->_" + entry.first +
            ", ldr);\n";
    }
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        if (event && event->isSignalEvent() && event->simEventTypeName() != "SimEvent_above")
            text += "VLX_accept" + event->simEventTypeName() + "(pInst->pEvents[" +
                event->indexText() + "], ldr);\n";
    }
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        text += "VLX_acceptLastCrossing(pPrivateInfo->_lastcross_" + sizeToString(i) + ", ldr);\n";
    text += "}\n\n";
}

void ModuleCodeGen::genForceExecInvarCode(std::string& text) const
{
    text += "static void " + module().cName() +
        "_forceExecInvarCode(VLX_DeviceInst *pInst, int force)\n{\n";
    if (module().blockCacheOn()) {
        text += privateInfoCastLine();
        text += "pPrivateInfo->_execInvarCode = (force != 0);\n\n";
    }
    text += "}\n\n";
}

void ModuleCodeGen::genMemoryStateRestore(std::string& text) const
{
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string& id = symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolReal:
        case SymbolInteger:
        case SymbolGenvar:
            text += module().getMangledSymbolName(name.c_str(), nullptr) +
                " = pPrivateInfo->_mem_" + id + ";\n";
            break;
        case SymbolString:
            text += "VLX_StringAssign(&(" + module().getMangledSymbolName(name.c_str(), nullptr) +
                "), pPrivateInfo->_mem_" + id + ", pInst);\n";
            break;
        case SymbolRealArray:
        case SymbolIntegerArray: {
            std::string storage =
                "pPrivateInfo->" + module().getMangledSymbolName(name.c_str(), nullptr);
            text += "if(" + storage + "->_contentsModified)\n{\n";
            text += "VLX_assignArray(" + storage + ", pPrivateInfo->_mem_" + id + ");\n";
            text += storage + "->_contentsModified = 0;\n";
            text += "}\n";
            break;
        }
        default:
            break;
        }
    }
    for (const auto& seed : module().randomSeeds())
        text += "VLX_randomInitPoint(pPrivateInfo->_randDesc" + intToString(seed.first) + ");\n";
    text += module().fileDescPositionText();
}

} // namespace VLX
