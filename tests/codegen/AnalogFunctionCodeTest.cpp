// Analog functions and declarations in C: the function texts and wrappers of a compiled module,
// the array and parameter declaration texts, the inline expansion block and call-site
// analysis, the module text compiled with the runtime stand-in; and the derivative code of
// conditionals and ddx operators.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../support/ChildProcess.h"
#include "../support/RaisedError.h"
#include "../support/TempDirectory.h"
#include "GoldenText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/QuestionColon.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/SequenceBlock.h"
#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/OperatorPrecompute.h"
#include "functions/AnalogOperator.h"
#include "driver/ground/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace analog_function_code_test {

namespace {

using codegentest::expectMatchesGolden;
using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::AnalogFunctionSpec;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

using testsupport::firstLine;

// A source compiled through the end of its module: the module with its C text, or the first
// line of the error.
struct CompiledModule : testsupport::CompiledModule {
    explicit CompiledModule(const std::string& body, std::vector<std::string> options = {})
        : testsupport::CompiledModule(body, std::move(options))
    {
    }
    AnalogFunctionSpec* function(const std::string& name) const
    {
        return module ? module->findAnalogFunction(name) : nullptr;
    }
    // The C identifier of a function's own symbol (its return variable, an argument or a
    // local): the generated functions name them by it, never by the source name.
    std::string c(const std::string& functionName, const std::string& name) const
    {
        AnalogFunctionSpec* f = function(functionName);
        VLX::Symbol* symbol = f ? f->findVariable(name) : nullptr;
        return symbol ? symbol->cIdentifier() : "<no symbol " + name + ">";
    }
    const std::string& text() const { return moduleCText(*module); }
    // Marks the function as the limiter of a $limit call and writes the module text again.
    void makeLimiter(const std::string& name)
    {
        function(name)->setLimiterFlag();
        module->adoptGeneratedText(generateCText(*module, session->session().options().settings()));
    }
};

using testsupport::contains;

// The function texts of the module of the Done-when case: a real function of a real and an
// integer input, an integer function, a limiter of three real inputs, a function with local
// arrays and a string local, and array parameters and variables with flat and replicated
// initialisers.
const char* const kFunctionModule = R"(
parameter real rp[0:2] = {1.5, 2.5, 3.5};
parameter integer ip[0:3] = {2{4, 5}};
real va[0:3];
integer ia[0:1][2:4];
real x, y;
integer n;
analog function real f;
  input xin, k;
  real xin;
  integer k;
  f = xin * k;
endfunction
analog function integer g;
  input kk;
  integer kk;
  g = kk + 1;
endfunction
analog function real lim;
  input vnew, vold, vt;
  real vnew, vold, vt;
  lim = vnew;
endfunction
analog function real h;
  input u;
  real u;
  real w[0:1][0:2];
  string s;
  real t;
  h = u;
endfunction
analog begin
  x = f(V(a, b), 2);
  n = g(3);
  y = h(x);
  I(a, b) <+ x + n + y + lim(V(a, b), 0.0, 0.2);
end
)";

TEST(AnalogFunctionCode, FunctionPrototypesInHeaderPart)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    ASSERT_NE(m.module, nullptr);
    const std::string mod = m.module->cName();
    const std::string xin = m.c("f", "xin"), k = m.c("f", "k"), kk = m.c("g", "kk");
    std::string expected = "\n\n"
                           "static double _fn_" +
        mod + "_f(double " + xin + ", int " + k +
        ", double _deriv[2], "
        "VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);\n"
        "static double _fnRHS_" +
        mod + "_f(double " + xin + ", int " + k +
        ", VLX_ContribLoader *ldr, "
        "VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs);\n"
        "static double _fnScalarDeriv_" +
        mod + "_f(double " + xin + ", double _darg0, int " + k +
        ", double "
        "_darg1, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);\n"
        "static int _fn_" +
        mod + "_g(int " + kk +
        ", VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, "
        "VLX_ParamValPtrs *valuePtrs );\n"
        "static int _fnRHS_" +
        mod + "_g(int " + kk +
        ", VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, "
        "VLX_ParamValPtrs *valuePtrs);\n"
        "static int _fnScalarDeriv_" +
        mod + "_g(int " + kk +
        ", double _darg0, VLX_ContribLoader *ldr, "
        "VLX_DeviceInst *pInst);\n";
    EXPECT_EQ(m.text().compare(0, expected.size(), expected), 0) << m.text().substr(0, 1200);
    // The prototypes before the first enumeration.
    expectMatchesGolden(m.text().substr(0, m.text().find("enum ")), "prototypes");
    EXPECT_FALSE(contains(m.text(), "_limitWrapper_"));
    // A limiter also gets its wrapper's prototype.
    m.makeLimiter("lim");
    expectMatchesGolden(m.text().substr(0, m.text().find("enum ")), "limiterPrototypes");
}

TEST(AnalogFunctionCode, DerivativeFunctionOfRealFunction)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* f = m.function("f");
    ASSERT_NE(f, nullptr);
    const std::string mod = m.module->cName();
    std::string text;
    ModuleCodeGen generator(*m.module);
    f->emitDerivFunctionBody(text, generator);
    EXPECT_EQ(text.rfind("static double _fn_" + mod + "_f(", 0), 0u) << text;
    // Entry 0 is the return variable's derivative by the argument's C form (its source name);
    // entry 1 is an integer input: never a derivative.
    expectMatchesGolden(text);
}

TEST(AnalogFunctionCode, IntegerFunctionHasNoDerivativeBlock)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* g = m.function("g");
    ASSERT_NE(g, nullptr);
    std::string text;
    ModuleCodeGen generator(*m.module);
    g->emitDerivFunctionBody(text, generator);
    expectMatchesGolden(text);
    // The scalar derivative of an integer function is zero, yet takes one direction per
    // argument.
    g->emitScalarDerivBody(text);
    EXPECT_EQ(text,
        "static int _fnScalarDeriv_" + m.module->cName() + "_g(int " + m.c("g", "kk") +
            ", double _darg0, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)\n{\n"
            "return 0.0;\n}\n\n");
}

TEST(AnalogFunctionCode, LocalsArraysAndStringDeclarations)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* h = m.function("h");
    ASSERT_NE(h, nullptr);
    std::string locals;
    h->emitLocalDeclarations(locals);
    // Name order of the source names: h, s (a string, no line end), t, w (an array of two
    // ranges), each declared by its C identifier; the array's private-data member keeps the
    // source names.
    expectMatchesGolden(locals, "locals");
    std::string rhs;
    ModuleCodeGen generator(*m.module);
    h->emitRhsFunctionBody(rhs, generator);
    expectMatchesGolden(rhs, "rhs");
    EXPECT_EQ(h->emitArrayCreation(),
        "pPrivateInfo->_fnarr_h_w = VLX_createArray(VLX_REAL_ARRAY, \"w\", "
        "pInst->pSimInterface);\n");
    // The private-data structure declares the member under the same name.
    expectMatchesGolden(codegentest::privateInfoOf(m.text(), m.module->cName()), "privateInfo");
}

TEST(AnalogFunctionCode, DerivativeArraysAreCreatedAndFreed)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* h = m.function("h");
    ASSERT_NE(h, nullptr);
    // A derivative array is named after the array's C identifier; the creation copies the
    // array by its C identifier and labels it with the source name.
    const std::string w = m.c("h", "w");
    h->scopeNameSets()->addDerivativePair(w + "_du", "w");
    std::string locals;
    h->emitLocalDeclarations(locals);
    expectMatchesGolden(locals, "locals");
    std::string body;
    ModuleCodeGen generator(*m.module);
    h->emitDerivFunctionBody(body, generator);
    expectMatchesGolden(body, "derivFunction");
}

TEST(AnalogFunctionCode, ArrayMemberNamesKeepIdentifiersAndEncodeTheRest)
{
    EXPECT_EQ(VLX::functionArrayMemberName("h", "w"), "_fnarr_h_w");
    EXPECT_EQ(VLX::functionArrayMemberName("f_2", "Arr_9"), "_fnarr_f_2_Arr_9");
    EXPECT_EQ(VLX::functionArrayMemberName("f", "a.b"), "_fnarr_f_a_x2Eb");
    EXPECT_EQ(VLX::functionArrayMemberName("f", "x$"), "_fnarr_f_x_x24");
}

TEST(AnalogFunctionCode, ScalarDerivativeAddsRealArgumentsOnly)
{
    CompiledModule m(R"(
real r;
analog function real f3;
  input x, k, y;
  real x, y;
  integer k;
  f3 = x + k + y;
endfunction
analog r = f3(V(a, b), 1, 2.0);
)");
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* f = m.function("f3");
    ASSERT_NE(f, nullptr);
    const std::string mod = m.module->cName();
    const std::string x = m.c("f3", "x"), k = m.c("f3", "k"), y = m.c("f3", "y");
    std::string text;
    f->emitScalarDerivBody(text);
    EXPECT_EQ(text,
        "static double _fnScalarDeriv_" + mod + "_f3(double " + x + ", double _darg0, int " + k +
            ", double _darg1, double " + y +
            ", double _darg2, "
            "VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)\n{\n"
            "_PrivateInfo_" +
            mod + " *pPrivateInfo = pInst ? (_PrivateInfo_" + mod +
            " *)pInst->pPrivateInfo : 0;\n"
            "double _deriv[3];\n"
            "double _derivTot = 0.0;\n"
            "_fn_" +
            mod + "_f3(" + x + ", " + k + ", " + y +
            ", _deriv, ldr, pInst);\n"
            "_derivTot += _deriv[0]*_darg0;\n"
            "_derivTot += _deriv[2]*_darg2;\n"
            "return _derivTot;\n}\n\n");
    std::string wrapper;
    f->emitExportWrapper(wrapper);
    EXPECT_EQ(wrapper,
        "static VLX_ParamValue _fnWrap_" + mod +
            "_f3(VLX_ParamValue arg[3], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, "
            "VLX_ParamValPtrs *valuePtrs)\n{\n"
            "VLX_ParamValue retVal;\n"
            "if(ldr == 0) ldr = &VLX_StaticCheckLoader;\n"
            "retVal.paramType = VLX_REAL_PARAM;\n"
            "retVal.paramVal.dval = _fnRHS_" +
            mod +
            "_f3(convToReal(arg[0], pInst), "
            "convToInt(arg[1], pInst), convToReal(arg[2], pInst), ldr, pInst, valuePtrs);\n"
            "return retVal;\n}\n\n");
    // The real input x receives a branch value: the result depends on it; y receives a
    // constant.
    std::string body;
    ModuleCodeGen generator(*m.module);
    f->emitDerivFunctionBody(body, generator);
    expectMatchesGolden(body);
}

TEST(AnalogFunctionCode, LimiterWrapperTakesThePreviousValueFromTheDescriptor)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* lim = m.function("lim");
    ASSERT_NE(lim, nullptr);
    m.makeLimiter("lim");
    const std::string mod = m.module->cName();
    const std::string vnew = m.c("lim", "vnew"), vt = m.c("lim", "vt");
    std::string text;
    lim->emitLimitWrapperBody(text);
    EXPECT_EQ(text,
        "double _limitWrapper_fnRHS_" + mod + "_lim(double " + vnew +
            ", void *_pLimitDesc, double " + vt +
            ", VLX_ContribLoader *ldr, "
            "VLX_DeviceInst *pInst)\n{\n"
            "double _limited_value_ = _fnRHS_" +
            mod + "_lim(" + vnew + ", VLX_getPrevLimitVal(_pLimitDesc), " + vt +
            ", ldr, pInst, 0);\n"
            "VLX_setLimitState(" +
            vnew +
            ", _limited_value_, _pLimitDesc);\n"
            "return _limited_value_;\n}\n\n");
}

TEST(AnalogFunctionCode, StringArgumentInLimiterWrapperIsRefused)
{
    CompiledModule m(R"(
real r;
analog function real sl;
  input v, s;
  real v;
  string s;
  sl = v;
endfunction
analog r = sl(1.0, "x");
)");
    // The module's own code refuses the string argument where the call is written; the
    // limiter wrapper refuses it too.
    if (!m.error.empty()) {
        EXPECT_TRUE(contains(m.error, "String values are not allowed in this context.")) << m.error;
        return;
    }
    AnalogFunctionSpec* f = m.function("sl");
    ASSERT_NE(f, nullptr);
    std::string text;
    EXPECT_EQ(testsupport::errorIdOf([&] { f->emitLimitWrapperBody(text); }),
        MessageId::StringVariablesNotSupported);
}

TEST(AnalogFunctionCode, ExportTableNamesEveryFunction)
{
    CompiledModule m(kFunctionModule);
    ASSERT_EQ(m.error, "");
    expectMatchesGolden(codegentest::sectionFrom(m.text(), "\n\nstatic VLX_ExportFunc ", "};\n\n"));
}

// The module text, wrapped into its C file, compiles with the runtime stand-in and names
// only what the runtime declares, in every naming mode of the C identifiers.
TEST(AnalogFunctionCode, ModuleTextCompilesWithTheRuntime)
{
    for (const char* mode : {"", "-Xmang-read", "-Xmang-path"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> options;
        if (*mode) options.push_back(mode);
        CompiledModule m(kFunctionModule, options);
        ASSERT_EQ(m.error, "");
        m.makeLimiter("lim");
        EXPECT_TRUE(contains(m.text(), "_limitWrapper_fnRHS_"));
        std::string stored = m.text();
        ModuleCodeGen(*m.module).genRegisterCallbacks(stored);
        TempDirectory dir;
        std::string source = dir.write("m.c", VLX::moduleCFileText(stored, "fnmod"));
        std::string object = dir.file("m.o");
        ASSERT_EQ(
            testsupport::runProgram(
                {"gcc", "-c", "-Wall", "-Werror=implicit-function-declaration",
                    "-Werror=incompatible-pointer-types", "-Werror=int-conversion",
                    "-Werror=return-type", "-I", VLXC_RUNTIME_INCLUDE_DIR, source, "-o", object},
                "", dir.file("gcc.log")),
            0)
            << TempDirectory::read(dir.file("gcc.log"));
        EXPECT_EQ(testsupport::runProgram({VLXC_VOCAB_CHECK, VLXC_RUNTIME_INCLUDE_DIR, source},
                      dir.file("vocabulary"), dir.file("vocabulary")),
            0)
            << TempDirectory::read(dir.file("vocabulary"));
    }
}

// The generated functions name the function's return variable, arguments and locals by their
// C identifiers: numbered by default, the source name made valid and unique with
// -Xmang-read (a C keyword or a name of the generated C, such as the paramset functions' k,
// takes a suffix), the kind's prefix and the name with -Xmang-path. The derivative of the result
// joins the return variable's identifier and the argument's C form (its source name here).
TEST(AnalogFunctionCode, FunctionSymbolsFollowTheNamingMode)
{
    const char* const source = R"(
real r;
analog function real f;
  input xin, k;
  real xin;
  integer k;
  real double;
  begin
    double = xin * k;
    f = double;
  end
endfunction
analog r = f(V(a, b), 2);
)";
    struct Case {
        const char* option;
        const char* result;
        const char* xin;
        const char* k;
        const char* local;
    };
    const Case cases[] = {
        // The module's symbol of the function took "f" first.
        {"-Xmang-read", "f0", "xin", "k0", "double0"},
        {"-Xmang-path", "_rv_f", "_rfp_xin", "_ifp_k", "_rv_double"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.option);
        CompiledModule m(source, {test.option});
        ASSERT_EQ(m.error, "");
        EXPECT_EQ(m.c("f", "f"), test.result);
        EXPECT_EQ(m.c("f", "xin"), test.xin);
        EXPECT_EQ(m.c("f", "k"), test.k);
        EXPECT_EQ(m.c("f", "double"), test.local);
        std::string header;
        m.function("f")->emitRhsFunctionHeader(header);
        expectMatchesGolden(header, std::string(test.option + 1) + ".rhsHeader");
        std::string body;
        ModuleCodeGen generator(*m.module);
        m.function("f")->emitDerivFunctionBody(body, generator);
        expectMatchesGolden(body, std::string(test.option + 1) + ".derivFunction");
    }
    // By default every one is numbered, none keeps its source name, and each differs from
    // the module's own symbols.
    CompiledModule m(source);
    ASSERT_EQ(m.error, "");
    std::set<std::string> identifiers;
    for (const char* name : {"f", "xin", "k", "double"}) {
        std::string id = m.c("f", name);
        EXPECT_EQ(id.rfind("_id", 0), 0u) << name << " " << id;
        identifiers.insert(id);
    }
    identifiers.insert(m.module->findSymbol("r")->cIdentifier());
    EXPECT_EQ(identifiers.size(), 5u);
    EXPECT_EQ(m.function("f")->getMangledSymbolName("xin", nullptr), m.c("f", "xin"));
}

// --- Declarations --------------------------------------------------------------------------

// The declaration spec of a symbol of the module.
const VLX::InitDeclSpec* specOf(const ModuleRep& module, const std::string& name)
{
    VLX::Symbol* symbol = module.findSymbol(name);
    return symbol ? symbol->declaration() : nullptr;
}

TEST(DeclarationText, ArrayParametersAndVariables)
{
    CompiledModule m(R"(
parameter real rp[0:2] = {1.5, 2.5, 3.5};
parameter integer ip[0:3] = {2{4, 5}};
parameter integer np[0:2] = {1, {2, 3}};
parameter real p = 2;
parameter integer q = 2.6;
parameter string sp = "on";
real va[0:3];
integer ia[0:1][2:4];
real sc;
real si = 2.5;
analog sc = 1;
)");
    ASSERT_EQ(m.error, "");
    const ModuleRep& mod = *m.module;
    auto storage = [&](const char* name) { return mod.getMangledSymbolName(name, nullptr); };
    struct Case {
        const char* name;
        std::string text;
    };
    std::string rp = storage("rp");
    std::string ip = storage("ip");
    std::string np = storage("np");
    std::string va = storage("va");
    std::string ia = storage("ia");
    Case cases[] = {
        {"rp",
            rp +
                " = VLX_createArray(VLX_REAL_ARRAY, \"rp\", pInst->pSimInterface);\n"
                "VLX_setArrayBounds(" +
                rp +
                ", 0, 2);\n"
                "VLX_initRealArray(" +
                rp + ", 3, (double)1.5, (double)2.5, (double)3.5);\n"},
        {"ip",
            ip +
                " = VLX_createArray(VLX_INT_ARRAY, \"ip\", pInst->pSimInterface);\n"
                "VLX_setArrayBounds(" +
                ip +
                ", 0, 3);\n"
                "VLX_initIntArrayByConcat(" +
                ip +
                ", VLX_IntReplicate(pInst, 1, 1, "
                "VLX_IntReplicate(pInst, 2, 2, VLX_Int(pInst, (int)(4)), "
                "VLX_Int(pInst, (int)(5)))));\n"},
        {"np",
            np +
                " = VLX_createArray(VLX_INT_ARRAY, \"np\", pInst->pSimInterface);\n"
                "VLX_setArrayBounds(" +
                np +
                ", 0, 2);\n"
                "VLX_initIntArrayByConcat(" +
                np +
                ", VLX_IntReplicate(pInst, 1, 2, "
                "VLX_Int(pInst, (int)(1)), VLX_IntReplicate(pInst, 1, 2, "
                "VLX_Int(pInst, (int)(2)), VLX_Int(pInst, (int)(3)))));\n"},
        {"p", storage("p") + " = 2;\n"},
        {"q", storage("q") + " = VLX_doubleToInt(2.6);\n"},
        {"sp", storage("sp") + " = \"on\";\n"},
        {"va",
            va +
                " = VLX_createArrayVar(VLX_REAL_ARRAY, \"va\", pInst->pSimInterface);\n"
                "VLX_setArrayBoundLists(" +
                va + ", 1,0,3);\n"},
        {"ia",
            ia +
                " = VLX_createArrayVar(VLX_INT_ARRAY, \"ia\", pInst->pSimInterface);\n"
                "VLX_setArrayBoundLists(" +
                ia + ", 2,0,1,2,4);\n"},
    };
    // An array the module keeps from one evaluation to the next also gets its memory copy.
    auto memoryCopy = [&](const char* name, const char* type, const std::string& storage) {
        if (!mod.memoryStates().count(name)) return std::string();
        std::string id = mod.findSymbol(name)->cIdentifier();
        return "pPrivateInfo->_mem_" + id + " = VLX_createArray(" + type + ", \"_mem_" + name +
            "\", pInst->pSimInterface);\nVLX_assignArray(pPrivateInfo->_mem_" + id + ", " +
            storage + ");\n";
    };
    for (Case& c : cases) {
        if (std::string(c.name) == "va") c.text += memoryCopy("va", "VLX_REAL_ARRAY", va);
        if (std::string(c.name) == "ia") c.text += memoryCopy("ia", "VLX_INT_ARRAY", ia);
    }
    for (const Case& c : cases) {
        const VLX::InitDeclSpec* spec = specOf(mod, c.name);
        ASSERT_NE(spec, nullptr) << c.name;
        EXPECT_EQ(spec->emitDeclaration(), c.text) << c.name;
    }
    // The guard of a parameter: the given-flag test, two closing parentheses and a blank.
    std::string guard = specOf(mod, "p")->emitRangeCheck();
    EXPECT_EQ(guard, "if(!(" + givenFlagTest(mod, "p") + ")) ");
    EXPECT_EQ(guard.substr(guard.size() - 3), ")) ");
    EXPECT_EQ(specOf(mod, "va")->emitRangeCheck(), "");
    // A scalar variable writes nothing.
    const VLX::InitDeclSpec* scalar = specOf(mod, "si");
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->emitDeclaration(), "");
    EXPECT_EQ(scalar->emitRangeCheck(), "");
}

TEST(DeclarationText, ConcatFreeListsAndReplication)
{
    EXPECT_FALSE(VLX::isConcatFreeInitList(nullptr));
    VLX::ExprList empty;
    EXPECT_TRUE(VLX::isConcatFreeInitList(&empty));
}

// --- Inline expansion and call sites ------------------------------------------------------

// The statements of a block in order, as their class names and texts.
std::vector<std::string> blockOutline(const VLX::StatementRep* statement)
{
    std::vector<std::string> outline;
    auto* block = dynamic_cast<const VLX::SequenceBlock*>(statement);
    if (!block) return outline;
    for (const VLX::StatementRep* item : block->statements()) {
        if (auto* marker = dynamic_cast<const VLX::BlankStmnt*>(item))
            outline.push_back(marker->label() + " " + marker->text());
        else if (auto* assignment = dynamic_cast<const VLX::AssignStmnt*>(item))
            outline.push_back(std::string(assignment->targetName()) + " = " +
                (assignment->value() ? assignment->value()->toSourceText() : ""));
        else
            outline.push_back(item ? item->className() : "none");
    }
    return outline;
}

TEST(AnalogFunctionInline, ExpansionBlockInOrderAndMadeOnce)
{
    CompiledModule m(R"(
real r;
analog function real fo;
  input x;
  output z, a;
  inout b;
  real x, z, b;
  string a;
  begin
    z = x;
    fo = x;
  end
endfunction
analog r = 1;
)");
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* f = m.function("fo");
    ASSERT_NE(f, nullptr);
    VLX::StatementRep* block = f->expandInline();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(f->expandInline(), block);
    std::vector<std::string> outline = blockOutline(block);
    ASSERT_EQ(outline.size(), 6u);
    EXPECT_EQ(outline[0], "DBG_ANALOG_FUNCTION_BEGIN fo");
    EXPECT_EQ(outline[1], "a = \"\"");
    EXPECT_EQ(outline[2], "z = 0");
    EXPECT_EQ(outline[3], "fo = 0");
    EXPECT_EQ(outline[5], "DBG_ANALOG_FUNCTION_EXIT fo");
}

// A function with an output argument has no C form: without inlining its calls are expanded
// all the same, in the analog block and in the body of a function that keeps its C form, whose
// own call stays a call.
TEST(AnalogFunctionInline, OutputArgumentCallIsExpandedWithoutInlining)
{
    const char* body = R"(
real r, z;
analog function real fz;
  input x;
  output zz;
  real x, zz;
  begin
    zz = x;
    fz = x;
  end
endfunction
analog function real g;
  input x;
  real x, w;
  g = fz(x, w) + w;
endfunction
analog r = fz(1.0, z) + g(2.0);
)";
    CompiledModule m(body, {"-Xno-inline"});
    ASSERT_EQ(m.error, "");
    const std::string text = moduleCText(*m.module);
    expectMatchesGolden(
        testsupport::functionText(text, "_genericAnalogLoad(VLX_DeviceInst", "\n\nstatic "),
        "genericAnalogLoad");
    expectMatchesGolden(
        testsupport::functionText(text,
            "static double " + m.function("g")->cFunctionName("_fnRHS_") + "(", "\n\nstatic "),
        "gRhs");
    EXPECT_FALSE(contains(text, "_fz(")) << text;
}

TEST(AnalogFunctionInline, CallOutsideAnAnalogBlockWarnsOrFailsUnderStrict)
{
    const char* body = R"(
real r;
analog function real fq;
  input x;
  real x;
  fq = x;
endfunction
real q = fq(2.0);
analog r = fq(1.0);
)";
    const std::string message = "Analog function 'fq' called from outside an analog block.";
    CompiledModule relaxed(body);
    EXPECT_EQ(relaxed.error, "");
    std::string messages = scannertest::collectedMessages();
    EXPECT_TRUE(contains(messages, message)) << messages;
    CompiledModule strict(body, {"-strict"});
    EXPECT_TRUE(contains(strict.error, message)) << strict.error;
}

TEST(AnalogFunctionInline, InvalidArrayBounds)
{
    CompiledModule bad(R"(
real r;
analog function real fa;
  input x;
  real x;
  integer k;
  real w[0:k];
  fa = x;
endfunction
analog r = fa(1.0);
)");
    EXPECT_EQ(bad.error, "Error: In analog function 'fa', found invalid array bounds for 'w'.");
    CompiledModule good(R"(
parameter integer np = 3;
real r;
analog function real fa;
  input x;
  real x;
  real w[0:np];
  fa = x;
endfunction
analog r = fa(1.0);
)");
    EXPECT_EQ(good.error, "");
}

TEST(AnalogFunctionInline, BiasDependentArgumentsFromTheCallSites)
{
    CompiledModule m(R"(
real r;
analog function real fb;
  input x, k, y;
  real x, y;
  integer k;
  fb = x + k + y;
endfunction
analog begin
  r = fb(V(a, b), V(a, b), 1.0);
  r = fb(2.0, 1, 3.0);
end
)");
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* f = m.function("fb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->callSitesAnalysed());
    EXPECT_TRUE(f->isBiasDependentArgument("x"));
    EXPECT_FALSE(f->isBiasDependentArgument("k"));
    EXPECT_FALSE(f->isBiasDependentArgument("y"));
    EXPECT_EQ(f->biasDependentPositions(), std::set<int>({0}));
}

TEST(AnalogFunctionInline, FunctionWithoutCallSitesIsStillAnalysed)
{
    CompiledModule m(R"(
real r;
analog function real unused;
  input x;
  real x;
  unused = x;
endfunction
analog r = 1;
)");
    ASSERT_EQ(m.error, "");
    AnalogFunctionSpec* f = m.function("unused");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->callSitesAnalysed());
}

// --- Derivative code of conditionals and ddx -------------------------------------------------

// The value assigned to the named variable by the first assignment found in the analog block.
VLX::GenericExpr* assignedValue(const ModuleRep& module, const std::string& target)
{
    std::function<VLX::GenericExpr*(const VLX::StatementRep*)> find =
        [&](const VLX::StatementRep* statement) -> VLX::GenericExpr* {
        if (auto* assignment = dynamic_cast<const VLX::AssignStmnt*>(statement))
            return target == assignment->targetName() ? assignment->value() : nullptr;
        if (auto* block = dynamic_cast<const VLX::SequenceBlock*>(statement))
            for (const VLX::StatementRep* item : block->statements())
                if (VLX::GenericExpr* found = find(item)) return found;
        return nullptr;
    };
    return find(module.analogBlock());
}

TEST(ConditionalCode, NonStaticConditionWritesBothArms)
{
    CompiledModule m("real x, c;\nanalog begin\nc = V(a);\nx = (c > 0) ? V(a) : 0;\nend");
    ASSERT_EQ(m.error, "");
    auto* choice = dynamic_cast<VLX::QuestionColon*>(assignedValue(*m.module, "x"));
    ASSERT_NE(choice, nullptr);
    std::string code;
    std::unique_ptr<VLX::CodeValue> value(choice->emitDerivativeBranches(code, 4));
    ASSERT_NE(value, nullptr);
    std::unique_ptr<VLX::CodeValue> probe(choice->trueValue()->generateCode(code, 4));
    ASSERT_TRUE(probe->hasDerivatives());
    const std::string unknown = probe->derivatives()->begin()->first;
    std::string condition = choice->condition()->toCText();
    std::string trueText = choice->trueValue()->toCText();
    EXPECT_EQ(code,
        "if(" + condition + ")\n{\n_t4 = " + trueText + ";\n_t4_d" + unknown + " = 1.0;\n}\n" +
            "else\n{\n_t4 = 0;\n_t4_d" + unknown + " = 0;\n}\n");
    EXPECT_EQ(value->text(), "_t4");
    EXPECT_EQ(value->nextTemp(), 5);
    ASSERT_TRUE(value->hasDerivative(unknown));
    EXPECT_EQ(value->derivatives()->at(unknown), "_t4_d" + unknown);
}

TEST(ConditionalCode, WithoutDerivativesThePlainTextAndTheSameCounter)
{
    CompiledModule m("real x, c;\nanalog begin\nc = V(a);\nx = (c > 0) ? 1.5 : 2;\nend");
    ASSERT_EQ(m.error, "");
    auto* choice = dynamic_cast<VLX::QuestionColon*>(assignedValue(*m.module, "x"));
    ASSERT_NE(choice, nullptr);
    std::string code;
    std::unique_ptr<VLX::CodeValue> value(choice->emitDerivativeBranches(code, 7));
    EXPECT_EQ(code, "");
    EXPECT_EQ(value->text(), choice->toCText());
    EXPECT_EQ(value->nextTemp(), 7);
    EXPECT_FALSE(value->hasDerivatives());
}

TEST(DdxCode, NestedOperatorComesFirstWithOneSuffixPerDifferentiator)
{
    CompiledModule m("real x;\nanalog x = ddx(V(a) * ddx(V(a) * V(a), V(a)), V(a));");
    ASSERT_EQ(m.error, "");
    auto* outer = dynamic_cast<VLX::ddxOp*>(assignedValue(*m.module, "x"));
    ASSERT_NE(outer, nullptr);
    std::vector<VLX::ddxOp*> nested = m.module->nestedDdxScopes(outer);
    ASSERT_EQ(nested.size(), 1u);
    std::string out;
    VLX::ddxOp::expandOperands(*outer, out, false);
    // The inner operator's value and derivative come before the outer operator's value.
    expectMatchesGolden(out);
    EXPECT_EQ(out.rfind("{\n", 0), 0u) << out;
}

TEST(DdxCode, OperatorWithoutContextCheckIsRefused)
{
    CompiledModule m("real x;\nanalog x = ddx(V(a) * V(a), V(a));");
    ASSERT_EQ(m.error, "");
    auto* op = dynamic_cast<VLX::ddxOp*>(assignedValue(*m.module, "x"));
    ASSERT_NE(op, nullptr);
    std::unique_ptr<VLX::GenericExpr> copy(op->clone({}));
    auto* unchecked = dynamic_cast<VLX::ddxOp*>(copy.get());
    ASSERT_NE(unchecked, nullptr);
    EXPECT_EQ(testsupport::errorIdOf([&] { unchecked->expandDerivative(false); }),
        MessageId::DdxOperationsNotYet);
}

// The pre-code gathered for expressions printed as plain C: set-argument calls of analog
// operators, ddx expansions once through the outermost operator, nothing without operators.
TEST(OperatorPreCode, SetArgumentsAndOutermostDdxExpansions)
{
    CompiledModule m("real x, y, z;\nanalog begin\nx = ddx(V(a) * ddx(V(a) * V(a), V(a)), V(a));\n"
                     "y = laplace_nd(V(a, b), {1.0}, {1.0, 1e-9}) * 2.0;\nz = V(a) * 2;\nend");
    ASSERT_EQ(m.error, "");
    auto* outer = dynamic_cast<VLX::ddxOp*>(assignedValue(*m.module, "x"));
    ASSERT_NE(outer, nullptr);
    std::string expansion;
    VLX::ddxOp::expandOperands(*outer, expansion, false);
    EXPECT_EQ(VLX::operatorPrecomputeText(outer), expansion);
    // The inner operator's expansion once, through the outermost operator.
    expectMatchesGolden(VLX::operatorPrecomputeText(outer));

    VLX::GenericExpr* scaled = assignedValue(*m.module, "y");
    ASSERT_NE(scaled, nullptr);
    VLX::ExprCollection filters;
    scaled->collectMatching(filters, [](const VLX::GenericExpr& node, const VLX::ExprCollection&) {
        return dynamic_cast<const VLX::AnalogOperator*>(&node) != nullptr;
    });
    ASSERT_EQ(filters.size(), 1u);
    std::string setArgument = static_cast<VLX::AnalogOperator*>(filters[0])->emitSetArg();
    EXPECT_EQ(VLX::operatorPrecomputeText(scaled), setArgument);
    // The operator's own pre-code goes in front of the code the caller already holds.
    std::string code = "/* earlier */\n";
    EXPECT_EQ(scaled->toCTextWithOperatorCode(code), scaled->toCText());
    EXPECT_EQ(code.rfind(setArgument, 0), 0u) << code;
    const std::string earlier = "/* earlier */\n";
    EXPECT_EQ(code.substr(code.size() - earlier.size()), earlier) << code;

    VLX::GenericExpr* plain = assignedValue(*m.module, "z");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(VLX::operatorPrecomputeText(plain), "");
    EXPECT_EQ(VLX::collectOperatorPreCode(*plain), "");
    EXPECT_EQ(VLX::operatorPrecomputeText(nullptr), "");
}

} // namespace

} // namespace analog_function_code_test
