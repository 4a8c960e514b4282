// The device model sections of a module: the two load functions, the registration function,
// the saved device state and the output-variable table, as texts and as C that compiles,
// links into a shared object and fills the module descriptor when loaded.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"
#include "GoldenText.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "config/AmsConfig.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace device_model_test {

namespace {

using codegentest::expectMatchesGolden;
using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

// A source compiled through the end of its module; its whole error text in fullError.
struct CompiledModule : testsupport::CompiledModule {
    explicit CompiledModule(const std::string& body, std::vector<std::string> options = {})
        : testsupport::CompiledModule(body, std::move(options))
    {
    }
    const std::string& text() const { return moduleCText(*module); }
    std::string registration() const
    {
        std::string text;
        ModuleCodeGen(*module).genRegisterCallbacks(text);
        return text;
    }
};

std::unique_ptr<ModuleRep> bareModule()
{
    auto module = std::make_unique<ModuleRep>(nullptr, "res", nullptr, SourceLocation());
    module->setCName("_module1");
    return module;
}

using testsupport::contains;

// The text between the head of the named function and the end of its body: a function ends at
// the next function head after a blank line (or the end of the text); blocks inside it close
// with their own braces.
std::string functionText(const std::string& text, const std::string& head)
{
    return testsupport::functionText(text, head, "\n\nstatic ");
}

// --- Load functions --------------------------------------------------------------------------

TEST(LoadFunctionTest, EmptyRegistriesDeclareOnlyTheLoopIndex)
{
    auto module = bareModule();
    std::string text;
    ModuleCodeGen(*module).genLoadArrays(text);
    EXPECT_EQ(text, "int _i;\n\n");
}

TEST(LoadFunctionTest, ReactiveEntriesDeclareOnlyTheReactiveArrays)
{
    auto module = bareModule();
    module->addRhsPairQ("a", "b");
    module->addDerivQuartetQ("a", "b", "_dep_0", false);
    std::string text;
    ModuleCodeGen(*module).genLoadArrays(text);
    EXPECT_EQ(text,
        "int _i;\n\ndouble _rhsValQ[1];\ndouble _quartetValQ[1];\n"
        "for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] = 0.0;\n\n"
        "for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] = 0.0;\n\n");
}

TEST(LoadFunctionTest, MinimizeMemoryFramesOfABareModule)
{
    auto module = bareModule();
    module->setMinimizeMemory(true);
    std::string text;
    ModuleCodeGen(*module).genGenericAnalogLoad(text);
    expectMatchesGolden(text, "genericAnalogLoad");
    std::string rhs;
    ModuleCodeGen(*module).genGenericAnalogLoadRhsWithTemps(rhs);
    expectMatchesGolden(rhs, "genericAnalogLoadRHS");
}

TEST(LoadFunctionTest, LimitCallDelegatesTheRightHandSideLoad)
{
    for (bool minimize : {false, true}) {
        auto module = bareModule();
        module->addLimitCall(nullptr, nullptr);
        module->setMinimizeMemory(minimize);
        std::string text;
        if (minimize) {
            ModuleCodeGen(*module).genGenericAnalogLoadRhsWithTemps(text);
            expectMatchesGolden(text, "minimizeMemory");
        } else {
            ModuleCodeGen(*module).genGenericAnalogLoadRhs(text);
            EXPECT_EQ(text,
                "\n\nstatic void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, "
                "VLX_ContribLoader *ldr)\n{\n_module1_genericAnalogLoad(pInst, ldr);\n\n}\n");
        }
    }
    // With a compact-model operator block the function has its own body.
    auto module = bareModule();
    module->addLimitCall(nullptr, nullptr);
    module->setHasCompactModelOpBlock();
    std::string text;
    ModuleCodeGen(*module).genGenericAnalogLoadRhs(text);
    expectMatchesGolden(text, "compactModelOpBlock");
}

TEST(LoadFunctionTest, BranchDdtIsLoadedByNeitherLoadButIdtIsLoadedByBoth)
{
    CompiledModule c("analog begin\n  I(a, b) <+ ddt(1e-12 * V(a, b));\n"
                     "  I(a, b) <+ idt(V(a, b), 0);\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string load = functionText(c.text(), "_genericAnalogLoad(VLX_DeviceInst");
    std::string rhs = functionText(c.text(), "_genericAnalogLoadRHS(VLX_DeviceInst");
    expectMatchesGolden(load, "genericAnalogLoad");
    expectMatchesGolden(rhs, "genericAnalogLoadRHS");
    std::string ddtName;
    for (const auto& entry : c.module->analogOperators())
        if (c.module->isBranchDdtOperator(entry.first)) ddtName = entry.first;
    ASSERT_FALSE(ddtName.empty());
}

// The right-hand-side load computes each charge before it loads it (nested operators first),
// so it loads the charge of the full load rather than its zero initial value.
TEST(LoadFunctionTest, RightHandSideComputesTheChargesItLoads)
{
    CompiledModule c("analog begin\n  I(a, b) <+ ddt(2e-12 * V(a, b) + 1e-3 * ddt(V(a, b)));\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string rhs = functionText(c.text(), "_genericAnalogLoadRHS(VLX_DeviceInst");
    expectMatchesGolden(rhs);
}

TEST(LoadFunctionTest, RightHandSideDeclaresOnlyIdTemporariesAndVariableCompanions)
{
    auto module = bareModule();
    module->defineSymbol("x", VLX::SymbolReal)->setCIdentifier("x_r");
    for (const char* name : {"_idauxtmp_x", "_t3", "x_r_d_dep_0", "y_d1", "_i"})
        module->scopeNameSets()->declaredNames().insert(name);
    std::string text;
    ModuleCodeGen(*module).genLoadRhsBody(text);
    expectMatchesGolden(text, "loadRhsBody");
    std::string full;
    ModuleCodeGen(*module).genLoadBody(full);
    expectMatchesGolden(full, "loadBody");
}

// --- Registration ---------------------------------------------------------------------------

TEST(RegistrationTest, WithoutAnalogFunctionsTheDestroyLineEndsTheFunction)
{
    auto module = bareModule();
    std::string text;
    ModuleCodeGen(*module).genRegisterCallbacks(text);
    EXPECT_EQ(text,
        "\nstatic void registerCallbacks(VLX_ModuleDescriptor* pMD)\n{\n"
        "assert(pMD);\n"
        "pMD->numOfOutVars = sizeof(OutVarDescArray__module1)/sizeof(VLX_OutVarDesc)-1;\n"
        "pMD->outVarDescArray = OutVarDescArray__module1;\n"
        "pMD->nonAlgebraicContents = 0;\n"
        "pMD->pFinalizeTopology = _module1_finalizeAnalogTopology;\n"
        "pMD->pCreateSystemStateVars = _module1_createSystemStateVars;\n"
        "pMD->pReportTopology = _module1_reportTopology;\n"
        "pMD->pCreateBranches = _module1_createBranches;\n"
        "pMD->pSetStamp = _module1_setAnalogStamp;\n"
        "pMD->pExecAnalogInitial = _module1_doAnalogInitial;\n"
        "pMD->pGenLoad = _module1_genericAnalogLoad;\n"
        "pMD->pGenLoadRHS = _module1_genericAnalogLoadRHS;\n"
        "pMD->pDoStrobe = _module1_doAnalogStrobe;\n"
        "pMD->pSetMemoryStates = _module1_setMemoryStates;\n"
        "pMD->pResetMemoryStates = _module1_resetMemoryStates;\n"
        "pMD->pTranAcceptPoint = _module1_tranAcceptPoint;\n"
        "pMD->pForceExecInvarCode = _module1_forceExecInvarCode;\n"
        "pMD->pGetOutVarInfo = _module1_getOutVarInfo;\n"
        "pMD->pSaveDeviceState = _module1_saveDeviceState;\n"
        "pMD->pRestoreDeviceState = _module1_restoreDeviceState;\n"
        "pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;\n"
        "pMD->pDestroyDevice = _module1_destroyInst;\n"
        "}\n\n");
}

TEST(RegistrationTest, NonAlgebraicContentsMask)
{
    struct Case {
        const char* body;
        const char* mask;
    };
    for (const Case& c : {
             Case {"analog I(a, b) <+ V(a, b) / 1k;", "0"},
             Case {"real q;\nanalog begin\n"
                   "  @(cross(V(a, b), 0)) q = 1;\n"
                   "  I(a, b) <+ transition(q, 0, 1n) + idt(V(a, b), 0);\nend",
                 "1091"}, // q, set in the event and read outside it, is a memory state
         }) {
        CompiledModule m(c.body);
        ASSERT_TRUE(m.module) << m.fullError;
        expectMatchesGolden(m.registration(), std::string("mask") + c.mask);
    }
}

TEST(RegistrationTest, AnalogFunctionsAddTheExportLines)
{
    CompiledModule c("analog function real twice;\n input x; real x;\n twice = 2 * x;\n"
                     "endfunction\nanalog I(a, b) <+ twice(V(a, b));");
    ASSERT_TRUE(c.module) << c.fullError;
    // The destroy line, then the count and table of the exported functions.
    expectMatchesGolden(c.registration());
}

// --- Saved device state ---------------------------------------------------------------------

TEST(DeviceStateTest, BareModuleStructureSerializerAndFunctions)
{
    auto module = bareModule();
    std::string header;
    // The save and restore functions write the lines the structure's writer leaves.
    ModuleCodeGen generator(*module);
    generator.genSaveStateStruct(header);
    generator.genSerializeState(header);
    EXPECT_EQ(header,
        "typedef struct\n{\n"
        "VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, "
        "VLX_SrlzDirE dir);\n"
        "\n    /* Memory states */\n"
        "\n    /* persistent variables*/\n"
        "\n    /* Table Model descriptors */\n"
        "\n    /* NoiseTable File descriptors */\n"
        "\n    /* $limit() descriptors */\n"
        "\n    /* RandDescs */\n"
        "unsigned int _padding_bit : 1;\n"
        "} _SaveState__module1;\n\n"
        "static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void "
        "*pvLocalState, VLX_SrlzDirE dir)\n{\n"
        "_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;\n"
        "\n/* persistent variables */\n"
        "return dir;\n}\n\n");
    std::string body;
    generator.genSaveRestoreDeviceState(body);
    expectMatchesGolden(body);
}

TEST(DeviceStateTest, MemoryStatesInByteOrderEverywhere)
{
    auto module = bareModule();
    struct State {
        const char* name;
        int kind;
    };
    // Declared out of order; the walk is by name (B, a, g, s): the structure's members, the
    // serializer's lines and the save and restore lines, each by its kind.
    const State states[] = {
        {"s", VLX::SymbolString},
        {"B", VLX::SymbolRealArray},
        {"g", VLX::SymbolGenvar},
        {"a", VLX::SymbolReal},
    };
    for (const State& s : states) {
        module->defineSymbol(s.name, s.kind)->setCIdentifier(s.name);
        module->addMemoryState(s.name);
    }
    std::string header;
    ModuleCodeGen generator(*module);
    generator.genSaveStateStruct(header);
    generator.genSerializeState(header);
    std::string body;
    generator.genSaveRestoreDeviceState(body);
    expectMatchesGolden(header, "saveStateAndSerializer");
    expectMatchesGolden(body, "saveRestoreDeviceState");
}

TEST(DeviceStateTest, RestoreReleasesEverythingOnTheErrorReturn)
{
    CompiledModule c("analog I(a, b) <+ idt(V(a, b), 0);");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string restore =
        functionText(c.text(), c.module->cName() + "_restoreDeviceState(VLX_DeviceInst");
    expectMatchesGolden(restore);
}

// --- Output variables -----------------------------------------------------------------------

TEST(OutputVariableTest, RowsOfDescribedVariables)
{
    CompiledModule c("(* desc = \"gate \\\"charge\\\"\", units = \"C\" *) real q;\n"
                     "(* units = \"A\" *) integer n;\n"
                     "(* description = \"not a desc\" *) real other;\n"
                     "(* desc = \"a string\" *) string label;\n"
                     "analog begin\n  q = V(a, b); n = 1; other = 2;\n  I(a, b) <+ q;\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    const VLX::Symbol* q = c.module->findSymbol("q");
    const VLX::Symbol* n = c.module->findSymbol("n");
    ASSERT_TRUE(q && n);
    expectMatchesGolden(
        codegentest::sectionFrom(c.text(), "static VLX_OutVarDesc OutVarDescArray_", "};\n\n\n"));
}

TEST(OutputVariableTest, QueryDeclaresEveryPointerTheFillMacroReads)
{
    auto module = bareModule();
    std::string text;
    ModuleCodeGen(*module).genOutVarDescArray(text);
    EXPECT_EQ(text,
        "static VLX_OutVarDesc OutVarDescArray__module1[] = {\n"
        "{ 0, VLX_OUT_INVALID, 0, 0, -1 }\n    \n};\n\n\n");
    text.clear();
    ModuleCodeGen(*module).genGetOutVarInfo(text);
    expectMatchesGolden(text);
}

// --- Compiled, linked and loaded ------------------------------------------------------------

// The C file of the module, a checker that registers it into a zeroed descriptor and counts
// the descriptor pointers left null, linked with the runtime stand-in and opened.
int nullDescriptorPointers(const CompiledModule& c, std::string& log)
{
    TempDirectory dir;
    std::string stored = c.text();
    ModuleCodeGen(*c.module).genRegisterCallbacks(stored);
    std::string source = dir.write("m.c", VLX::moduleCFileText(stored, "dev"));
    std::string checker = dir.write("check.c",
        "#include \"VLX_Interface.h\"\n#include <string.h>\n"
        "void registerCallbacks_dev(VLX_ModuleDescriptor* pMD);\n"
        "int countNullPointers(void)\n{\n"
        "VLX_ModuleDescriptor md;\nint n = 0;\nmemset(&md, 0, sizeof md);\n"
        "registerCallbacks_dev(&md);\n"
        "n += !md.outVarDescArray; n += !md.pFinalizeTopology; n += !md.pCreateSystemStateVars;\n"
        "n += !md.pReportTopology; n += !md.pCreateBranches; n += !md.pSetStamp;\n"
        "n += !md.pExecAnalogInitial; n += !md.pGenLoad; n += !md.pGenLoadRHS;\n"
        "n += !md.pDoStrobe; n += !md.pSetMemoryStates; n += !md.pResetMemoryStates;\n"
        "n += !md.pTranAcceptPoint; n += !md.pForceExecInvarCode; n += !md.pGetOutVarInfo;\n"
        "n += !md.pSaveDeviceState; n += !md.pRestoreDeviceState;\n"
        "n += !md.pFreeDeviceSerializer; n += !md.pDestroyDevice;\n"
        "return n;\n}\n");
    std::string object = dir.file("m.so");
    int status = testsupport::runProgram(
        {"gcc", "-shared", "-fPIC", "-Wall", "-Werror=implicit-function-declaration",
            "-Werror=incompatible-pointer-types", "-I" VLXC_RUNTIME_INCLUDE, source, checker,
            VLXC_RUNTIME_LIBRARY, "-lm", "-o", object},
        "", dir.file("gcc.log"));
    log = TempDirectory::read(dir.file("gcc.log"));
    if (status != 0) return -1;
    void* handle = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log = dlerror();
        return -2;
    }
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, "countNullPointers"));
    int result = count ? count() : -3;
    dlclose(handle);
    return result;
}

TEST(DeviceModelLibraryTest, ModulesLinkLoadAndFillTheDescriptor)
{
    const char* const bodies[] = {
        "parameter real r = 1k;\nanalog I(a, b) <+ V(a, b) / r;",
        "parameter real c = 1p;\nanalog I(a, b) <+ ddt(c * V(a, b));",
        "parameter real is = 1e-14;\n(* desc = \"current\", units = \"A\" *) real id;\n"
        "analog begin\n  id = is * (limexp(V(a, b) / 0.025) - 1);\n  I(a, b) <+ id;\nend",
    };
    for (const char* body : bodies) {
        CompiledModule c(body);
        ASSERT_TRUE(c.module) << c.fullError;
        std::string log;
        EXPECT_EQ(nullDescriptorPointers(c, log), 0) << body << "\n" << log;
    }
}

} // namespace

TEST(LoadFunctionTest, DdxResultsDifferentiateThroughTheVariablesTheyRead)
{
    // y = ddx(x*x, V(a)) = 2 x x', with x = V(a, b): the Jacobian of y needs the derivatives of
    // x by the unknown, read under the names the load code stores them in.
    CompiledModule c("real x, y;\nanalog begin\n  x = V(a, b);\n  y = ddx(x * x, V(a));\n"
                     "  I(a, b) <+ y;\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string load = functionText(c.text(), "_genericAnalogLoad(VLX_DeviceInst");
    VLX::Symbol* x = c.module->findSymbol("x");
    ASSERT_NE(x, nullptr);
    // x's derivative by the unknown of V(a, b) is stored and read under its C identifier.
    expectMatchesGolden(load);
}

TEST(LoadFunctionTest, InitialisedRealVariableKeepsItsDerivatives)
{
    // An initialiser in the declaration does not make a variable digital: x still carries its
    // derivative by the unknown of V(a, b) into the Jacobian of x * x.
    CompiledModule c("real x = 1.0;\nanalog begin\n  x = V(a, b);\n  I(a, b) <+ x * x;\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    ASSERT_EQ(c.fullError, "");
    VLX::Symbol* x = c.module->findSymbol("x");
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x->assignState(), 2);
    std::string load = functionText(c.text(), "_genericAnalogLoad(VLX_DeviceInst");
    // x's derivative by the unknown of V(a, b) is stored and read.
    expectMatchesGolden(load);
}

} // namespace device_model_test
