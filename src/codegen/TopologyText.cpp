// The set-up functions of a device instance: topology finalisation (private data, runtime
// objects, operator branches and their argument information), the system state variables, the
// branch creation and topology report, the switch-branch flow change, and the temperature
// refresh that the load functions put at their top.
#include "ast/expr/AC_Stim.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/Event.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/CompilerSettings.h"
#include "driver/TextHelpers.h"
#include "codegen/NoiseSourceList.h"
#include "functions/AnalogOperator.h"
#include "functions/LimitFunc.h"
#include "functions/MathFunc.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* const kTemperatureQuery =
    "((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext));\n";

// The node argument of a runtime call: the node's solution variable, "0" for ground.
std::string nodeVarText(const ModuleRep& module, const std::string& node)
{
    return module.branchVarText(node.empty() ? "0" : node);
}

// The node's storage text, "0" for ground.
std::string nodeStorageText(const ModuleRep& module, const std::string& node)
{
    return node.empty() ? std::string("0") : module.getMangledSymbolName(node.c_str(), nullptr);
}

const char* branchKindName(int type)
{
    switch (type) {
    case CurrentBranch:
        return "VLX_CURRENT_BRANCH";
    case VoltageBranch:
        return "VLX_VOLTAGE_BRANCH";
    case SwitchBranch:
        return "VLX_SWITCH_BRANCH";
    default:
        return "";
    }
}

} // namespace

ModuleCodeGen::BranchCounts ModuleCodeGen::branchCounts() const
{
    BranchCounts counts;
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe()) continue;
        ++counts.flowFlags;
        if (!branch.isStaticallyShorted() && branch.branchType() == SwitchBranch) ++counts.switches;
    }
    return counts;
}

void ModuleCodeGen::genTemperatureRefresh(std::string& text) const
{
    if (!module().usesTemperature()) return;
    if (module().usesEvalOptimisation() && currentEmitBlock(&module()) == EmitBlock::Evaluation) {
        text += std::string("evalData->_systemTemp = ") + kTemperatureQuery;
    } else if (module().blockCacheOn()) {
        // A temperature change makes the invariant code run again.
        text += std::string("{\n    double newTemp = ") + kTemperatureQuery;
        text += "    if(newTemp != pPrivateInfo->_systemTemp) pPrivateInfo->_execInvarCode = 1;\n";
        text += "    pPrivateInfo->_systemTemp = newTemp;\n}\n\n";
    } else if (module().usesEvalOptimisation()) {
        text += std::string("pPrivateInfo->_evalData._systemTemp = ") + kTemperatureQuery;
    } else {
        text += std::string("pPrivateInfo->_systemTemp = ") + kTemperatureQuery;
    }
}

void ModuleCodeGen::genFinalizeAnalogTopology(std::string& text)
{
    const std::string& mod = module().cName();
    const CompilerSettings* settings = module().runSettings();
    bool evalOpt = module().usesEvalOptimisation();
    text += "\n\nstatic int " + mod +
        "_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)\n{\n";
    text += "_PrivateInfo_" + mod + " *pPrivateInfo = VLX_CALLOC(_PrivateInfo_" + mod +
        ", 1, pInst->pSimInterface, 0, 0);\n";
    bool fpChecks = module().fpChecksEnabled();
    if (!module().analogFunctions().empty() || fpChecks)
        text += "VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;\n";
    text += "int i=0;\n";
    genLocalDecls(text, true);
    if (settings && settings->debugInternals())
        text += "printf(\"DEBUG_INTERNALS: %s's sizeof(PrivateInfo) is %lu\\n\", " +
            quoteCString(module().plainName() ? module().plainName() : "") +
            ", (unsigned long)sizeof(_PrivateInfo_" + mod + "));\n";
    text += "pPrivateInfo->_pCloneSelf = " + mod + "_clone;\n\n";
    text += "pInst->pPrivateInfo = (void*) pPrivateInfo;\n";
    if (module().blockCacheOn()) text += "\n    pPrivateInfo->_execInvarCode = 1;\n";
    if (module().usesTemperature())
        text += std::string(evalOpt ? "\n    pPrivateInfo->_evalData._systemTemp = "
                                    : "\n    pPrivateInfo->_systemTemp = ") +
            "((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pContext));\n";
    for (const auto& literal : module().arrayLiterals()) {
        std::string name = "_arrayLit" + intToString(literal.first);
        text += "pPrivateInfo->" + name + " = VLX_createArray(VLX_REAL_ARRAY, " +
            quoteCString(name) + ", pInst->pSimInterface);\n";
    }
    text += "\n";
    text += mod + "_initVarArrays(pInst);\n";
    text += "\n";
    for (const auto& entry : module().analogOperators())
        if (entry.second && !entry.second->isChargeDdt())
            text += "pPrivateInfo->_" + entry.first + " = 0;\n";
    for (std::size_t i = 0; i < module().limexps().size(); ++i)
        text += "pInst->pLimexps[" + sizeToString(i) +
            "] = " + module().limexps()[i]->setupCallText() + ";\n";
    for (std::size_t i = 0; i < module().lastCrossings().size(); ++i)
        text +=
            "pPrivateInfo->_lastcross_" + sizeToString(i) + " = VLX_createLastCrossing(pInst);\n";
    for (const auto& seed : module().randomSeeds())
        text += "pPrivateInfo->_randDesc" + intToString(seed.first) + " = VLX_createRandomDesc(" +
            (seed.second ? "1" : "0") + ", pInst);\n";
    module().noiseTable().emitSourceInfo(text);
    for (const AC_Stim* stimulus : module().acStimulusList()) {
        std::string k = intToString(stimulus->stimulusIndex());
        text += "pInst->pAC_Sources[" + k + "] = VLX_create_acStim(pInst, " + k + ", " +
            stimulus->analysisListText() + ");\n";
    }
    for (const auto& entry : module().events()) {
        const Event* event = entry.second;
        text += "pInst->pEvents[" + event->indexText() + "] = VLX_create" +
            event->simEventTypeName() + "(pInst" + event->extraArgumentText() + ");\n";
    }
    text += module().fileDescInitText();
    for (const AnalogFunctionSpec* function : module().analogFunctions())
        if (function) text += function->emitArrayCreation();
    text += module().analysisMaskSetupText();
    if (!module().tableModels().empty()) {
        text += "\n/* Table Model Initialization */\n";
        for (std::size_t k = 0; k < module().tableModels().size(); ++k)
            text += "pPrivateInfo->_table_model_" + sizeToString(k) + " = NULL;\n";
        text += "\n";
    }
    for (std::size_t k = 0; k < module().noiseTables().size(); ++k)
        text += "pPrivateInfo->_noise_table_file_" + sizeToString(k) + " = NULL;\n";
    text += mod + "_initPersistentVariables(pInst);\n";
    if (module().usesEvalOptimisation()) {
        int realSlots = module().enumIndex("_CNT_evalReal_");
        int intSlots = module().enumIndex("_CNT_evalInt_");
        if (realSlots > 0 || intSlots > 0)
            text += mod + "_init_eval_var_from_params(pInst" +
                (realSlots > 0 ? ", pPrivateInfo->_evalData._real" : "") +
                (intSlots > 0 ? ", pPrivateInfo->_evalData._int" : "") + ");\n";
    }
    for (const std::string& key : module().memoryStates()) {
        const Symbol* symbol = module().findSymbol(key);
        if (!symbol) continue;
        std::string member = "pPrivateInfo->_mem_" + symbol->cIdentifier();
        switch (symbol->kind()) {
        case SymbolReal:
        case SymbolInteger:
            text += member + " = " + symbol->initialValueText() + ";\n";
            break;
        case SymbolGenvar:
            text += member + " = 0;\n";
            break;
        case SymbolString:
            text +=
                "VLX_StringAssign(&(" + member + "), " + symbol->initialValueText() + ", pInst);\n";
            break;
        default:
            break;
        }
    }
    BranchCounts counts = branchCounts();
    if (counts.flowFlags > 0 && counts.switches > 0) {
        std::string f = intToString(counts.flowFlags);
        text += "pPrivateInfo->branchFlow = VLX_CALLOC( char, " + f +
            ", pInst->pSimInterface, pInst, 0);\n\n";
        text += "pPrivateInfo->_mem_branchFlow = VLX_CALLOC( char, " + f +
            ", pInst->pSimInterface, pInst, 0);\n";
        for (int j = 0; j < counts.flowFlags; ++j) {
            text += "pPrivateInfo->branchFlow[" + intToString(j) + "] = 1;\n";
            text += "pPrivateInfo->_mem_branchFlow[" + intToString(j) + "] = 1;\n";
        }
    }
    text += mod + "_initVectorData(pInst, pContext);\n";
    text += mod + "_checkVectorIndices( pInst );\n";
    genBranchBoundsChecks(text);
    text += module().simParamSetupText();
    if (!evalOpt) {
        for (const GenericExpr* call : module().limitCalls())
            if (const auto* limit = dynamic_cast<const LimitFunc*>(call))
                text += "\n/* $limit function initialization */\n" + limit->emitSetupCode();
        text += "\n";
    }
    text += mod + "_doAnalogInitial(pInst, &VLX_StaticCheckLoader);\n\n";
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        text += "pPrivateInfo->_" + entry.first + " = VLX_createOpBranch_" + op->operatorName() +
            "(" + quoteCString(entry.first) + ", pInst" + op->createArgsTail() + ");\n\n";
        module().setHasAnalogBehavior();
    }
    text += mod + "_staticCheck(pInst, &VLX_StaticCheckLoader);\n\n";
    // The nodes of statically shorted branches that the shorted-node alias table knows are the
    // shorted structural nodes; the module structure writer's view gathers them from the same
    // tables (ModuleView), so this function notes nothing of its own.
    text += "\n";
    std::string finalizeCalls;
    genAllSetArgInfo(text, finalizeCalls);
    text += "return 1;\n";
    text += "}\n\n\n";
    genCreateSystemStateVars(text, finalizeCalls);
}

void ModuleCodeGen::genBranchBoundsChecks(std::string& text) const
{
    for (const auto& entry : module().branchDecls()) {
        const std::string& name = entry.first;
        const RangePair* range = module().findVectorRange(name);
        if (!range || !range->left || !range->right) continue;
        const ModuleRep::BranchDecl& decl = entry.second;
        const std::pair<const char*, const GenericExpr*> nodes[] = {
            {decl.node1, decl.index1}, {decl.node2, decl.index2}};
        for (const auto& node : nodes) {
            if (!node.first || node.second) continue;
            const RangePair* nodeRange = module().findVectorRange(node.first);
            if (!nodeRange || !nodeRange->left || !nodeRange->right) continue;
            text += "VLX_CheckBranchBounds( pInst, " + quoteCString(name) + ", " +
                range->left->toCText() + ", " + range->right->toCText() + ", " +
                quoteCString(node.first) + ", " + nodeRange->left->toCText() + ", " +
                nodeRange->right->toCText() + ");\n";
        }
    }
}

void ModuleCodeGen::genAllSetArgInfo(std::string& text, std::string& finalizeCalls)
{
    std::map<std::string, AnalogOperator*> pending = module().analogOperators();
    while (!pending.empty()) {
        // A copy: the entry the name lives in is removed first.
        std::string first = pending.begin()->first;
        genSetArgInfo(text, pending, first, finalizeCalls);
    }
}

void ModuleCodeGen::genSetArgInfo(std::string& text,
    std::map<std::string, AnalogOperator*>& pending, const std::string& name,
    std::string& finalizeCalls)
{
    auto found = pending.find(name);
    if (found == pending.end()) return;
    AnalogOperator* op = found->second;
    // Removed before its dependencies are visited, so a cycle ends.
    pending.erase(found);
    if (!op || op->isChargeDdt()) return;
    std::set<std::string> dependencies = op->extraDependencyNames(module());
    if (!dependencies.empty()) {
        std::string arguments = sizeToString(dependencies.size());
        for (const std::string& dependency : dependencies) {
            if (pending.count(dependency)) genSetArgInfo(text, pending, dependency, finalizeCalls);
            arguments += ", " + module().branchVarText(dependency);
        }
        text += "VLX_" + op->operatorName() + "SetArgInfo(pPrivateInfo->_" + name + ", " +
            arguments + ");\n";
    }
    finalizeCalls += "VLX_" + op->operatorName() + "FinalizeTopology(pPrivateInfo->_" + name +
        ", pContext, VLX_KeepStateVarName(pInst->pSimInterface));\n\n";
}

void ModuleCodeGen::genCreateSystemStateVars(
    std::string& text, const std::string& finalizeCalls) const
{
    const std::string& mod = module().cName();
    text += "\n\nstatic void " + mod +
        "_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)\n{\n";
    text += "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
    text += finalizeCalls;
    text += "}\n\n\n";
}

void ModuleCodeGen::genCreateBranches(std::string& text)
{
    const std::string& mod = module().cName();
    const char* dupFlags =
        module().usesEvalOptimisation() ? "pPrivateInfo->_evalData.isDup[" : "pPrivateInfo->isDup[";
    BranchCounts counts = branchCounts();
    text +=
        "\n\nstatic void " + mod + "_createBranches(VLX_DeviceInst *pInst, void* pContext)\n{\n";
    text += "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n\n";
    genLocalDecls(text, true);
    bool declared = false;
    if (counts.flowFlags > 0) {
        text += "VLX_StateVar *pSV;\n";
        text += "pPrivateInfo->numUniqueBranches = 0;\n";
        declared = true;
    }
    if (counts.switches > 0)
        for (int j = 0; j < counts.flowFlags; ++j)
            text += "pPrivateInfo->_mem_branchFlow[" + intToString(j) + "] = 1;\n";
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type != CurrentBranch && type != VoltageBranch && type != SwitchBranch) continue;
        // A module whose every branch is a probe branch still needs the state variable.
        if (!declared) {
            text += "VLX_StateVar *pSV;\n";
            declared = true;
        }
        const std::string& name = branch.name();
        text += "pSV = VLX_CreateBranchStateVar(" + genBranchNameText(name) + ", " +
            branchKindName(type) + ", " + nodeVarText(module(), branch.firstNode()) + ", " +
            nodeVarText(module(), branch.secondNode()) + ", pInst, pContext);\n";
        if (!branch.isBsourceProbe()) {
            text += "if(pSV->pBranchInfo->id < 0)\n{\n";
            if (counts.switches > 0) text += "int ind;\n";
            text += "pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;\n";
            if (counts.switches > 0) {
                text += "ind = pSV->pBranchInfo->id;\n";
                text += std::string("pPrivateInfo->branchFlow[ind] = ") +
                    (type == VoltageBranch ? "0" : "1") + ";\n";
                text += "pPrivateInfo->_mem_branchFlow[ind] = pPrivateInfo->branchFlow[ind];\n";
            }
            text += "}\n";
            text += "if (pSV) " + std::string(dupFlags) + intToString(branch.index()) +
                "] = (pSV->pBranchInfo->dupCount > 1);\n";
        }
        text += module().getMangledSymbolName(name.c_str(), nullptr) + " = pSV;\n";
    }
    text += "}\n\n";
}

void ModuleCodeGen::genReportTopology(std::string& text)
{
    const std::string& mod = module().cName();
    const char* dupFlags = module().usesEvalOptimisation() ? "if (!pPrivateInfo->_evalData.isDup["
                                                           : "if (!pPrivateInfo->isDup[";
    text +=
        "\n\nstatic void " + mod + "_reportTopology(VLX_DeviceInst *pInst, void* pContext)\n{\n";
    text += "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
    genLocalDecls(text, true);
    text += "if (!pInst->pSimInterface->pReportTopology) return;\n";
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe()) continue;
        int resistance = branch.resistanceState();
        bool probeOnly = branch.isFlowProbed() && !branch.hasFlowContribution() &&
            !branch.hasPotentialContribution();
        if (resistance != 0 && resistance != 1 && !probeOnly) continue;
        int type = branch.branchType();
        const char* topologyClass = type == SwitchBranch ? "TOPOLOGY_SWITCH"
            : resistance == 1                            ? "TOPOLOGY_DC_RES"
            : type == VoltageBranch                      ? "TOPOLOGY_DC_SHORT"
                                                         : "TOPOLOGY_DC_OPEN";
        text += dupFlags + intToString(branch.index()) + "])\n";
        text += "(pInst->pSimInterface->pReportTopology)(" +
            nodeStorageText(module(), branch.firstNode()) + ", " +
            nodeStorageText(module(), branch.secondNode()) + ", " + topologyClass + ", " +
            genBranchNameText(branch.name()) + ", pInst, pContext);\n";
    }
    for (const auto& entry : module().portBranches()) {
        const Branch& branch = *entry.second;
        text += "(pInst->pSimInterface->pReportTopology)(" +
            nodeStorageText(module(), branch.firstNode()) + ", " +
            nodeStorageText(module(), branch.secondNode()) + ", TOPOLOGY_DC_SHORT, " +
            genBranchNameText(branch.name()) + ", pInst, pContext);\n";
    }
    text += "return;\n";
    text += "\n}\n\n";
}

void ModuleCodeGen::genChangeFlow(std::string& text)
{
    if (module().branches().empty() || branchCounts().switches == 0) return;
    const std::string& mod = module().cName();
    text += "static void " + mod + "_changeFlow(";
    text += "VLX_StateVar *pSV, int flow, int zeroDerivs,\n";
    text +=
        "double *_rhsVal, double *_quartetVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n";
    text += "{\n";
    text += "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
    text += "VLX_BranchInfo *pBI = pSV->pBranchInfo;\n";
    text += "char *pFlowFlag = &(pPrivateInfo->branchFlow[pBI->id]);\n";
    text += "char mem_FlowFlag = pPrivateInfo->_mem_branchFlow[pBI->id];\n";
    genLocalDecls(text, true);
    text += "if (flow != mem_FlowFlag)\n";
    text += "ldr->pReportDiscontinuity(0, ldr, pInst, SWITCH_DISCONTINUITY, pSV);\n";
    text += "if (flow != *pFlowFlag)\n";
    text += "*pFlowFlag = flow;\n";
    text += "else return;\n";
    text += "if(!zeroDerivs) return;\n";
    QuartetRows rows = quartetRows();
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.isBsourceProbe() || branch.isStaticallyShorted() ||
            branch.branchType() != SwitchBranch)
            continue;
        if (branch.isDeclared())
            text += "if(!pBI->is_ub && !strcmp(pBI->origName, " + genBranchNameText(branch.name()) +
                "))\n{\n";
        else
            text += "if(VLX_UBranchMatch(pBI," + nodeVarText(module(), branch.firstNode()) + ", " +
                nodeVarText(module(), branch.secondNode()) + "))\n{\n";
        // Only the resistive arrays of the load are passed in; the reactive rows stay as loaded.
        std::string reset = genBranchLoadReset(branch, rows);
        std::size_t start = 0;
        while (start < reset.size()) {
            std::size_t end = reset.find('\n', start);
            std::string line = reset.substr(start, end - start + 1);
            if (line.compare(0, 8, "_rhsVal[") == 0 || line.compare(0, 12, "_quartetVal[") == 0)
                text += line;
            start = end + 1;
        }
        text += "}\n";
    }
    text += "return;\n";
    text += "}\n\n";
}

} // namespace VLX
