// The device model sections of a module: the two load functions, the registration function,
// the saved device state and the output-variable table, as texts and as C that compiles,
// links into a shared object and fills the module descriptor when loaded.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "config/AmsConfig.h"
#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace device_model_test {

namespace {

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
    const std::string& text() const { return module->cText(); }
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
    EXPECT_TRUE(contains(text,
        "\n\nstatic void _module1_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader "
        "*ldr, _TemporaryVars__module1 *pTmpVars)\n{\n_PrivateInfo__module1 *pPrivateInfo"))
        << text;
    EXPECT_TRUE(contains(text,
        "\n\nstatic void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader "
        "*ldr)\n{\n_TemporaryVars__module1 tmpVars;\n"
        "_module1_doGenericAnalogLoad(pInst, ldr, &tmpVars);\n}\n\n"))
        << text;
    std::string rhs;
    ModuleCodeGen(*module).genGenericAnalogLoadRhsWithTemps(rhs);
    EXPECT_TRUE(contains(rhs,
        "\n\nstatic void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader "
        "*ldr)\n{\n_TemporaryVars__module1 tmpVars;\n"
        "_module1_doGenericAnalogLoadRHS(pInst, ldr, &tmpVars);\n}\n\n"))
        << rhs;
}

TEST(LoadFunctionTest, LimitCallDelegatesTheRightHandSideLoad)
{
    for (bool minimize : {false, true}) {
        auto module = bareModule();
        module->addLimitCall(nullptr);
        module->setMinimizeMemory(minimize);
        std::string text;
        if (minimize) {
            ModuleCodeGen(*module).genGenericAnalogLoadRhsWithTemps(text);
            EXPECT_TRUE(contains(text,
                "_TemporaryVars__module1 *pTmpVars)\n{\n"
                "VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);\n"
                "_module1_doGenericAnalogLoad(pInst, &rhsLdr, pTmpVars);\n}\n"))
                << text;
        } else {
            ModuleCodeGen(*module).genGenericAnalogLoadRhs(text);
            EXPECT_EQ(text,
                "\n\nstatic void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, "
                "VLX_ContribLoader *ldr)\n{\n_module1_genericAnalogLoad(pInst, ldr);\n\n}\n");
        }
    }
    // With a compact-model operator block the function has its own body.
    auto module = bareModule();
    module->addLimitCall(nullptr);
    module->setHasCompactModelOpBlock();
    std::string text;
    ModuleCodeGen(*module).genGenericAnalogLoadRhs(text);
    EXPECT_FALSE(contains(text, "_module1_genericAnalogLoad(pInst, ldr);")) << text;
    EXPECT_TRUE(contains(text, "/* Operator branch load */")) << text;
}

TEST(LoadFunctionTest, BranchDdtIsLoadedByNeitherLoadButIdtIsLoadedByBoth)
{
    CompiledModule c("analog begin\n  I(a, b) <+ ddt(1e-12 * V(a, b));\n"
                     "  I(a, b) <+ idt(V(a, b), 0);\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string load = functionText(c.text(), "_genericAnalogLoad(VLX_DeviceInst");
    std::string rhs = functionText(c.text(), "_genericAnalogLoadRHS(VLX_DeviceInst");
    std::string ddtName;
    for (const auto& entry : c.module->analogOperators())
        if (c.module->isBranchDdtOperator(entry.first)) ddtName = entry.first;
    EXPECT_TRUE(contains(load, "VLX_idtGenericLoad(pPrivateInfo->__opidt")) << load;
    EXPECT_TRUE(contains(rhs, "VLX_idtGenericLoadRHS(pPrivateInfo->__opidt")) << rhs;
    EXPECT_FALSE(contains(load, "VLX_ddtGenericLoad")) << load;
    EXPECT_FALSE(contains(rhs, "VLX_ddtGenericLoadRHS")) << rhs;
    ASSERT_FALSE(ddtName.empty());
    EXPECT_TRUE(contains(rhs, "double _Q" + ddtName + " = 0.0;\n")) << rhs;
}

// The right-hand-side load computes each charge before it loads it (nested operators first),
// so it loads the charge of the full load rather than its zero initial value.
TEST(LoadFunctionTest, RightHandSideComputesTheChargesItLoads)
{
    CompiledModule c("analog begin\n  I(a, b) <+ ddt(2e-12 * V(a, b) + 1e-3 * ddt(V(a, b)));\nend");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string rhs = functionText(c.text(), "_genericAnalogLoadRHS(VLX_DeviceInst");
    std::string charge, inner;
    for (const auto& entry : c.module->analogOperators())
        (c.module->isBranchDdtOperator(entry.first) ? charge : inner) = entry.first;
    ASSERT_FALSE(charge.empty());
    ASSERT_FALSE(inner.empty());
    std::size_t set = rhs.find("\n_Q" + charge + " = ");
    std::size_t loaded = rhs.find("_rhsValQ[0] += _Q" + charge);
    std::size_t innerSet = rhs.find("VLX_OpBranch_ddt_setArg(pPrivateInfo->_" + inner);
    ASSERT_NE(set, std::string::npos) << rhs;
    ASSERT_NE(loaded, std::string::npos) << rhs;
    ASSERT_NE(innerSet, std::string::npos) << rhs;
    EXPECT_LT(set, loaded) << rhs;
    EXPECT_LT(innerSet, set) << rhs;
}

TEST(LoadFunctionTest, RightHandSideDeclaresOnlyIdTemporariesAndVariableCompanions)
{
    auto module = bareModule();
    module->defineSymbol("x", VLX::SymbolReal)->setCIdentifier("x_r");
    for (const char* name : {"_idauxtmp_x", "_t3", "x_r_d_dep_0", "y_d1", "_i"})
        module->scopeNameSets()->declaredNames().insert(name);
    std::string text;
    ModuleCodeGen(*module).genLoadRhsBody(text);
    EXPECT_TRUE(contains(text, "double _idauxtmp_x = 0.0;\n")) << text;
    EXPECT_TRUE(contains(text, "double x_r_d_dep_0 = 0.0;\n")) << text;
    EXPECT_FALSE(contains(text, "double _t3")) << text;
    EXPECT_FALSE(contains(text, "double y_d1")) << text;
    EXPECT_FALSE(contains(text, "double _i ")) << text;
    std::string full;
    ModuleCodeGen(*module).genLoadBody(full);
    for (const char* name : {"_idauxtmp_x", "_t3", "x_r_d_dep_0", "y_d1"})
        EXPECT_TRUE(contains(full, std::string("double ") + name + " = 0.0;\n")) << name;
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
        EXPECT_TRUE(contains(
            m.registration(), std::string("pMD->nonAlgebraicContents = ") + c.mask + ";\n"))
            << c.body << m.registration();
    }
}

TEST(RegistrationTest, AnalogFunctionsAddTheExportLines)
{
    CompiledModule c("analog function real twice;\n input x; real x;\n twice = 2 * x;\n"
                     "endfunction\nanalog I(a, b) <+ twice(V(a, b));");
    ASSERT_TRUE(c.module) << c.fullError;
    const std::string mod = c.module->cName();
    EXPECT_TRUE(contains(c.registration(),
        "pMD->pDestroyDevice = " + mod + "_destroyInst;\npMD->numOfExportFuncs = 1;\n" +
            "pMD->exportFuncArray = " + mod + "_ExportFuncArray;\n}\n\n"))
        << c.registration();
}

// --- Saved device state ---------------------------------------------------------------------

TEST(DeviceStateTest, BareModuleStructureSerializerAndFunctions)
{
    auto module = bareModule();
    std::string header;
    ModuleCodeGen(*module).genSaveStateStruct(header);
    ModuleCodeGen(*module).genSerializeState(header);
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
    ModuleCodeGen(*module).genSaveRestoreDeviceState(body);
    EXPECT_TRUE(contains(body, "\npState->numOfOperatorStates = 0;\n")) << body;
    EXPECT_TRUE(contains(body, "\npState->numOfEventStates = 0;\n")) << body;
    EXPECT_FALSE(contains(body, "pOperatorState")) << body;
    EXPECT_FALSE(contains(body, "pEventState")) << body;
}

TEST(DeviceStateTest, MemoryStatesInByteOrderEverywhere)
{
    auto module = bareModule();
    struct State {
        const char* name;
        int kind;
        const char* member;
        const char* line;
        const char* serializer;
    };
    // Declared out of order; the walk is by name.
    const State states[] = {
        {"s", VLX::SymbolString, "    char *_mem_s;\n", "ASSIGN(_mem_s);\n", "VLX_SRLZ_STRING("},
        {"B", VLX::SymbolRealArray, "    VLX_Array *_mem_B;\n", "COPY_ARRAY(_mem_B);\n",
            "VLX_SRLZ_VLX_ARRAY("},
        {"g", VLX::SymbolGenvar, "    int _mem_g;\n", "ASSIGN(_mem_g);\n", "VLX_SRLZ_INT("},
        {"a", VLX::SymbolReal, "    double _mem_a;\n", "ASSIGN(_mem_a);\n", "VLX_SRLZ_DOUBLE("},
    };
    for (const State& s : states) {
        module->defineSymbol(s.name, s.kind)->setCIdentifier(s.name);
        module->addMemoryState(s.name);
    }
    std::string header;
    ModuleCodeGen(*module).genSaveStateStruct(header);
    ModuleCodeGen(*module).genSerializeState(header);
    std::string body;
    ModuleCodeGen(*module).genSaveRestoreDeviceState(body);
    std::string order[] = {"B", "a", "g", "s"};
    std::size_t member = 0, save = 0, restore = 0, serial = 0;
    for (const std::string& name : order) {
        const State* s = nullptr;
        for (const State& candidate : states)
            if (name == candidate.name) s = &candidate;
        std::size_t m = header.find(s->member);
        std::size_t sv = body.find(std::string("VLX_SAVE_") + s->line);
        std::size_t rs = body.find(std::string("VLX_RESTORE_") + s->line);
        std::size_t sr = header.find(std::string(s->serializer) + "pLocalState->_mem_" + name);
        ASSERT_NE(m, std::string::npos) << name << header;
        ASSERT_NE(sv, std::string::npos) << name << body;
        ASSERT_NE(rs, std::string::npos) << name << body;
        ASSERT_NE(sr, std::string::npos) << name << header;
        EXPECT_GT(m, member);
        EXPECT_GT(sv, save);
        EXPECT_GT(rs, restore);
        EXPECT_GT(sr, serial);
        member = m, save = sv, restore = rs, serial = sr;
    }
}

TEST(DeviceStateTest, RestoreReleasesEverythingOnTheErrorReturn)
{
    CompiledModule c("analog I(a, b) <+ idt(V(a, b), 0);");
    ASSERT_TRUE(c.module) << c.fullError;
    std::string restore =
        functionText(c.text(), c.module->cName() + "_restoreDeviceState(VLX_DeviceInst");
    EXPECT_TRUE(contains(restore,
        "if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)\n{\n"
        "VLX_free(pState->pPrivateInfo);\nVLX_FreeDeviceStateData(pState);\n"
        "VLX_free(pState->pOperatorState);\nreturn VLX_ERROR;\n}\n"))
        << restore;
    EXPECT_TRUE(contains(c.text(),
        "return VLX_ERROR;\n}\n\n\n/* persistent variables */\n"
        "VLX_RESTORE_OPBRANCH(0, idt, _opidt0);\n"))
        << c.text();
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
    EXPECT_TRUE(contains(c.text(),
        "static VLX_OutVarDesc OutVarDescArray_" + c.module->cName() + "[] = {\n" +
            "{\n\"n\",\nVLX_OUT_INTVAR,\n0,\n\"A\",\n" + n->cIdentifier() +
            "\n},\n"
            "{\n\"q\",\nVLX_OUT_REALVAR,\n\"gate \\\"charge\\\"\",\n\"C\",\n" +
            q->cIdentifier() +
            "\n},\n"
            "{ 0, VLX_OUT_INVALID, 0, 0, -1 }\n    \n};\n\n\n"))
        << c.text();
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
    for (const char* line :
        {"double *_RV = 0;\n", "char **_SV = 0;\n", "int *_IV = 0;\n", "VLX_Array **_ARV = 0;\n",
            "VLX_Array **_AIV = 0;\n", "VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);\n"})
        EXPECT_TRUE(contains(text, line)) << line << text;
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
    std::string unknown = c.module->dependencyVarName("a", "b");
    std::string stored = x->cIdentifier() + "_d" + unknown + " = ";
    std::string read = "(" + x->cIdentifier() + "_d" + unknown + ")";
    EXPECT_TRUE(contains(load, stored)) << load;
    EXPECT_TRUE(contains(load, read)) << load;
    if (x->cIdentifier() != "x") {
        EXPECT_FALSE(contains(load, "(x_d" + unknown + ")")) << load;
    }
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
    std::string unknown = c.module->dependencyVarName("a", "b");
    EXPECT_TRUE(contains(load, x->cIdentifier() + "_d" + unknown + " = ")) << load;
    EXPECT_TRUE(contains(load, "(" + x->cIdentifier() + "_d" + unknown + ")")) << load;
}

} // namespace device_model_test
