// The module's C text: the header part and the body part in their fixed section order, the six
// static prototypes, the child-name table, the two pass-driven texts of the analog block, and
// storing the text with the module. Sections that later code generators write are placeholders
// here whose functions stop the simulator with a "not yet generated" report.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/CWriter.h"
#include "codegen/ModePassDriver.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/ModuleEmissionState.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

namespace {

// The room a module's C text starts with. The modules of a compilation unit keep their texts
// until the unit is stored, so a small module's text gives back what it does not use: a large
// room kept by each of thousands of small modules would hold memory for all of them.
constexpr std::size_t kTextReserve = 1 << 16;

// The six functions that the module's sections call before they are defined.
const char* const kStaticPrototypes[] = {
    "_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);\n",
    "_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);\n",
    "_initArrayLiterals(VLX_DeviceInst *pInst);\n",
    "_destroyArrayLiterals(VLX_DeviceInst *pInst);\n",
    "_initVectorData(VLX_DeviceInst *pInst, void *pContext);\n",
    "_checkVectorIndices(VLX_DeviceInst *pInst);\n",
};

// The value of the soft-exponential limit as a stream prints a double with precision 32. A
// setting past the double range gives infinity, which C spells HUGE_VAL (a stream's "inf" would
// not compile).
std::string softExpLimitText(double argument)
{
    double value = std::exp(argument);
    if (std::isinf(value)) return "HUGE_VAL";
    std::ostringstream out;
    out << std::setprecision(32) << value;
    return out.str();
}

} // namespace

GeneratedCText generateCText(ModuleRep& module, const CompilerSettings& settings)
{
    ModuleCodeGen generator(module);
    std::string& cText = generator.state().written.text;
    cText = generator.genHeaderPart(settings);
    generator.appendBodyPart(settings, cText);
    if (cText.size() <= kTextReserve / 2) cText.shrink_to_fit();
    return generator.takeGeneratedText();
}

void ModuleCodeGen::genStaticPrototypes(std::string& text) const
{
    CWriter out(text);
    for (const char* prototype : kStaticPrototypes)
        out.put({"static void ", module().cName(), prototype});
}

void ModuleCodeGen::genChildModuleDefNames(std::string& text) const
{
    std::set<std::string> names;
    for (const ChildInstance* child : module().childInstances()) names.insert(child->masterName);
    CWriter out(text);
    out.line({"static const char *ChildModuleDefNames_", module().cName(), "[] = {"});
    for (const std::string& name : names) out.line({quoteCString(name), ","});
    out.line({"    0"}).line({"};"}).blankLine().blankLine();
}

std::string ModuleCodeGen::genHeaderPart(const CompilerSettings& settings)
{
    module().setMinimizeMemory(settings.minimizeMemory());
    std::string text;
    text.reserve(kTextReserve);
    CWriter out(text);
    out.blankLine().blankLine();
    appendAnalogFunctionPrototypes(module(), text);
    genStaticPrototypes(text);
    genParamEnums(text);
    genVariableEnums(text);
    genDigVarEnum(text);
    double maxSoftExpArg = settings.maxSoftExpArg();
    if (maxSoftExpArg > 0)
        out.line({"static double __sExpMax = ", softExpLimitText(maxSoftExpArg), "; "}).blankLine();
    genPortEnum(text);
    genLocalStateVarEnum(text);
    genVectorEnum(text);
    if (module().usesEvalOptimisation()) {
        genEvalVarEnums(text);
        genEvalDataStruct(text);
    }
    genPrivateInfo(text);
    if (module().minimizeMemory()) genTemporaryVars(text);
    genSaveStateStruct(text);
    genSerializeState(text);
    genOutVarDescArray(text);
    return text;
}

std::string ModuleCodeGen::genBodyPart(const CompilerSettings& settings)
{
    std::string text;
    text.reserve(kTextReserve);
    appendBodyPart(settings, text);
    return text;
}

void ModuleCodeGen::appendBodyPart(const CompilerSettings& settings, std::string& text)
{
    (void)settings;
    CWriter out(text);
    genChildModuleDefNames(text);
    genInitVarArrays(text);
    genVariableInitFunctions(text);
    out.blankLine().blankLine();
    genChangeFlow(text);
    genDestroyInst(text);
    genClone(text);
    genSetAnalogStamp(text);
    if (module().usesEvalOptimisation()) {
        genInitEvalVarFromParams(text);
        genInitEvalVarsFromSolution(text);
        genEvalAnalogBlock(text);
        // A module with $limit calls evaluates right-hand sides through the full load, unless
        // a compact-model operating-point block gives its right-hand-side load a body.
        if (module().limitCalls().empty() || module().hasCompactModelOpBlock())
            genEvalAnalogBlockRhs(text);
    }
    genFinalizeAnalogTopology(text);
    genCreateBranches(text);
    genReportTopology(text);
    genStaticBlockEvaluation(text);
    state().loaderInScope = true;
    if (module().usesEvalOptimisation())
        genEvalOptGenericLoad(text);
    else
        genGenericAnalogLoad(text);
    if (module().minimizeMemory())
        genGenericAnalogLoadRhsWithTemps(text);
    else
        genGenericAnalogLoadRhs(text);
    out.blankLine().blankLine();
    genDoAnalogStrobe(text);
    state().loaderInScope = false;
    genStaticCheck(text);
    genInitArrayLiterals(text);
    genDestroyArrayLiterals(text);
    genInitVectorData(text);
    genGetOutVarInfo(text);
    out.blankLine().blankLine();
    genForceExecInvarCode(text);
    genMemoryStateFunctions(text);
    genDoAnalogInitial(text);
    genSaveRestoreDeviceState(text);
    appendAnalogFunctions(*this, text);
    genCheckVectorIndices(text);
}

const std::string& moduleCText(const ModuleRep& module)
{
    return module.generatedText().text;
}

void ModuleCodeGen::genRegisterCallbacks(std::string& text) const
{
    const std::string& mod = module().cName();
    CWriter out(text);
    out.blankLine();
    out.open({"static void registerCallbacks(VLX_ModuleDescriptor* pMD)"});
    out.line({"assert(pMD);"});
    out.line({"pMD->numOfOutVars = sizeof(OutVarDescArray_", mod, ")/sizeof(VLX_OutVarDesc)-1;"});
    out.line({"pMD->outVarDescArray = OutVarDescArray_", mod, ";"});
    out.line(
        {"pMD->nonAlgebraicContents = ", uintToString(module().nonAlgebraicContentsMask()), ";"});
    static const struct {
        const char* member;
        const char* suffix;
    } kCallbacks[] = {
        {"pFinalizeTopology", "_finalizeAnalogTopology"},
        {"pCreateSystemStateVars", "_createSystemStateVars"},
        {"pReportTopology", "_reportTopology"},
        {"pCreateBranches", "_createBranches"},
        {"pSetStamp", "_setAnalogStamp"},
        {"pExecAnalogInitial", "_doAnalogInitial"},
        {"pGenLoad", "_genericAnalogLoad"},
        {"pGenLoadRHS", "_genericAnalogLoadRHS"},
        {"pDoStrobe", "_doAnalogStrobe"},
        {"pSetMemoryStates", "_setMemoryStates"},
        {"pResetMemoryStates", "_resetMemoryStates"},
        {"pTranAcceptPoint", "_tranAcceptPoint"},
        {"pForceExecInvarCode", "_forceExecInvarCode"},
        {"pGetOutVarInfo", "_getOutVarInfo"},
        {"pSaveDeviceState", "_saveDeviceState"},
        {"pRestoreDeviceState", "_restoreDeviceState"},
    };
    for (const auto& callback : kCallbacks)
        out.line({"pMD->", callback.member, " = ", mod, callback.suffix, ";"});
    out.line({"pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;"});
    out.line({"pMD->pDestroyDevice = ", mod, "_destroyInst;"});
    if (!module().analogFunctions().empty()) {
        out.line(
            {"pMD->numOfExportFuncs = ", sizeToString(module().analogFunctions().size()), ";"});
        out.line({"pMD->exportFuncArray = ", mod, "_ExportFuncArray;"});
    }
    out.close().blankLine();
}

void useRegisteredCText(
    ModuleRep& module, std::string& text, const std::function<void(const char*)>& use)
{
    // The registration function is appended to the C text in place for the call and taken off
    // again, so that the long text is not copied.
    ModuleCodeGen generator(module);
    struct CallbackTail {
        std::string& text;
        std::size_t length;
        ~CallbackTail() { text.resize(length); }
    } tail {text, text.size()};
    generator.genRegisterCallbacks(text);
    use(text.c_str());
}

} // namespace VLX
