// Copying and destroying an instance's private data: the deep copy the simulator makes for an
// instance derived from another, and the release of everything the private block owns.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/ModuleCodeGen.h"
#include "driver/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

void emitCloneArray(std::string& text, const std::string& member)
{
    text += "pClone->" + member + " = VLX_cloneArray(pOrig->" + member + ");\n";
}

void ModuleCodeGen::genClone(std::string& text) const
{
    const std::string& mod = module().cName();
    const std::string info = "_PrivateInfo_" + mod;
    text += "static void *" + mod +
        "_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)\n{\n";
    text += "const " + info + " *pOrig = (" + info + " *)pvOrig;\n";
    text +=
        info + " *pClone = VLX_CALLOC(" + info + ", 1, pOrigInst->pSimInterface, pOrigInst, 0);\n";
    text += "*pClone = *pOrig;\n";
    int strings = module().countSymbolsOfKind(SymbolString);
    for (int i = 0; i < strings; ++i) {
        std::string index = intToString(i);
        text += "pClone->_SV[" + index + "] = VLX_strdup(pOrig->_SV[" + index +
            "], pOrigInst->pSimInterface, pOrigInst);\n";
    }
    text += "\n";
    int realArrays = module().countSymbolsOfKind(SymbolRealArray);
    for (int i = 0; i < realArrays; ++i) emitCloneArray(text, "_ARV[" + intToString(i) + "]");
    int intArrays = module().countSymbolsOfKind(SymbolIntegerArray);
    for (int i = 0; i < intArrays; ++i) emitCloneArray(text, "_AIV[" + intToString(i) + "]");
    for (const auto& literal : module().arrayLiterals())
        emitCloneArray(text, "_arrayLit" + intToString(literal.first));
    for (const AnalogFunctionSpec* function : module().analogFunctions()) {
        if (!function) continue;
        std::string functionName = function->name() ? function->name() : "";
        for (const auto& local : function->arrayLocals())
            emitCloneArray(text, functionArrayMemberName(functionName, local.first));
    }
    for (const std::string& name : module().memoryStates()) {
        Symbol* symbol = module().findSymbol(name);
        if (!symbol) continue;
        const std::string member = "_mem_" + symbol->cIdentifier();
        if (symbol->kind() == SymbolString)
            text += "pClone->" + member + " = VLX_strdup(pOrig->" + member +
                ", pOrigInst->pSimInterface, pOrigInst);\n";
        else if (symbol->kind() == SymbolRealArray || symbol->kind() == SymbolIntegerArray)
            emitCloneArray(text, member);
    }
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        text += "pClone->_" + entry.first + " = VLX_OpClone_" + op->operatorName() + "(pOrig->_" +
            entry.first + ", pCloneInst);\n";
    }
    // The flat copy shares the random descriptors of its source; each is copied onto itself.
    for (const auto& seed : module().randomSeeds()) {
        std::string index = intToString(seed.first);
        text += "    *(pClone->_randDesc" + index + ") = *(pOrig->_randDesc" + index + ");\n";
    }
    std::size_t branches = nonProbeBranchCount();
    if (branches != 0) {
        std::string count = sizeToString(branches);
        bool flows = liveSwitchBranchCount() > 0;
        if (flows) {
            text += "pClone->branchFlow = VLX_CALLOC( char, " + count +
                ", pOrigInst->pSimInterface, pOrigInst, 0);\n\n";
            text += "pClone->_mem_branchFlow = VLX_CALLOC( char, " + count +
                ", pOrigInst->pSimInterface, pOrigInst, 0);\n\n";
        }
        text += "pClone->numUniqueBranches = pOrig->numUniqueBranches;\n";
        text += "\n{\n";
        text += "int i;\nfor(i = 0; i < " + count + "; ++i)\n{\n";
        if (module().usesEvalOptimisation())
            text += "pClone->_evalData.isDup[i] = pOrig->_evalData.isDup[i];\n";
        else
            text += "pClone->isDup[i] = pOrig->isDup[i];\n";
        if (flows) {
            text += "pClone->branchFlow[i] = pOrig->branchFlow[i];\n";
            text += "pClone->_mem_branchFlow[i] = pOrig->_mem_branchFlow[i];\n";
        }
        text += "}\n}\n";
    }
    text += "return pClone;\n";
    text += "}\n\n";
}

std::string& ModuleCodeGen::genDestroyInst(std::string& text) const
{
    const std::string& mod = module().cName();
    text += "static void\n" + mod + "_destroyInst(VLX_DeviceInst *pInst)\n{\n";
    text += privateInfoCastLine();
    text += "int i;\n";
    text += "if(pPrivateInfo == 0) return;\n";
    for (const auto& entry : module().analogOperators()) {
        const AnalogOperator* op = entry.second;
        if (!op || op->isChargeDdt()) continue;
        text += " VLX_destroyOpBranch_" + op->operatorName() + "(pPrivateInfo->_" + entry.first +
            ");\n";
    }
    if (!module().arrayLiterals().empty()) text += mod + "_destroyArrayLiterals(pInst);\n";
    if (hasBranchFlows()) {
        text += "VLX_free(pPrivateInfo->branchFlow);\n";
        text += "VLX_free(pPrivateInfo->_mem_branchFlow);\n";
    }
    for (std::size_t i = 0; i < module().tableModels().size(); ++i)
        text += "VLX_destroyTableModel( pPrivateInfo->_table_model_" + sizeToString(i) + ");\n";
    for (std::size_t i = 0; i < module().noiseTables().size(); ++i)
        text += "VLX_destroyNoiseTableFile( pPrivateInfo->_noise_table_file_" + sizeToString(i) +
            ");\n";
    // The runtime keeps the records of the branches the instance created (see
    // genCreateBranches) by the instance's address: a later instance at the same address must
    // create its own.
    for (const auto& entry : module().branches()) {
        const int type = entry.second->branchType();
        if (type != CurrentBranch && type != VoltageBranch && type != SwitchBranch) continue;
        text += "VLX_ReleaseBranchStateVars(pInst);\n";
        break;
    }
    text += "VLX_free(pInst->pPrivateInfo);\n";
    text += "}\n\n";
    return text;
}

} // namespace VLX
