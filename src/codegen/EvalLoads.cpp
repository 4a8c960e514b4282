// The load functions of the evaluation-optimised form: they copy the solution into the
// evaluation data, call an evaluation block with their value arrays, then scale and load what it
// produced and hand the operator branches their arguments.
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/NoiseSourceList.h"
#include "functions/AnalogOperator.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The static evaluation block is written in the load function's own scope.
class StaticBlockScope {
public:
    explicit StaticBlockScope(ModuleRep& module)
        : module_(module), was_(module.emittingAnalogBlock())
    {
        module_.setEmittingAnalogBlock(true);
    }
    ~StaticBlockScope() { module_.setEmittingAnalogBlock(was_); }
    StaticBlockScope(const StaticBlockScope&) = delete;
    StaticBlockScope& operator=(const StaticBlockScope&) = delete;

private:
    ModuleRep& module_;
    bool was_;
};

std::string evalPrivateInfoCast(const std::string& mod)
{
    return "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
}

} // namespace

void ModuleCodeGen::genEvalOptGenericLoad(std::string& text)
{
    const std::string& mod = module().cName();
    std::string operatorLoads;
    for (const auto& item : module().analogOperators()) {
        auto* ddt = dynamic_cast<ddtCall*>(item.second);
        if (!ddt || module().isBranchDdtOperator(item.first)) continue;
        const std::string& name = item.first;
        std::string state = "pPrivateInfo->_" + name;
        operatorLoads += "VLX_OpBranch_ddt_setArg(" + state + ", argData[" + name + "_Q], ldr);\n";
        for (const auto& unknown : ddt->operandDerivatives()) {
            std::string slot = "_dbtJ_" + name + "_d_" + unknown.first;
            operatorLoads += "VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->_" + name +
                ", pPrivateInfo->" + slot + ", argData[" + slot + "], ldr);\n";
        }
        operatorLoads +=
            "VLX_" + item.second->operatorName() + "GenericLoad(" + state + ", ldr);\n\n";
    }

    text += "\n\nstatic void " + mod +
        "_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars_" +
        mod + " *pTmpVars)\n{\n";
    text += evalPrivateInfoCast(mod);
    // The static block and the reset of the genvars before the evaluation block use the
    // instance's genvars.
    if (module().countSymbolsOfKind(SymbolGenvar) > 0) text += "int *_GV = pPrivateInfo->_GV;\n";
    genLoadArrays(text);
    if (module().declarationCount(SymbolRealParam) > 0)
        text += "double *_RP = pInst ? pInst->m_params.RP : 0;\n";
    bool noise = module().noiseTable().hasNoiseRecords();
    std::string argData;
    if (noise || module().ddtScale()) {
        text += "double argData[" + genArgDataCounterName() + "] = {0.0};\n";
        argData = ", argData";
    }
    text += "int flags[2] = {0}; /* 0: do noise, 1: do dc op */\n";
    StatementRep* staticBlock = module().evalOptBlock();
    if (staticBlock) genInitialStepTrigger(text, false);
    genTimeControlInit(text);
    genTemperatureRefresh(text);
    if (staticBlock) {
        genEventFlagDecls(text);
        StaticBlockScope scope(module());
        EmitContext ctx = emitContext(text);
        staticBlock->emitLoadCode(ctx);
    }
    if (module().enumIndex("_CNT_evalReal_") > 0)
        text += mod +
            "_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);\n";
    if (module().ddtScale())
        text +=
            "argData[_one_div_by_ddt_scale] = 1.0 / VLX_getDefaultBranch_ddt_scale(pInst, ldr);\n";
    text += "int isLimited = 0;\n";
    // The evaluation block reads the temporaries the worker has just initialised (and that the
    // static evaluation block wrote), so it is handed the worker's structure, not a second,
    // uninitialised one.
    genTemporaryInit(text, "pTmpVars", false);
    std::string arrays;
    if (!module().rhsPairs().empty()) arrays += ", _rhsVal";
    if (!module().rhsPairsQ().empty()) arrays += ", _rhsValQ";
    if (!module().derivQuartets().empty()) arrays += ", _quartetVal";
    if (!module().derivQuartetsQ().empty()) arrays += ", _quartetValQ";
    std::string call = mod + "_evalAnalogBlock(&pPrivateInfo->_evalData" + arrays + argData +
        ", pTmpVars, flags, &isLimited);\n";
    if (noise) {
        text += "flags[0] = (ldr->pDoNoise)(ldr, pInst);\n\n";
        text += call + "\n";
        text += "if(flags[0]) /* do noise */\n{\n";
        module().noiseTable().emitLoadNoise(text);
        text += "}\n\n";
    } else {
        text += call;
    }
    genMultiplicityAndLoad(text, true);
    text += "\n/* Operator branch load */\n" + operatorLoads + "}\n\n";

    text += "\n\nstatic void " + mod +
        "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n";
    text += "{\n_TemporaryVars_" + mod + " tmpVars;\n";
    text += mod + "_doGenericAnalogLoad(pInst, ldr, &tmpVars);\n}\n\n";
}

void ModuleCodeGen::genEvalOptLoadRhsBody(std::string& text)
{
    const std::string& mod = module().cName();
    std::vector<std::string> loaded;
    for (const auto& item : module().analogOperators())
        if (!module().isBranchDdtOperator(item.first)) loaded.push_back(item.first);
    std::string argData;
    if (!loaded.empty()) {
        text += "double argData[" + genArgDataCounterName() + "] = {0.0};\n";
        argData = ", argData";
    }
    text += "int flags[2] = {0}; /* 0: do noise, 1: do dc op */\n\n";
    text += "flags[1] = (ldr->pEvalOutVarBlock)(ldr, pInst);\n\n";
    if (StatementRep* staticBlock = module().evalOptBlock()) {
        genInitialStepTrigger(text, true);
        genEventFlagDecls(text);
        StaticBlockScope scope(module());
        EmitContext ctx = emitContext(text);
        staticBlock->emitEvalCode(ctx);
    }
    if (module().enumIndex("_CNT_evalReal_") > 0)
        text += mod +
            "_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);\n\n";
    if (!loaded.empty())
        text +=
            "argData[_one_div_by_ddt_scale] = 1.0 / VLX_getDefaultBranch_ddt_scale(pInst, ldr);\n";
    genTimeControlInit(text);
    text += "int isLimited = 0;\n";
    genTemperatureRefresh(text);
    genTemporaryInit(text, "pTmpVars", false);
    std::string arrays;
    if (!module().rhsPairs().empty()) arrays += ", _rhsVal";
    if (!module().rhsPairsQ().empty()) arrays += ", _rhsValQ";
    text += mod + "_evalAnalogBlockRhs(&pPrivateInfo->_evalData" + arrays + argData +
        ", pTmpVars, flags, &isLimited);\n\n";
    genMultiplicityAndLoad(text, false);
    text += "\n    /* Operator branch load rhs */\n";
    for (const std::string& name : loaded) {
        AnalogOperator* op = module().analogOperators().at(name);
        text +=
            "VLX_OpBranch_ddt_setArg(pPrivateInfo->_" + name + ", argData[" + name + "_Q], ldr);\n";
        text +=
            "VLX_" + op->operatorName() + "GenericLoadRHS(pPrivateInfo->_" + name + ", ldr);\n\n";
    }
}

} // namespace VLX
