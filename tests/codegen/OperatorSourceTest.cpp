// ddt, exp, limexp, hypot and last_crossing from source: the module's C text for each form,
// the context and argument-count refusals, and a whole module using them compiled with the
// runtime stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ChildProcess.h"
#include "../support/TempDirectory.h"
#include "CompiledSource.h"
#include "GoldenText.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/ModuleCFile.h"
#include "codegen/ModuleCodeGen.h"
#include "module/Symbol.h"

namespace operator_source_test {

using namespace codegentest;
using VLX::ModuleCodeGen;
using VLX::ModuleRep;

namespace {

// One source body with the text checks made on its generated C. The pieces in present choose which
// functions go to the golden comparison, while the pieces in absent must occur nowhere in the
// module's text.
struct TextCase {
    const char* label;
    const char* body;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    // Copied into the configuration before the compile. Rows that leave it at 0.0 get the
    // VLX_exp_FP_deriv form of exp; the row that sets 40.0 gets VLX_linExp_deriv, with 40 written
    // into the call as an argument.
    double maxSoftExpArg = 0.0;
};

// Placeholders in the expected pieces: "@U" the unknown of V(a, b), "@A" and "@B" the storage
// of nodes a and b.
std::string expand(std::string piece, ModuleRep& module)
{
    // The names come from the compiled module, so the rows can't spell them out and expansion has
    // to wait until the compile has succeeded. Each mark must be exactly two characters long,
    // because the replacement below removes two.
    const std::pair<const char*, std::string> marks[] = {
        {"@U", module.dependencyVarName("a", "b")},
        {"@A", module.getMangledSymbolName("a", nullptr)},
        {"@B", module.getMangledSymbolName("b", nullptr)},
    };
    // The search resumes behind the inserted name, so a name that happened to contain its own mark
    // would not be expanded again and the loop ends. With "_Q_opddt0_d@U = ", only the "@U" is
    // exchanged and the text on both sides stays.
    for (const auto& mark : marks)
        for (size_t at = piece.find(mark.first); at != std::string::npos;
             at = piece.find(mark.first, at + mark.second.size()))
            piece.replace(at, 2, mark.second);
    return piece;
}

TEST(OperatorSourceTest, ModuleTextOfEachForm)
{
    // The two exp rows share one body and differ only in maxSoftExpArg, so they pin the choice
    // between the two exponential forms. The two limexp rows do the same for the argument: a plain
    // node pair passes 1 and the storage of both nodes, anything nonlinear passes 0, 0, 0. In the
    // ddt rows, the "_Q_opddt0" pieces mark a charge and the "VLX_OpBranch_ddt" pieces an operator
    // branch.
    const std::vector<TextCase> cases = {
        {"charge ddt at the top of the analog block",
            "parameter real c = 1p;\nanalog I(a, b) <+ ddt(c * V(a, b));",
            {"_Q_opddt0 = ", "_Q_opddt0_d@U = "},
            {"__opddt0;", "VLX_OpBranch_ddt_setArg(", "VLX_createOpBranch_ddt"}},
        {"ddt through a plain real variable at the top level stays a charge",
            "parameter real c = 1p;\nreal q;\n"
            "analog begin\n  q = ddt(c * V(a, b));\n  I(a, b) <+ q;\nend",
            {"_Q_opddt0 = ", "_Q_opddt0_d@U = "}, {"VLX_OpBranch_ddt_setArg("}},
        {"ddt assigned to an output variable is referenced",
            "parameter real c = 1p;\n(* desc = \"charge current\" *) real q;\n"
            "analog begin\n  q = ddt(c * V(a, b));\n  I(a, b) <+ q;\nend",
            {"VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, ",
                "VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, "
                "pPrivateInfo->_dbtJ__opddt0_d_@U, ",
                "VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr)"},
            {"_Q_opddt0"}},
        {"a noisy referenced ddt adds its noise block",
            "real q;\nanalog begin\n  q = ddt(V(a, b) + white_noise(1));\n  I(a, b) <+ q;\nend",
            {"if((ldr->pDoNoise)(ldr, pInst))\n{\nVLX_setWhiteNoisePwr(",
                "VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__opddt0, "},
            {}},
        {"protected exponential", "analog I(a, b) <+ exp(V(a, b));",
            {"{ /* exp with max limit protection */ \n", "VLX_exp_FP_deriv("}, {"VLX_linExp"}},
        {"linearised exponential", "analog I(a, b) <+ exp(V(a, b));",
            {"{ /* linearized exp */ \n", "VLX_linExp_deriv(", ", 40, __sExpMax);\n",
                "static double __sExpMax = "},
            {"VLX_exp_FP_deriv("}, 40.0},
        {"limexp of a node pair", "analog I(a, b) <+ limexp(V(a, b));",
            {"VLX_createLimexp(pInst, 1, @A, @B)", "(pInst->pLimexps[0]->pEvalFunc)("}, {}},
        {"limexp of a nonlinear argument", "analog I(a, b) <+ limexp(sin(V(a, b)));",
            {"VLX_createLimexp(pInst, 0, 0, 0)"}, {}},
        {"hypot of a probe and a parameter",
            "parameter real p = 2;\nanalog I(a, b) <+ hypot(V(a, b), p);", {"= VLX_hypotDeriv("},
            {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The callback sets the option while the source is being compiled; by the time the
        // constructor returns, error and module are already decided.
        CompiledSource source(
            c.body, {}, [&](AmsConfig& config) { config.maxSoftExpArg = c.maxSoftExpArg; });
        // A failed ASSERT leaves the whole test function, so later rows don't run; the trace label
        // tells which row stopped it.
        ASSERT_EQ(source.error, "");
        ASSERT_NE(source.module, nullptr);
        ModuleRep& module = *source.module;
        const std::string& text = moduleCText(module);
        std::vector<std::string> present;
        for (const std::string& piece : c.present) present.push_back(expand(piece, module));
        // The label also names the expected file, so renaming a row means renaming that file too.
        expectMatchesGolden(functionsAround(text, present), c.label);
        // Searched in the whole module text and not just in the selected functions, so a leftover
        // declaration or creation call elsewhere is caught as well.
        for (const std::string& piece : c.absent)
            EXPECT_FALSE(contains(text, expand(piece, module))) << expand(piece, module);
    }
}

// The bodies all differentiate the same V(a, b) and differ only in what reads the result, so a
// changed expectation points at the rule for that one reader.
TEST(OperatorSourceTest, DdtIsReferencedWhereItsValueIsRead)
{
    struct Case {
        const char* label;
        const char* body;
    };
    // Referenced where the value is read: the integer variable, the condition and the other
    // operator create, set and read an operator branch; the first two load a charge _Q_opddt.
    const Case cases[] = {
        {"contribution at the top level", "analog I(a, b) <+ ddt(V(a, b));"},
        {"plain real variable at the top level",
            "real q;\nanalog begin\n  q = ddt(V(a, b));\n  I(a, b) <+ q;\nend"},
        {"integer variable", "integer n;\nanalog begin\n  n = ddt(V(a, b));\n  I(a, b) <+ n;\nend"},
        {"read by a condition",
            "real q;\nanalog begin\n  q = ddt(V(a, b));\n  if (q > 0) I(a, b) <+ q;\n"
            "  else I(a, b) <+ 0;\nend"},
        {"inside another operator", "analog I(a, b) <+ idt(ddt(V(a, b)), 0);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CompiledSource source(c.body);
        // The search word below is "opddt" because both spellings contain it, the charge
        // "_Q_opddt0" and the operator branch "__opddt0". A row that switched from one form to the
        // other therefore still shows up in the compared lines.
        ASSERT_EQ(source.error, "");
        // Every line that names the operator.
        expectMatchesGolden(linesWith(moduleCText(*source.module), "opddt"), c.label);
    }
}

TEST(OperatorSourceTest, OneDerivativeLinePerUnknown)
{
    // Two unknowns, V(a, b) and V(b): one charge derivative line, one set-argument derivative
    // call and one hypot derivative line for each.
    struct Case {
        const char* body;
        // Text that occurs once in each derivative line or call. The leading newline in the first
        // row ties the match to the start of a line, so reads of the same variable inside
        // expressions are not counted.
        std::string piece;
    };
    // Every body differentiates the product V(a, b) * V(b), whose derivative is V(b) by the first
    // unknown and V(a, b) by the second, so neither line can drop out as zero. The parameter p in
    // the hypot row is no unknown and must not add a third line.
    const Case cases[] = {
        {"analog I(a, b) <+ ddt(V(a, b) * V(b));", "\n_Q_opddt0_d"},
        {"(* desc = \"q\" *) real q;\nanalog begin\n  q = ddt(V(a, b) * V(b));\n  I(a, b) <+ "
         "q;\nend",
            "VLX_OpBranch_ddt_setArg_dwrt("},
        {"parameter real p = 2;\nanalog I(a, b) <+ hypot(V(a, b) * V(b), p);",
            " = VLX_hypotDeriv("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CompiledSource source(c.body);
        ASSERT_EQ(source.error, "");
        // The opening brace at the end of the search text matches the definition of the load
        // function and not a prototype. Counting inside this one function keeps lines of other
        // functions out of the total.
        const std::string load = functionAround(moduleCText(*source.module),
            "_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)\n{");
        // The reference c points into the array, so the subtraction gives the row's index and the
        // names are case0, case1 and case2. Reordering the rows would pair them with the wrong
        // expected text.
        expectMatchesGolden(load, "case" + std::to_string(&c - cases));
        EXPECT_EQ(countOf(load, c.piece), 2u) << load;
    }
}

TEST(OperatorSourceTest, RefusedForms)
{
    struct Case {
        const char* body;
        const char* error;
    };
    // The fourth row has two argument positions but leaves the first one empty, and is refused
    // with the same message as a call with three arguments. The last row shows that last_crossing
    // under a condition on the solution has a message of its own, unlike ddt in the first row.
    const Case cases[] = {
        {"real x;\nanalog begin\n  if (V(a) > 0) x = ddt(V(b));\n  I(a, b) <+ x;\nend",
            "Error: Analog operators are forbidden in this context."},
        {"analog function real f;\n  input y;\n  real y;\n  f = ddt(y);\nendfunction\n"
         "analog I(a, b) <+ f(V(a, b));",
            "Error: Analog operators are forbidden inside functions."},
        {"real x;\nanalog begin\n  x = ddt(V(a), 1, 2);\n  I(a, b) <+ x;\nend",
            "Error: The ddt operator must be called with one or two arguments."},
        {"real x;\nanalog begin\n  x = ddt(, 1e-6);\n  I(a, b) <+ x;\nend",
            "Error: The ddt operator must be called with one or two arguments."},
        {"real r[0:1];\nanalog begin\n  r[0] = ddt(V(a, b));\n  I(a, b) <+ r[0];\nend",
            "Error: Assignment of reactive values to array members is currently not supported."},
        {"real x;\nanalog begin\n  if (V(a) > 0) x = last_crossing(V(b), 1);\n"
         "  I(a, b) <+ x;\nend",
            "Error: The last_crossing function is forbidden in this context."},
    };
    for (const Case& c : cases) {
        CompiledSource source(c.body);
        // Compared for equality, so a body that compiles, and thus leaves the error empty, fails
        // here too. EXPECT lets the remaining rows run.
        EXPECT_EQ(source.error, c.error) << c.body;
    }
}

TEST(OperatorSourceTest, LimexpInAnAnalogFunctionIsAnExponential)
{
    CompiledSource source("analog function real f;\n  input y;\n  real y;\n  f = limexp(2 * y);\n"
                          "endfunction\nanalog I(a, b) <+ f(V(a, b));");
    ASSERT_EQ(source.error, "");
    const std::string& text = moduleCText(*source.module);
    // The function's own body computes the exponential; only the copy expanded into the
    // analog block has a runtime limexp object.
    EXPECT_FALSE(contains(text, "[-1]")) << text;
    // The function's mangled result variable is part of the search text below, which leads to the
    // function's own body and not to the copy expanded into the analog block.
    VLX::AnalogFunctionSpec* f = source.module->findAnalogFunction("f");
    ASSERT_NE(f, nullptr);
    expectMatchesGolden(functionAround(text, f->getMangledSymbolName("f", nullptr) + " = exp((2*"));
}

TEST(OperatorSourceTest, ModuleWithEveryFormCompilesWithTheStandIn)
{
    // Both settings must give C that compiles, since minimizeMemory changes the text by putting
    // braces and local declarations around inline expansions.
    for (bool minimize : {false, true}) {
        CompiledSource source(
            "parameter real c = 1p;\nparameter real p = 2;\nreal q, t, e;\n"
            "analog begin\n"
            "  t = last_crossing(V(a, b), 1);\n"
            "  q = ddt(c * V(a, b) + white_noise(1));\n"
            "  e = limexp(V(a, b)) + limexp(sin(V(a))) + exp(V(b)) + hypot(V(a, b), p);\n"
            "  I(a, b) <+ ddt(c * V(a)) + q + e + t;\n"
            "end",
            {}, [&](AmsConfig& config) {
                config.maxSoftExpArg = 40;
                config.minimizeMemory = minimize;
            });
        ASSERT_EQ(source.error, "");
        ASSERT_NE(source.module, nullptr);
        std::string stored = moduleCText(*source.module);
        // The body has two ddt calls. The first, assigned to q, carries noise and needs an
        // operator branch; the second is contributed directly and stays a charge, hence the number
        // 1 in "_Q_opddt1 = ".
        for (const char* piece :
            {"VLX_createOpBranch_ddt(", "VLX_createLimexp(", "VLX_createLastCrossing(",
                "VLX_LastCrossingVal(", "VLX_linExp_deriv(", "VLX_hypotDeriv(", "_Q_opddt1 = "})
            EXPECT_TRUE(contains(stored, piece)) << piece;
        // Has to come before moduleCFileText reads stored, so that the registration code is part
        // of the file being compiled.
        ModuleCodeGen(*source.module).genRegisterCallbacks(stored);
        TempDirectory dir;
        std::string file = dir.write("m.c", VLX::moduleCFileText(stored, "ops"));
        // With -c nothing is linked, so the runtime functions need only declarations from the
        // include directory. The -Werror options turn a call to an undeclared function or a
        // mismatched pointer into a failure, while other warnings from -Wall do not fail the test.
        EXPECT_EQ(
            testsupport::runProgram({"gcc", "-c", "-Wall", "-Werror=implicit-function-declaration",
                                        "-Werror=incompatible-pointer-types",
                                        "-Werror=int-conversion", "-Werror=return-type", "-I",
                                        VLXC_RUNTIME_INCLUDE_DIR, file, "-o", dir.file("m.o")},
                "", dir.file("gcc.log")),
            0)
            << TempDirectory::read(dir.file("gcc.log"));
        // A second program gets the same C file and include directory and must also exit with 0;
        // its output file is printed if it doesn't.
        EXPECT_EQ(testsupport::runProgram({VLXC_VOCAB_CHECK, VLXC_RUNTIME_INCLUDE_DIR, file},
                      dir.file("vocabulary"), dir.file("vocabulary")),
            0)
            << TempDirectory::read(dir.file("vocabulary"));
    }
}

} // namespace

} // namespace operator_source_test
