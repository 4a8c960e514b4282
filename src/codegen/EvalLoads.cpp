// The load functions of the evaluation-optimised form: they copy the solution into the
// evaluation data, call an evaluation block with their value arrays, then scale and load what it
// produced and hand the operator branches their arguments.
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/CWriter.h"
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
    // The previous value is saved before the flag is raised, so a scope opened while the flag is
    // already set leaves it set when it ends.
    explicit StaticBlockScope(ModuleEmissionState& state)
        : state_(state), was_(state.emittingAnalogBlock)
    {
        state_.emittingAnalogBlock = true;
    }
    // Restoring in the destructor covers an exception thrown while the static block is being
    // written as well as the normal way out.
    ~StaticBlockScope() { state_.emittingAnalogBlock = was_; }
    StaticBlockScope(const StaticBlockScope&) = delete;
    StaticBlockScope& operator=(const StaticBlockScope&) = delete;

private:
    ModuleEmissionState& state_;
    bool was_;
};

// The returned declaration ends with its own line feed, so it is handed to put() and not to
// line(). The text it goes into needs pInst in scope.
std::string evalPrivateInfoCast(const std::string& mod)
{
    return "_PrivateInfo_" + mod + " *pPrivateInfo = (_PrivateInfo_" + mod +
        " *)pInst->pPrivateInfo;\n";
}

} // namespace

// Writes two C functions: a worker that does the load with temporaries its caller owns, then a
// thin wrapper that supplies them from its stack. It relies on genEvalVarEnums having recorded the
// slot counts, because enumIndex decides whether the solution copy is called.
void ModuleCodeGen::genEvalOptGenericLoad(std::string& text)
{
    const std::string& mod = module().cName();
    // The operator calls are collected here but appended at the very end of the worker, since they
    // read argData, which holds their arguments only after the evaluation block has run.
    std::string operatorLoads;
    CWriter loadsOut(operatorLoads);
    for (const auto& item : module().analogOperators()) {
        auto* ddt = dynamic_cast<ddtCall*>(item.second);
        // Operators that are not ddtCall objects, and those the module treats as branch ddt
        // operators, get no load of their own here.
        if (!ddt || module().isBranchDdtOperator(item.first)) continue;
        const std::string& name = item.first;
        std::string state = "pPrivateInfo->_" + name;
        loadsOut.line({"VLX_OpBranch_ddt_setArg(", state, ", argData[", name, "_Q], ldr);"});
        // One call per unknown the operand depends on. The same spelling serves as a member of the
        // private data and as an index into argData: operator x and unknown y give _dbtJ_x_d_y in
        // both places.
        for (const auto& unknown : ddt->operandDerivatives()) {
            std::string slot = "_dbtJ_" + name + "_d_" + unknown.first;
            loadsOut.line({"VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->_", name, ", pPrivateInfo->",
                slot, ", argData[", slot, "], ldr);"});
        }
        // The load call comes after all the setArg calls of its operator, so it works on the
        // argument and derivatives of this evaluation.
        loadsOut.line({"VLX_", item.second->operatorName(), "GenericLoad(", state, ", ldr);"})
            .blankLine();
    }

    CWriter out(text);
    out.blankLine().blankLine();
    out.open({"static void ", mod,
        "_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars_", mod,
        " *pTmpVars)"});
    // The cast comes first because the lines that follow, from the genvar pointer to the
    // evaluation data, go through pPrivateInfo.
    out.put({evalPrivateInfoCast(mod)});
    // The static block and the reset of the genvars before the evaluation block use the
    // instance's genvars.
    if (module().countSymbolsOfKind(SymbolGenvar) > 0) out.line({"int *_GV = pPrivateInfo->_GV;"});
    genLoadArrays(text);
    if (module().declarationCount(SymbolRealParam) > 0)
        out.line({"double *_RP = pInst ? pInst->m_params.RP : 0;"});
    bool noise = noiseTable().hasNoiseRecords();
    std::string argData;
    // Declaring the array and passing it hang on one condition: when neither holds, argData stays
    // empty and the call carries no such argument. The operator loads name the array too, so they
    // depend on this condition being met.
    if (noise || state().ddtScale) {
        out.line({"double argData[", genArgDataCounterName(), "] = {0.0};"});
        argData = ", argData";
    }
    out.line({"int flags[2] = {0}; /* 0: do noise, 1: do dc op */"});
    StatementRep* staticBlock = module().evalOptBlock();
    if (staticBlock) genInitialStepTrigger(text, false);
    genTimeControlInit(text);
    genTemperatureRefresh(text);
    if (staticBlock) {
        genEventFlagDecls(text);
        // The scope ends with this block, so the flag is back to its former value before the
        // solution copy and the evaluation call are written.
        StaticBlockScope scope(state());
        EmitContext ctx = emitContext(text);
        staticBlock->emitLoadCode(ctx);
    }
    // The same test guards genInitEvalVarsFromSolution, which writes no function for a count of
    // zero; a call without it would name a C function that does not exist.
    if (enumIndex("_CNT_evalReal_") > 0)
        out.line({mod,
            "_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);"});
    // The reciprocal has to be in its slot before the evaluation call, which receives it through
    // argData.
    if (state().ddtScale)
        out.line(
            {"argData[_one_div_by_ddt_scale] = 1.0 / VLX_getDefaultBranch_ddt_scale(pInst, ldr);"});
    out.line({"int isLimited = 0;"});
    // The evaluation block reads the temporaries the worker has just initialised (and that the
    // static evaluation block wrote), so it is handed the worker's structure, not a second,
    // uninitialised one.
    genTemporaryInit(text, "pTmpVars", false);
    // Arrays are appended in a fixed order and empty ones are left out. With right-hand-side pairs
    // and derivative quartets but no charge lists the result is ", _rhsVal, _quartetVal". The
    // parameter list of the evaluation block has to follow the same order and conditions.
    std::string arrays;
    if (!module().rhsPairs().empty()) arrays += ", _rhsVal";
    if (!module().rhsPairsQ().empty()) arrays += ", _rhsValQ";
    if (!module().derivQuartets().empty()) arrays += ", _quartetVal";
    if (!module().derivQuartetsQ().empty()) arrays += ", _quartetValQ";
    std::string call = mod + "_evalAnalogBlock(&pPrivateInfo->_evalData" + arrays + argData +
        ", pTmpVars, flags, &isLimited);";
    // The loader is asked about noise before the call because the block receives the answer in
    // flags; the noise load then follows the call under the same flag.
    if (noise) {
        out.line({"flags[0] = (ldr->pDoNoise)(ldr, pInst);"}).blankLine();
        out.line({call}).blankLine();
        out.open({"if(flags[0]) /* do noise */"});
        noiseTable().emitLoadNoise(text);
        out.close().blankLine();
    } else {
        out.line({call});
    }
    genMultiplicityAndLoad(text, true);
    out.blankLine().line({"/* Operator branch load */"}).put({operatorLoads}).close().blankLine();

    out.blankLine().blankLine();
    out.open(
        {"static void ", mod, "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)"});
    out.line({"_TemporaryVars_", mod, " tmpVars;"});
    out.line({mod, "_doGenericAnalogLoad(pInst, ldr, &tmpVars);"}).close().blankLine();
}

// Writes statements without a function header or closing brace. The enclosing C function must
// already provide pInst, ldr, pTmpVars, pPrivateInfo and the value arrays named in the call.
void ModuleCodeGen::genEvalOptLoadRhsBody(std::string& text)
{
    const std::string& mod = module().cName();
    // This list settles three things: whether argData is declared and passed, whether the ddt
    // scale is stored in it, and which operators are loaded at the end.
    std::vector<std::string> loaded;
    for (const auto& item : module().analogOperators())
        if (!module().isBranchDdtOperator(item.first)) loaded.push_back(item.first);
    CWriter out(text);
    std::string argData;
    if (!loaded.empty()) {
        out.line({"double argData[", genArgDataCounterName(), "] = {0.0};"});
        argData = ", argData";
    }
    out.line({"int flags[2] = {0}; /* 0: do noise, 1: do dc op */"}).blankLine();
    // Here the loader sets flags[1], while flags[0] keeps its zero from the initialiser when the
    // evaluation is called.
    out.line({"flags[1] = (ldr->pEvalOutVarBlock)(ldr, pInst);"}).blankLine();
    if (StatementRep* staticBlock = module().evalOptBlock()) {
        genInitialStepTrigger(text, true);
        genEventFlagDecls(text);
        StaticBlockScope scope(state());
        EmitContext ctx = emitContext(text);
        staticBlock->emitEvalCode(ctx);
    }
    if (enumIndex("_CNT_evalReal_") > 0)
        out
            .line({mod,
                "_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);"})
            .blankLine();
    if (!loaded.empty())
        out.line(
            {"argData[_one_div_by_ddt_scale] = 1.0 / VLX_getDefaultBranch_ddt_scale(pInst, ldr);"});
    genTimeControlInit(text);
    out.line({"int isLimited = 0;"});
    genTemperatureRefresh(text);
    genTemporaryInit(text, "pTmpVars", false);
    // The quartet arrays are not passed: this variant of the block is called for right-hand sides
    // alone.
    std::string arrays;
    if (!module().rhsPairs().empty()) arrays += ", _rhsVal";
    if (!module().rhsPairsQ().empty()) arrays += ", _rhsValQ";
    out.line({mod, "_evalAnalogBlockRhs(&pPrivateInfo->_evalData", arrays, argData,
                 ", pTmpVars, flags, &isLimited);"})
        .blankLine();
    genMultiplicityAndLoad(text, false);
    out.blankLine().line({"    /* Operator branch load rhs */"});
    for (const std::string& name : loaded) {
        // The lookup with at() cannot fail, since the names were taken from this same map above.
        AnalogOperator* op = module().analogOperators().at(name);
        out.line(
            {"VLX_OpBranch_ddt_setArg(pPrivateInfo->_", name, ", argData[", name, "_Q], ldr);"});
        out.line({"VLX_", op->operatorName(), "GenericLoadRHS(pPrivateInfo->_", name, ", ldr);"})
            .blankLine();
    }
}

} // namespace VLX
