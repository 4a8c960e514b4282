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
    // seam: the save-state structure, the serialisation table and the output-variable table
    // are not yet written.
    return text;
}

std::string ModuleRep::genBodyPart(const CompilerSettings& settings)
{
    (void)settings;
    const std::string& mod = cName();
    std::string text;
    text.reserve(kTextReserve);
    genChildModuleDefNames(text);
    // seam: the functions still written as placeholders below are written by their own section
    // writers once those exist; until then each stops the simulator with a "not yet generated"
    // report. Under MINIMIZE_MEMORY the workers that take the temporaries structure are left
    // out with that structure. Sections written only for the evaluation optimisation are left
    // out: no module has those yet.
    genInitVarArrays(text);
    genVariableInitFunctions(text);
    text += "\n\n";
    genChangeFlow(text);
    genDestroyInst(text);
    genClone(text);
    genSetAnalogStamp(text);
    genFinalizeAnalogTopology(text);
    genCreateBranches(text);
    genReportTopology(text);
    genStaticBlockEvaluation(text);
    loaderInScope_ = true;
    appendPendingFunctions(text, mod,
        {
            {"void", "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The load function"},
            {"void", "_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The right-hand-side load function"},
        });
    text += "\n\n";
    genDoAnalogStrobe(text);
    loaderInScope_ = false;
    genStaticCheck(text);
    genInitArrayLiterals(text);
    genDestroyArrayLiterals(text);
    genInitVectorData(text);
    appendPendingFunctions(text, mod,
        {
            {"void",
                "_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal "
                "*pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)",
                "The output-variable query"},
        });
    text += "\n\n";
    genForceExecInvarCode(text);
    genMemoryStateFunctions(text);
    genDoAnalogInitial(text);
    appendPendingFunctions(text, mod,
        {
            {"const char *",
                "_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)",
                "The device-state save function"},
            {"int",
                "_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, "
                "int length)",
                "The device-state restore function"},
        });
    appendAnalogFunctions(*this, text);
    genCheckVectorIndices(text);
    return text;
}

void ModuleRep::notePendingName(const std::string& storageText)
{
    if ((emissionMode() & 4u) == 0) return;
    if (doneNames_.count(storageText) != 0) return;
    pendingNames_.insert(storageText);
}

void ModuleRep::genRegisterCallbacks(std::string& text) const
{
    // seam: the registration function that fills the module descriptor is not yet written;
    // this one stops the simulator when the module is registered.
    text += "\n";
    text += "static void registerCallbacks(VLX_ModuleDescriptor* pMD)\n{\n";
    text += "(void)pMD;\n";
    text += "VLX_notYetGenerated(\"The registration function\");\n";
    text += "}\n";
}

} // namespace VLX
