// Load code of analog blocks: the accumulator lines of contributions, the stores and
// derivative variables of assignments, the control-flow statements and blocks, and a
// numerical check of the Jacobian the load text of a small block writes.
#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "driver/CompilerError.h"
#include "driver/CompilerSettings.h"
#include "driver/Session.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/ParseContext.h"

namespace {

using scannertest::ScanSession;
using scannertest::TempDir;
using VLX::ModuleRep;
using VLX::StatementRep;

const char* const kDisciplines = "nature V_n; units = \"V\"; access = V; abstol = 1e-6; endnature "
                                 "nature I_n; units = \"A\"; access = I; abstol = 1e-12; endnature "
                                 "discipline electrical; potential V_n; flow I_n; enddiscipline\n";

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A module m(a, b) with electrical ports compiled through its end.
struct LoadModule {
    TempDir dir;
    std::unique_ptr<ScanSession> session;
    std::string error;
    ModuleRep* module = nullptr;

    explicit LoadModule(const std::string& body)
    {
        dir.write("a.va",
            std::string(kDisciplines) + "module m(a, b);\ninout a, b;\nelectrical a, b;\n" + body +
                "\nendmodule\n");
        session = std::make_unique<ScanSession>(dir);
        // These are the texts of the statements themselves: the runs of invariant statements
        // that the invariance optimisation wraps around them have tests of their own.
        session->session().options().settings().setInvarianceOptimization(false);
        try {
            if (session->context("a.va").parse() != 0) error = "parse failed";
        } catch (const VLX::CompilerError& e) {
            error = firstLine(e.what());
        }
        const auto& modules = session->unit().design()->modules();
        if (modules.size() == 1) module = const_cast<ModuleRep*>(modules[0]);
    }
    CompilerSettings& settings() { return session->session().options().settings(); }
    // The load text of the analog block, or the first line of the error it raises.
    std::string load()
    {
        std::string text;
        try {
            module->analogBlock()->emitLoadCode(text, 4);
        } catch (const VLX::CompilerError& e) {
            return "error: " + firstLine(e.what());
        }
        return text;
    }
};

bool contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

size_t count(const std::string& text, const std::string& piece)
{
    size_t found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

// The contributed and assigned texts of one module, one case per row: the pieces the text
// holds, in the order given, and the pieces it must not hold.
struct TextCase {
    const char* name;
    const char* body;
    std::vector<std::string> inOrder;
    std::vector<std::string> absent;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadTextTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(LoadTextTest, WritesThePiecesInOrder)
{
    const TextCase& c = GetParam();
    LoadModule m(c.body);
    ASSERT_EQ(m.error, "");
    std::string text = m.load();
    size_t at = 0;
    for (const std::string& piece : c.inOrder) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << piece << "\n"
                                            << text;
        at = found + piece.size();
    }
    for (const std::string& piece : c.absent) EXPECT_FALSE(contains(text, piece)) << text;
}

INSTANTIATE_TEST_SUITE_P(LoadCode, LoadTextTest,
    ::testing::Values(TextCase {"ConstantSourceIsScaledBySourceLevel", "analog I(a, b) <+ 1.5;",
                          {"\n_rhsVal[0] += VLX_SOURCELEVEL*((1.5));\n"}, {"_quartetVal"}},
        TextCase {"ConductanceWritesOneJacobianLinePerUnknown",
            "parameter real R = 2.0;\nanalog I(a, b) <+ V(a, b) / R;",
            {"_rhsVal[0] += ", "_quartetVal[0] += ", ";\n"}, {"_quartetVal[1]", "VLX_SOURCELEVEL"}},
        TextCase {"VariableChainCarriesDerivatives",
            "real x, y;\nanalog begin\nx = V(a) * V(b);\ny = x * x;\nI(a, b) <+ y;\nend",
            {"_d_dep_0 = _t0_d_dep_0;\n", "_d_dep_1 = _t0_d_dep_1;\n", " = _t0;\n",
                "_rhsVal[0] += ", "_quartetVal[0] += ", "_quartetVal[1] += "},
            {}},
        TextCase {"ConstantAssignedAfterwardsZeroesTheDerivatives",
            "real x;\nanalog begin\nx = V(a) * V(b);\nI(a, b) <+ x;\nx = 1.0;\nend",
            {"_rhsVal[0]", "_d_dep_0 = 0.0;\n", "_d_dep_1 = 0.0;\n", " = (1.0);\n"}, {}},
        TextCase {"IntegerTargetTakesTheIntegerOfARealValue",
            "integer n;\nanalog begin\nn = V(a);\nI(a, b) <+ n;\nend",
            {" = VLX_doubleToInt((VLX_V("}, {"_d_dep_0 = "}},
        TextCase {"RealArrayElementsGoThroughRealRef",
            "real r[0:2];\nanalog begin\nr[1] = V(a);\nI(a, b) <+ r[1];\nend",
            {"(*VLX_realRef(", "_d_dep_0, VLX_getArrayIndex_1(", ")) = ", "VLX_setArrayReal(",
                ", VLX_getArrayIndex_1(", "VLX_V("},
            {}},
        TextCase {"ChargeGoesToTheReactiveAccumulators",
            "parameter real c = 1e-12;\nanalog I(a, b) <+ V(a, b) + ddt(c * V(a, b));",
            {"_rhsVal[0] += ", "_quartetVal[0] += ", "_rhsValQ[0] += _Q", "_quartetValQ[0] += _Q"},
            {"_quartetVal[1]"}},
        TextCase {"IfWithoutElse", "analog begin\nif (V(a) > 0.5) I(a, b) <+ V(a);\nend",
            {"\nif(", ")\n{\n", "_rhsVal[0]", "}\n"}, {"else"}},
        TextCase {"IfElse",
            "analog begin\nif (V(a) > 0.5) I(a, b) <+ V(a); else I(a, b) <+ 2 * V(a);\nend",
            {"if(", "_rhsVal[0]", "}\nelse\n{\n", "_rhsVal[0]", "}\n"}, {}},
        TextCase {"DefaultOnlyCaseWritesTwoNestedBlocks",
            "integer k;\nanalog begin\nk = 1;\ncase (k) default: I(a, b) <+ V(a); endcase\nend",
            {"{\n    int _caseVal = ", "{ /* default */\n", "_rhsVal[0]", "\n}\n}\n"},
            {"if(", "else"}},
        TextCase {"DefaultFirstIsWrittenLast",
            "integer k;\nanalog begin\nk = 1;\ncase (k) default: I(a, b) <+ V(a); 1, 2: I(a, b) <+ "
            "2 * V(a); endcase\nend",
            {"if((_caseVal == 1) || (_caseVal == 2))\n{\n", "\n}\nelse\n{\n", "\n}\n}\n"},
            {"/* default */"}},
        TextCase {"RealSelector", "analog begin\ncase (V(a)) 1.0: I(a, b) <+ V(a); endcase\nend",
            {"{\n    double _caseVal = "}, {}},
        TextCase {"StringSelector",
            "string s;\nanalog begin\ns = \"x\";\ncase (s) \"x\": I(a, b) <+ V(a); endcase\nend",
            {"{\n    const char *_caseVal = ", "(strcmp(_caseVal, "}, {}},
        TextCase {"CasezOnLogicLiterals",
            "analog begin\ncasez (2'b1z) 2'b10: I(a, b) <+ V(a); endcase\nend",
            {"{\n    LogicNumber _caseVal = VLX_initLogic(",
                "if( (VLX_compareLogic(_caseVal, VLX_initLogic(", ", 2 ))"},
            {}},
        TextCase {"CompactModelOpBlockWritesNothing",
            "analog begin\nI(a, b) <+ V(a);\n(* vlx_compact_model_op *) begin\n"
            "I(a, b) <+ 3 * V(b);\nend\nend",
            {"_rhsVal[0]"}, {"3 *", "(3)"}},
        TextCase {"CompactModelNoiseBlockIsGuarded",
            "analog begin\n(* vlx_compact_model_noise *) begin\nI(a, b) <+ V(a);\nend\nend",
            {"if((ldr->pDoNoise)(ldr, pInst))\n{\n", "_rhsVal[0]", "} /* doNoise */\n"}, {}},
        TextCase {"ForLoopWritesDerivativesAfterInitialisationAndIncrement",
            "real x;\nanalog begin\nfor (x = V(a); x < 3; x = x + V(b)) I(a, b) <+ x;\nend",
            {" = (", "_d_dep_0 = ", "while(", ")\n{\n", "_rhsVal[0]",
                "\n/* For-loop increment */\n", " = (", "_d_dep_0 = ", "_d_dep_1 = ", "}\n"},
            {}},
        TextCase {"IntegerLoopVariableTakesTheIntegerConversion",
            "integer i;\nanalog begin\nfor (i = 0; i < 3; i = i + 1) I(a, b) <+ V(a);\nend",
            {" = VLX_doubleToInt((0));\n", "while(", " = VLX_doubleToInt(", "+ (1)));\n"}, {}},
        TextCase {"IntegerArrayElementStoreRoundsARealValue",
            "integer k[0:2];\nanalog begin\nk[1] = V(a);\nI(a, b) <+ k[1];\nend",
            {"VLX_setArrayIntGeneric(", ",VLX_doubleToInt(VLX_V(", "),0, 1, 1);\n"},
            {"VLX_notYetGenerated"}},
        TextCase {"TwoDimensionalIntegerArrayStoresThroughTheSelection",
            "integer k[0:2][0:1];\nanalog begin\nk[1][0] = 3;\nI(a, b) <+ V(a);\nend",
            {"VLX_setArrayIntGeneric(", ",3,0, 2, 1, 0);\n"}, {"VLX_notYetGenerated"}},
        TextCase {"IntegerArrayElementAsLoopVariable",
            "integer k[0:2];\nanalog begin\nfor (k[0] = 0.6; k[0] < 3; k[0] = k[0] + 1) "
            "I(a, b) <+ V(a);\nend",
            {"VLX_setArrayIntGeneric(", ",VLX_doubleToInt((0.6)),0, 1, 0);\n", "while(",
                "/* For-loop increment */", "VLX_setArrayIntGeneric(", ",VLX_doubleToInt("},
            {"VLX_notYetGenerated"}},
        TextCase {"AcStimulusWithOnlyAnAnalysisNameStandsForZero",
            "analog I(a, b) <+ V(a) + ac_stim(\"ac\");",
            {"VLX_set_acStim(pInst->pAC_Sources[0], 1.0, 0, 0, -1.23e100);\n", "_rhsVal[0] += "},
            {}},
        TextCase {"WhileTestsThePlainCondition",
            "real x;\nanalog begin\nx = V(a);\nwhile (x < 2) x = x + 1;\nI(a, b) <+ x;\nend",
            {"\nwhile(", ")\n{\n", "}\n"}, {"while(_t"}}));

TEST(LoadCodeTest, SwitchBranchCallsTheFlowChangeBeforeEachPart)
{
    LoadModule m(
        "parameter integer sw = 0;\nbranch (a, b) br;\nanalog begin\nif (sw == 1) V(br) <+ 0.1;\n"
        "else I(br) <+ V(br);\nI(br) <+ ddt(1e-12 * V(br));\nend");
    ASSERT_EQ(m.error, "");
    std::string text = m.load();
    std::string potential = "_changeFlow(" + m.module->branchVarText("br") +
        ", 0, 1, _rhsVal, _quartetVal, pInst, ldr);\n";
    std::string flow = "_changeFlow(" + m.module->branchVarText("br") +
        ", 1, 1, _rhsVal, _quartetVal, pInst, ldr);\n";
    EXPECT_EQ(count(text, potential), 1u) << text;
    EXPECT_GE(count(text, flow), 2u) << text;
    size_t firstFlow = text.find(flow);
    size_t secondFlow = text.find(flow, firstFlow + 1);
    EXPECT_LT(text.find(potential), text.find("_rhsVal[")) << text;
    EXPECT_LT(firstFlow, text.find("_rhsVal[", text.find("else"))) << text;
    if (contains(text, "_rhsValQ[")) {
        // The charge part of the ddt contribution calls it once more.
        EXPECT_EQ(count(text, flow), 3u) << text;
        EXPECT_LT(secondFlow, text.find("_rhsValQ[")) << text;
    }
}

TEST(LoadCodeTest, RepeatLoopUsesItsCounter)
{
    LoadModule m("analog begin\nrepeat (3) I(a, b) <+ V(a);\nend");
    ASSERT_EQ(m.error, "");
    std::string text = m.load();
    EXPECT_TRUE(contains(text, "for(_rptIndx0")) << text;
    EXPECT_TRUE(contains(text, "\n{\n")) << text;
}

TEST(LoadCodeTest, CmOptCompilesOutUnusedAssignments)
{
    const char* body = "real x, y;\nanalog begin\nx = V(a);\ny = 2 * x;\nI(a, b) <+ x;\nend";
    LoadModule plain(body);
    ASSERT_EQ(plain.error, "");
    EXPECT_FALSE(contains(plain.load(), "#if 0"));
    LoadModule m(body);
    ASSERT_EQ(m.error, "");
    m.settings().setCmOpt(true);
    std::string text = m.load();
    // Only y is used by no evaluation.
    EXPECT_EQ(count(text, "#if 0  /* NON_CORE_ANALOG */\n"), 1u) << text;
    EXPECT_TRUE(contains(text, "#if 0  /* NON_CORE_ANALOG */\n")) << text;
    EXPECT_TRUE(contains(text, ";\n\n#endif\n")) << text;
}

TEST(LoadCodeTest, ZeroResistanceChecks)
{
    LoadModule m("parameter real rs = 0;\nanalog begin\nV(a, b) <+ 0;\nV(a, b) <+ 0.0 * 2;\n"
                 "V(a, b) <+ rs;\nend");
    ASSERT_EQ(m.error, "");
    std::vector<const VLX::BranchContribStmnt*> contributions;
    for (StatementRep* s : static_cast<VLX::SequenceBlock*>(m.module->analogBlock())->statements())
        contributions.push_back(dynamic_cast<const VLX::BranchContribStmnt*>(s));
    ASSERT_EQ(contributions.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        std::string check = contributions[k]->emitZeroResistanceCheck();
        EXPECT_EQ(check.rfind("if(!(pPrivateInfo->_collapse_", 0), 0u) << check;
        EXPECT_TRUE(contains(check,
            "MessageTypeE_ERROR, \"Zero resistance on non-collapsed "
            "node (nodes 'a' and 'b').\");\n"
            "(pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, "
            "ldr, pInst->pSimInterface);\n}\n"))
            << check;
    }
    std::string swept = contributions[2]->emitZeroResistanceCheck();
    EXPECT_EQ(swept.rfind("if(pPrivateInfo->_collapse_", 0), 0u) << swept;
    EXPECT_TRUE(contains(swept,
        "A node was collapsed during instantiation, and now its "
        "resistance has been swept to a non-zero value (nodes 'a' and "
        "'b')."))
        << swept;
}

TEST(LoadCodeTest, CaseOnANetIsRefused)
{
    LoadModule m("wire r;\nanalog begin\ncase (r) 1: I(a, b) <+ V(a); endcase\nend");
    if (!m.error.empty()) GTEST_SKIP() << m.error;
    EXPECT_TRUE(contains(
        m.load(), "Case selector 'r' must be a variable or an expression in the analog block."));
}

// --- Numerical check of the load text --------------------------------------------------------

using EvalFunction = void (*)(const double*, double*, double*);

// The load text of a module m(a, b) inside `void eval(const double *x, double *rhs, double
// *jac)`: x[0] and x[1] are the potentials of a and b, rhs and jac the accumulators. Every
// Jacobian entry of the contribution to (a, b), stamped on the nodes of its unknown, must
// match the central difference of the right-hand side.
class LoadHarness {
public:
    explicit LoadHarness(LoadModule& m) : m_(m)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vlxc-load-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        dir_ = ::mkdtemp(buffer.data());
    }
    ~LoadHarness()
    {
        if (handle_) dlclose(handle_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    bool build()
    {
        std::string load = m_.load();
        if (load.rfind("error: ", 0) == 0) {
            ADD_FAILURE() << load;
            return false;
        }
        std::string source =
            "#include \"VLX_SupportLib.h\"\n#include <math.h>\n#include <string.h>\n"
            "#undef VLX_V\n#define VLX_V(sv, l, p) (x[sv])\n"
            "#define VLX_RealChkDiv(n, d, p, line, l, z) ((n) / (d))\n"
            "#define VLX_SOURCELEVEL 1.0\n"
            "enum {";
        for (int k = 0; k < 64; ++k) source += (k ? ", _id" : " _id") + std::to_string(k);
        source += " };\nstruct HarnessInst { int pPorts[2]; };\n"
                  "void eval(const double *x, double *_rhsVal, double *_quartetVal)\n{\n"
                  "    struct HarnessInst inst = {{0, 1}};\n"
                  "    struct HarnessInst *pInst = &inst;\n"
                  "    void *ldr = NULL;\n    void *pPrivateInfo = NULL;\n"
                  "    double _RV[64] = {0};\n    double _RP[64] = {0};\n    int _IV[64] = {0};\n"
                  "    double _rhsValQ[64] = {0};\n    double _quartetValQ[64] = {0};\n"
                  "    (void)pInst; (void)ldr; (void)pPrivateInfo; (void)_IV; (void)_rhsValQ;\n"
                  "    (void)_quartetValQ;\n";
        for (const std::string& name : m_.module->scopeNameSets()->declaredNames())
            source += "    double " + name + " = 0.0;\n";
        for (const auto& [name, value] : parameters_)
            source += "    _RP[" + name + "] = " + value + ";\n";
        source += load + "}\n";
        std::string file = (dir_ / "eval.c").string();
        std::string object = (dir_ / "eval.so").string();
        std::ofstream(file) << source;
        int status = testsupport::runProgram(
            {"gcc", "-shared", "-fPIC", "-O0", "-w", "-Werror=implicit-function-declaration", "-I",
                VLXC_RUNTIME_INCLUDE_DIR, "-o", object, file, "-lm"});
        source_ = source;
        if (status != 0) {
            ADD_FAILURE() << "gcc failed on:\n" << source;
            return false;
        }
        handle_ = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << dlerror();
            return false;
        }
        eval_ = reinterpret_cast<EvalFunction>(dlsym(handle_, "eval"));
        return eval_ != nullptr;
    }
    // A parameter's storage id and value text.
    void setParameter(const std::string& id, const std::string& value) { parameters_[id] = value; }

    void check(const std::string& label, int points = 12)
    {
        int row = m_.module->rhsPairIndex("a", "b");
        ASSERT_GE(row, 0);
        // The Jacobian entries of the row: quartet index and the two nodes of its unknown.
        std::vector<std::pair<int, std::pair<int, int>>> entries;
        for (int k = 0; k < 16; ++k) {
            std::string unknown = "_dep_" + std::to_string(k);
            std::pair<std::string, std::string> pair;
            if (!m_.module->dependencyPair(unknown, pair)) continue;
            int q = m_.module->derivQuartetIndex("a", "b", unknown);
            if (q < 0) continue;
            entries.push_back({q, {slot(pair.first), slot(pair.second)}});
        }
        std::mt19937 random(4321);
        std::uniform_real_distribution<double> value(-1.5, 1.5);
        for (int p = 0; p < points; ++p) {
            std::vector<double> x {value(random), value(random)};
            std::vector<double> rhs(64, 0.0), jac(64, 0.0);
            eval_(x.data(), rhs.data(), jac.data());
            double exact[2] = {0.0, 0.0};
            for (const auto& entry : entries) {
                if (entry.second.first >= 0) exact[entry.second.first] += jac[entry.first];
                if (entry.second.second >= 0) exact[entry.second.second] -= jac[entry.first];
            }
            for (int j = 0; j < 2; ++j) {
                double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
                std::vector<double> up = x, down = x;
                up[j] += h;
                down[j] -= h;
                std::vector<double> r1(64, 0.0), r2(64, 0.0), scratch(64, 0.0);
                eval_(up.data(), r1.data(), scratch.data());
                eval_(down.data(), r2.data(), scratch.data());
                double numeric = (r1[row] - r2[row]) / (2 * h);
                double tolerance = 1e-5 * std::max({1.0, std::fabs(exact[j]), std::fabs(numeric)});
                EXPECT_NEAR(exact[j], numeric, tolerance)
                    << label << ": node " << j << " at point " << p << "\n"
                    << source_;
            }
        }
    }

private:
    static int slot(const std::string& node)
    {
        if (node == "a") return 0;
        if (node == "b") return 1;
        return -1;
    }

    LoadModule& m_;
    std::filesystem::path dir_;
    void* handle_ = nullptr;
    EvalFunction eval_ = nullptr;
    std::string source_;
    std::map<std::string, std::string> parameters_;
};

struct HarnessCase {
    const char* name;
    const char* body;
};

void PrintTo(const HarnessCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadHarnessTest : public ::testing::TestWithParam<HarnessCase> { };

TEST_P(LoadHarnessTest, JacobianMatchesCentralDifferences)
{
    LoadModule m(GetParam().body);
    ASSERT_EQ(m.error, "");
    LoadHarness harness(m);
    ASSERT_TRUE(harness.build());
    harness.check(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(LoadCode, LoadHarnessTest,
    ::testing::Values(
        HarnessCase {"VariableChain",
            "real x, y;\nanalog begin\nx = V(a) * V(b);\ny = x * x;\nI(a, b) <+ y;\nend"},
        HarnessCase {"ConstantReassigned",
            "real x;\nanalog begin\nx = V(a) * V(b);\nx = 2.0;\nI(a, b) <+ x * V(a);\nend"},
        HarnessCase {"IfElseOnTheSolution",
            "real x;\nanalog begin\nif (V(a) > V(b)) x = V(a) * V(a); else x = 3 * V(b);\n"
            "I(a, b) <+ x;\nend"},
        HarnessCase {"CaseOnTheSolution",
            "real x;\ninteger k;\nanalog begin\nk = V(a) > 0;\nx = 0;\n"
            "case (k) 1: x = V(a) * V(b); default: x = V(b) * V(b) * V(b); endcase\n"
            "I(a, b) <+ x;\nend"},
        HarnessCase {"ForLoopOverARealVariable",
            "real x, s;\nanalog begin\ns = 0;\nfor (x = V(a); x < 10; x = x + 1 + V(b) * V(b)) "
            "s = x * V(b);\nI(a, b) <+ s;\nend"},
        HarnessCase {"RealRemainder", "analog I(a, b) <+ ((V(a) * 3 + 7) % 2.5) * V(b);"},
        HarnessCase {"WhileOnVariablesWithDerivatives",
            "real x, y;\nanalog begin\nx = 1 + V(a) * V(a);\ny = 1 + V(b) * V(b);\n"
            "while (x * y < 50) x = x * 2;\nI(a, b) <+ x * y;\nend"}));

} // namespace
