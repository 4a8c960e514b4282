// The module's C text: the header part and the body part in their fixed section order, the six
// static prototypes, the child-name table, the two pass-driven texts of the analog block, and
// storing the text with the module. Sections that later code generators write are placeholders
// here whose functions stop the simulator with a "not yet generated" report.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/ModePassDriver.h"
#include "driver/CompilerSettings.h"
#include "driver/TextHelpers.h"
#include "module/ModuleRep.h"
#include "workdb/WorkDatabase.h"

namespace VLX {

namespace {

constexpr std::size_t kTextReserve = 1 << 20;

// The six functions that the module's sections call before they are defined.
const char* const kStaticPrototypes[] = {
    "_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);\n",
    "_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);\n",
    "_initArrayLiterals(VLX_DeviceInst *pInst);\n",
    "_destroyArrayLiterals(VLX_DeviceInst *pInst);\n",
    "_initVectorData(VLX_DeviceInst *pInst, void *pContext);\n",
    "_checkVectorIndices(VLX_DeviceInst *pInst);\n",
};

// A function of a section that is not generated yet: its head and what its report names.
struct PendingFunction {
    const char* returnType; // "void", "int" or a pointer type
    const char* head; // name suffix and parameter list
    const char* what;
};

// Appends the function with a body that reports that it is not generated yet (the runtime
// call stops the simulator), so the text compiles and nothing runs as if finished.
void appendPendingFunction(std::string& text, const std::string& cName, const PendingFunction& f)
{
    std::string returnType = f.returnType;
    text += "\n\nstatic " + returnType + (returnType.back() == '*' ? "" : " ") + cName + f.head +
        "\n{\n";
    text += "VLX_notYetGenerated(\"";
    text += f.what;
    text += "\");\n";
    if (returnType != "void") text += "return 0;\n";
    text += "}\n";
}

void appendPendingFunctions(
    std::string& text, const std::string& cName, std::initializer_list<PendingFunction> functions)
{
    for (const PendingFunction& f : functions) appendPendingFunction(text, cName, f);
}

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

void ModuleRep::generateCText(const CompilerSettings& settings)
{
    cText_.clear();
    cText_.reserve(kTextReserve);
    cText_ = genHeaderPart(settings);
    cText_ += genBodyPart(settings);
}

void ModuleRep::genStaticPrototypes(std::string& text) const
{
    for (const char* prototype : kStaticPrototypes) text += "static void " + cName() + prototype;
}

void ModuleRep::genChildModuleDefNames(std::string& text) const
{
    std::set<std::string> names;
    for (const ChildInstance* child : childInstances()) names.insert(child->masterName);
    text += "static const char *ChildModuleDefNames_" + cName() + "[] = {\n";
    for (const std::string& name : names) text += quoteCString(name) + ",\n";
    text += "    0\n};\n\n\n";
}

std::string ModuleRep::genHeaderPart(const CompilerSettings& settings)
{
    setMinimizeMemory(settings.minimizeMemory());
    std::string text;
    text.reserve(kTextReserve);
    text += "\n\n";
    appendAnalogFunctionPrototypes(*this, text);
    genStaticPrototypes(text);
    genParamEnums(text);
    genVariableEnums(text);
    genDigVarEnum(text);
    double maxSoftExpArg = settings.maxSoftExpArg();
    if (maxSoftExpArg > 0)
        text += "static double __sExpMax = " + softExpLimitText(maxSoftExpArg) + "; " + "\n\n";
    genPortEnum(text);
    genLocalStateVarEnum(text);
    genVectorEnum(text);
    // seam: the evaluation tables and data are written only with the evaluation optimisation,
    // which no module is granted yet.
    genPrivateInfo(text);
    if (minimizeMemory()) genTemporaryVars(text);
    genSaveStateStruct(text);
    genSerializeState(text);
    genOutVarDescArray(text);
    return text;
}

std::string ModuleRep::genBodyPart(const CompilerSettings& settings)
{
    (void)settings;
    const std::string& mod = cName();
    std::string text;
    text.reserve(kTextReserve);
    genChildModuleDefNames(text);
    // seam: every function below is written by its own section writer once that exists; until
    // then each stops the simulator with a "not yet generated" report. Under MINIMIZE_MEMORY the
    // workers that take the temporaries structure are left out with that structure. Sections
    // written only for switch branches, the evaluation optimisation, a static evaluation block
    // or array literals are left out: no module has those yet.
    appendPendingFunctions(text, mod,
        {
            {"void", "_initVarArrays(VLX_DeviceInst *pInst)", "The variable-array set-up"},
        });
    genVariableInitFunctions(text);
    appendPendingFunctions(text, mod,
        {
            {"void", "_destroyInst(VLX_DeviceInst *pInst)", "The instance destruction"},
            {"void *",
                "_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst "
                "*pCloneInst)",
                "The instance copy"},
            {"void", "_setAnalogStamp(VLX_DeviceInst *pInst, void *pContext)", "The analog stamp"},
            {"void", "_createSystemStateVars(VLX_DeviceInst *pInst, void *pContext)",
                "The system state-variable creation"},
            {"int", "_finalizeAnalogTopology(VLX_DeviceInst *pInst, void *pContext)",
                "The topology finalisation"},
            {"void", "_createBranches(VLX_DeviceInst *pInst, void *pContext)",
                "The branch creation"},
            {"void", "_reportTopology(VLX_DeviceInst *pInst, void *pContext)",
                "The topology report"},
        });
    loaderInScope_ = true;
    // seam: the evaluation-optimised load comes with the evaluation optimisation, which no
    // module is granted yet; every module gets the generic form.
    genGenericAnalogLoad(text);
    if (minimizeMemory())
        genGenericAnalogLoadRhsWithTemps(text);
    else
        genGenericAnalogLoadRhs(text);
    appendPendingFunctions(text, mod,
        {
            {"void", "_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The strobe function"},
        });
    loaderInScope_ = false;
    appendPendingFunctions(text, mod,
        {
            {"void", "_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The static check"},
            {"void", "_initVectorData(VLX_DeviceInst *pInst, void *pContext)",
                "The vector-data set-up"},
        });
    genGetOutVarInfo(text);
    appendPendingFunctions(text, mod,
        {
            {"void", "_forceExecInvarCode(VLX_DeviceInst *pInst, int force)",
                "The invariant-code control"},
            {"void", "_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The memory-state update"},
            {"void", "_resetMemoryStates(VLX_DeviceInst *pInst)", "The memory-state reset"},
            {"void", "_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The time-point acceptance"},
            {"void", "_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The analog initial block"},
        });
    genSaveRestoreDeviceState(text);
    appendAnalogFunctions(*this, text);
    appendPendingFunctions(text, mod,
        {
            {"void", "_checkVectorIndices(VLX_DeviceInst *pInst)", "The vector-index check"},
        });
    return text;
}

void ModuleRep::notePendingName(const std::string& storageText)
{
    if ((emissionMode() & 4u) == 0) return;
    if (doneNames_.count(storageText) != 0) return;
    pendingNames_.insert(storageText);
}

std::string ModuleRep::genStaticCheckText()
{
    // seam: statements write their mode form with the statement code generator; until then
    // the analog block writes nothing in any pass.
    return runModePasses(*this, {2, 8, 16}, [](std::string&, unsigned) {});
}

std::string ModuleRep::genAnalogBlockText()
{
    // seam: as for the static-check text, the analog block writes nothing yet.
    return runModePasses(*this, {3, 9, 17}, [](std::string&, unsigned) {});
}

void ModuleRep::genRegisterCallbacks(std::string& text) const
{
    const std::string& mod = cName();
    text += "\n";
    text += "static void registerCallbacks(VLX_ModuleDescriptor* pMD)\n{\n";
    text += "assert(pMD);\n";
    text += "pMD->numOfOutVars = sizeof(OutVarDescArray_" + mod + ")/sizeof(VLX_OutVarDesc)-1;\n";
    text += "pMD->outVarDescArray = OutVarDescArray_" + mod + ";\n";
    text += "pMD->nonAlgebraicContents = " + uintToString(nonAlgebraicContentsMask()) + ";\n";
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
        text += std::string("pMD->") + callback.member + " = " + mod + callback.suffix + ";\n";
    text += "pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;\n";
    text += "pMD->pDestroyDevice = " + mod + "_destroyInst;\n";
    if (!analogFunctions().empty()) {
        text += "pMD->numOfExportFuncs = " + sizeToString(analogFunctions().size()) + ";\n";
        text += "pMD->exportFuncArray = " + mod + "_ExportFuncArray;\n";
    }
    text += "}\n\n";
}

} // namespace VLX
