// Load code of analog blocks: the accumulator lines of contributions, the stores and
// derivative variables of assignments, the control-flow statements and blocks, and a
// numerical check of the Jacobian the load text of a small block writes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/TextLines.h"
#include "LoadHarness.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"

namespace load_code_test {

namespace {

using VLX::ModuleRep;
using VLX::StatementRep;

using loadtest::LoadHarness;
using loadtest::LoadModule;

using testsupport::contains;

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
    // The statement checks of the module refuse it before any load text is written.
    LoadModule m("wire r;\nanalog begin\ncase (r) 1: I(a, b) <+ V(a); endcase\nend");
    EXPECT_TRUE(contains(
        m.error, "Case selector 'r' must be a variable or an expression in the analog block."))
        << m.error;
}

// --- Numerical check of the load text --------------------------------------------------------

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

} // namespace load_code_test
