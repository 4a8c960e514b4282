// The two load functions of a module: the full load, which evaluates the analog block with
// Jacobian entries, adds the intrinsic branch terms, scales by the multiplicity and hands the
// value arrays to the loader, and the right-hand-side load, which does the same without
// Jacobian entries (or delegates to the full load when $limit calls need it).
#include <functional>
#include <set>
#include <string_view>
#include <unordered_set>

#include "ast/stmt/StatementRep.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "driver/TextHelpers.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/expr/CodeScratch.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

constexpr std::size_t kBlockTextReserve = 1 << 20;

std::string privateInfoCast(const std::string& mod)
{
    return "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
}

void appendArrayDeclaration(std::string& text, const char* name, std::size_t count)
{
    if (count != 0) text += "double " + std::string(name) + "[" + sizeToString(count) + "];\n";
}

void appendArrayReset(std::string& text, const char* name, std::size_t count)
{
    if (count != 0)
        text += "for(_i = 0; _i < " + sizeToString(count) + "; ++_i) " + name + "[_i] = 0.0;\n\n";
}

// True for a registered name that a right-hand-side body declares: the "_id" temporaries and
// the derivative companions of module variables (a variable's C identifier, then "_d").
bool isRhsDeclaredName(
    const std::string& name, const std::unordered_set<std::string_view>& variableIdentifiers)
{
    const std::string_view view(name);
    if (view.substr(0, 3) == "_id") return true;
    // The derivative variables that ddx operators ask of assignments.
    if (name.find("__ddx__") != std::string::npos) return true;
    // Only the name's beginnings that an "_d" follows can be a variable's identifier.
    for (std::size_t at = name.find("_d"); at != std::string::npos; at = name.find("_d", at + 1))
        if (variableIdentifiers.count(view.substr(0, at)) != 0) return true;
    return false;
}

} // namespace

void ModuleCodeGen::genSwitchFlowResets(std::string& text)
{
    for (const auto& entry : module().branches()) {
        Branch& branch = *entry.second;
        if (branch.branchType() == 0 || branch.isStaticallyShorted() || branch.isBsourceProbe())
            continue;
        if (branch.branchType() != 3) continue;
        text += "pPrivateInfo->branchFlow[" + module().branchVarText(entry.first) +
            "->pBranchInfo->id] = 1;\n";
    }
}

void ModuleCodeGen::genLoadArrays(std::string& text)
{
    text += "int _i;\n\n";
    appendArrayDeclaration(text, "_rhsVal", module().rhsPairs().size());
    appendArrayDeclaration(text, "_rhsValQ", module().rhsPairsQ().size());
    appendArrayDeclaration(text, "_quartetVal", module().derivQuartets().size());
    appendArrayDeclaration(text, "_quartetValQ", module().derivQuartetsQ().size());
    appendArrayReset(text, "_rhsVal", module().rhsPairs().size());
    appendArrayReset(text, "_rhsValQ", module().rhsPairsQ().size());
    appendArrayReset(text, "_quartetVal", module().derivQuartets().size());
    appendArrayReset(text, "_quartetValQ", module().derivQuartetsQ().size());
    genSwitchFlowResets(text);
    module().noiseTable().emitResetBlock(text);
}

void ModuleCodeGen::genGenericAnalogLoad(std::string& text)
{
    const std::string& mod = module().cName();
    if (module().minimizeMemory())
        text += "\n\nstatic void " + mod +
            "_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, "
            "_TemporaryVars_" +
            mod + " *pTmpVars)\n";
    else
        text += "\n\nstatic void " + mod +
            "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n";
    text += "{\n";
    genLoadBody(text);
    text += "}\n\n";
    if (module().minimizeMemory()) {
        text += "\n\nstatic void " + mod +
            "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n";
        text += "{\n";
        text += "_TemporaryVars_" + mod + " tmpVars;\n";
        text += mod + "_doGenericAnalogLoad(pInst, ldr, &tmpVars);\n";
        text += "}\n\n";
    }
}

void ModuleCodeGen::genLoadBody(std::string& text)
{
    text += privateInfoCast(module().cName());
    genLoadArrays(text);
    genLocalDecls(text, false);
    genQueryMaskDecls(text);
    genRepeatCounterDecls(text);

    std::string blockText;
    blockText.reserve(kBlockTextReserve);
    if (StatementRep* block = module().analogBlock()) {
        module().setEmittingAnalogBlock(true);
        EmitContext ctx = emitContext(blockText);
        block->emitLoadCode(ctx);
        module().setEmittingAnalogBlock(false);
    }

    genRegisteredTempDecls(text, false);
    if (module().minimizeMemory()) genInitialStepTrigger(text, false);
    genEventFlagDecls(text);
    genDdxDecls(text);
    genDerivArrayDecls(text);
    if (!module().blockCacheOn()) genTemporaryInit(text, "pTmpVars", false);
    text += "\n";
    genTimeControlInit(text);
    genMemoryStateRestore(text);
    text += "\n\n";
    genTemperatureRefresh(text);
    appendLongText(text, blockText);
    genIntrinsicBranchLoads(text, true);
    text += "\n\n    /* Operator branch load */\n";
    for (const auto& entry : module().analogOperators()) {
        if (module().isBranchDdtOperator(entry.first)) continue;
        text += "VLX_" + entry.second->operatorName() + "GenericLoad(pPrivateInfo->_" +
            entry.first + ", ldr);\n";
    }
    if (module().blockCacheOn()) text += "\n\n    pPrivateInfo->_execInvarCode = 0;\n";
    genDerivArrayFrees(text);
}

void ModuleCodeGen::genGenericAnalogLoadRhs(std::string& text)
{
    const std::string& mod = module().cName();
    text += "\n\nstatic void " + mod +
        "_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n";
    if (module().limitCalls().empty() || module().hasCompactModelOpBlock())
        genLoadRhsBody(text);
    else
        text += mod + "_genericAnalogLoad(pInst, ldr);\n";
    text += "\n}\n";
}

void ModuleCodeGen::genGenericAnalogLoadRhsWithTemps(std::string& text)
{
    const std::string& mod = module().cName();
    text += "\n\nstatic void " + mod +
        "_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, "
        "_TemporaryVars_" +
        mod + " *pTmpVars)\n{\n";
    if (module().limitCalls().empty() || module().hasCompactModelOpBlock()) {
        genLoadRhsBody(text);
    } else {
        text += "VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);\n";
        text += mod + "_doGenericAnalogLoad(pInst, &rhsLdr, pTmpVars);";
    }
    text += "\n}\n";
    text += "\n\nstatic void " + mod +
        "_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{\n";
    text += "_TemporaryVars_" + mod + " tmpVars;\n";
    text += mod + "_doGenericAnalogLoadRHS(pInst, ldr, &tmpVars);\n";
    text += "}\n\n";
}

void ModuleCodeGen::genLoadRhsBody(std::string& text)
{
    text += privateInfoCast(module().cName());
    genLocalDecls(text, false);
    genLoadArrays(text);
    if (module().usesEvalOptimisation()) {
        genEvalOptLoadRhsBody(text);
        return;
    }
    genQueryMaskDecls(text);
    genRepeatCounterDecls(text);
    if (module().minimizeMemory()) genInitialStepTrigger(text, true);
    genEventFlagDecls(text);
    genDdxDecls(text);
    for (const auto& entry : module().analogOperators())
        if (module().isBranchDdtOperator(entry.first))
            text += "double " + entry.second->stateSuffix() + entry.first + " = 0.0;\n";
    if (!module().blockCacheOn()) genTemporaryInit(text, "pTmpVars", false);

    std::string blockText;
    blockText.reserve(kBlockTextReserve);
    if (StatementRep* block = module().analogBlock()) {
        module().setEmittingAnalogBlock(true);
        EmitContext ctx = emitContext(blockText);
        block->emitEvalCode(ctx);
        module().setEmittingAnalogBlock(false);
    }

    // Besides the "_id" temporaries, the derivative companions of module variables are
    // declared, so that texts written under readable or path naming compile.
    // The identifiers are the symbols' own strings, which outlive this function.
    std::unordered_set<std::string_view> variableIdentifiers;
    for (const auto& entry : module().symbols()) {
        int kind = entry.second->kind();
        if (kind == SymbolReal || kind == SymbolInteger || kind == SymbolRealArray ||
            kind == SymbolIntegerArray)
            variableIdentifiers.insert(entry.second->cIdentifier());
    }
    for (const std::string& name : state().temporaries.declaredNames())
        if (isRhsDeclaredName(name, variableIdentifiers))
            appendText(text, {"double ", name, " = 0.0;\n"});
    genTimeControlInit(text);
    genMemoryStateRestore(text);
    text += "\n\n";
    genTemperatureRefresh(text);
    appendLongText(text, blockText);
    text += "\n";
    genIntrinsicBranchLoads(text, false);
    text += "\n\n    /* Operator branch load */\n";
    for (const auto& entry : module().analogOperators()) {
        if (module().isBranchDdtOperator(entry.first)) continue;
        text += "VLX_" + entry.second->operatorName() + "GenericLoadRHS(pPrivateInfo->_" +
            entry.first + ", ldr);\n";
    }
    if (module().blockCacheOn()) text += "\n\n    pPrivateInfo->_execInvarCode = 0;\n";
}

} // namespace VLX
