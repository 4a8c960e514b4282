// Load code of analog blocks: the accumulator lines of contributions, the stores and
// derivative variables of assignments, the control-flow statements and blocks, and a
// numerical check of the Jacobian the load text of a small block writes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/TextLines.h"
#include "GoldenText.h"
#include "LoadHarness.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "codegen/EmitContext.h"

namespace load_code_test {

namespace {

using VLX::ModuleRep;
using VLX::StatementRep;

using loadtest::LoadHarness;
using loadtest::LoadModule;

using codegentest::expectMatchesGolden;
using testsupport::contains;

// Overlapping matches count separately, because each search resumes one character after the last
// hit: "aa" is found twice in "aaa". The pieces passed in this file end in a newline or name a
// whole call, so they cannot overlap themselves.
size_t count(const std::string& text, const std::string& piece)
{
    size_t found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

// The contributed and assigned texts of one module, one case per row, against the expected
// file named after the case.
struct TextCase {
    // Picks the expected file and labels the row in test output, so it has to be unique among the
    // rows and change together with that file.
    const char* name;
    // Module items placed inside a two-port module with the electrical ports a and b. Declarations
    // come before the analog block, as in any module.
    const char* body;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// TextCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadTextTest : public ::testing::TestWithParam<TextCase> { };

// The module is compiled while LoadModule is constructed, and load() then writes only the analog
// block's text. A CompilerError raised during that writing does not escape: load() returns it as
// "error: ..." text, which then shows up as a difference from the expected file.
TEST_P(LoadTextTest, WritesThePiecesInOrder)
{
    const TextCase& c = GetParam();
    LoadModule m(c.body);
    // Compile errors end the test here, since load() works on the finished module.
    ASSERT_EQ(m.error, "");
    std::string text = m.load();
    expectMatchesGolden(text, c.name);
}

// No name generator is given, so GoogleTest numbers the rows by position: inserting one in the
// middle renumbers those after it, while the expected files still follow the names. Rows that look
// alike differ in one decision of the writer, such as an integer or real target, a default label
// standing first or alone, or a scalar or array element as loop variable.
INSTANTIATE_TEST_SUITE_P(LoadCode, LoadTextTest,
    ::testing::Values(TextCase {"ConstantSourceIsScaledBySourceLevel", "analog I(a, b) <+ 1.5;"},
        TextCase {"ConductanceWritesOneJacobianLinePerUnknown",
            "parameter real R = 2.0;\nanalog I(a, b) <+ V(a, b) / R;"},
        TextCase {"VariableChainCarriesDerivatives",
            "real x, y;\nanalog begin\nx = V(a) * V(b);\ny = x * x;\nI(a, b) <+ y;\nend"},
        TextCase {"ConstantAssignedAfterwardsZeroesTheDerivatives",
            "real x;\nanalog begin\nx = V(a) * V(b);\nI(a, b) <+ x;\nx = 1.0;\nend"},
        TextCase {"IntegerTargetTakesTheIntegerOfARealValue",
            "integer n;\nanalog begin\nn = V(a);\nI(a, b) <+ n;\nend"},
        TextCase {"RealArrayElementsGoThroughRealRef",
            "real r[0:2];\nanalog begin\nr[1] = V(a);\nI(a, b) <+ r[1];\nend"},
        TextCase {"ChargeGoesToTheReactiveAccumulators",
            "parameter real c = 1e-12;\nanalog I(a, b) <+ V(a, b) + ddt(c * V(a, b));"},
        TextCase {"IfWithoutElse", "analog begin\nif (V(a) > 0.5) I(a, b) <+ V(a);\nend"},
        TextCase {"IfElse",
            "analog begin\nif (V(a) > 0.5) I(a, b) <+ V(a); else I(a, b) <+ 2 * V(a);\nend"},
        TextCase {"DefaultOnlyCaseWritesTwoNestedBlocks",
            "integer k;\nanalog begin\nk = 1;\ncase (k) default: I(a, b) <+ V(a); endcase\nend"},
        TextCase {"DefaultFirstIsWrittenLast",
            "integer k;\nanalog begin\nk = 1;\ncase (k) default: I(a, b) <+ V(a); 1, 2: I(a, b) <+ "
            "2 * V(a); endcase\nend"},
        TextCase {"RealSelector", "analog begin\ncase (V(a)) 1.0: I(a, b) <+ V(a); endcase\nend"},
        TextCase {"StringSelector",
            "string s;\nanalog begin\ns = \"x\";\ncase (s) \"x\": I(a, b) <+ V(a); endcase\nend"},
        TextCase {"CasezOnLogicLiterals",
            "analog begin\ncasez (2'b1z) 2'b10: I(a, b) <+ V(a); endcase\nend"},
        TextCase {"CompactModelOpBlockWritesNothing",
            "analog begin\nI(a, b) <+ V(a);\n(* vlx_compact_model_op *) begin\n"
            "I(a, b) <+ 3 * V(b);\nend\nend"},
        TextCase {"CompactModelNoiseBlockIsGuarded",
            "analog begin\n(* vlx_compact_model_noise *) begin\nI(a, b) <+ V(a);\nend\nend"},
        TextCase {"ForLoopWritesDerivativesAfterInitialisationAndIncrement",
            "real x;\nanalog begin\nfor (x = V(a); x < 3; x = x + V(b)) I(a, b) <+ x;\nend"},
        TextCase {"IntegerLoopVariableTakesTheIntegerConversion",
            "integer i;\nanalog begin\nfor (i = 0; i < 3; i = i + 1) I(a, b) <+ V(a);\nend"},
        TextCase {"IntegerArrayElementStoreRoundsARealValue",
            "integer k[0:2];\nanalog begin\nk[1] = V(a);\nI(a, b) <+ k[1];\nend"},
        TextCase {"TwoDimensionalIntegerArrayStoresThroughTheSelection",
            "integer k[0:2][0:1];\nanalog begin\nk[1][0] = 3;\nI(a, b) <+ V(a);\nend"},
        TextCase {"IntegerArrayElementAsLoopVariable",
            "integer k[0:2];\nanalog begin\nfor (k[0] = 0.6; k[0] < 3; k[0] = k[0] + 1) "
            "I(a, b) <+ V(a);\nend"},
        TextCase {"AcStimulusWithOnlyAnAnalysisNameStandsForZero",
            "analog I(a, b) <+ V(a) + ac_stim(\"ac\");"},
        TextCase {"WhileTestsThePlainCondition",
            "real x;\nanalog begin\nx = V(a);\nwhile (x < 2) x = x + 1;\nI(a, b) <+ x;\nend"}));

// The parameter sw decides whether br is a potential or a flow source, so the choice is made when
// the load code runs. The ddt contribution after the if is a flow contribution whichever part was
// taken, and needs its own switch back to flow.
TEST(LoadCodeTest, SwitchBranchCallsTheFlowChangeBeforeEachPart)
{
    LoadModule m(
        "parameter integer sw = 0;\nbranch (a, b) br;\nanalog begin\nif (sw == 1) V(br) <+ 0.1;\n"
        "else I(br) <+ V(br);\nI(br) <+ ddt(1e-12 * V(br));\nend");
    ASSERT_EQ(m.error, "");
    std::string text = m.load();
    // Each flow change comes before the part it is for.
    expectMatchesGolden(text);
    // The two expected calls differ only in the argument after the branch: 0 for a potential
    // contribution, 1 for a flow contribution.
    std::string potential = "_changeFlow(" + branchVarText(*m.module, "br") +
        ", 0, 1, _rhsVal, _quartetVal, pInst, ldr);\n";
    std::string flow = "_changeFlow(" + branchVarText(*m.module, "br") +
        ", 1, 1, _rhsVal, _quartetVal, pInst, ldr);\n";
    // One statement contributes to V(br), hence exactly one call. Two contribute to I(br), the
    // else part and the ddt line, hence at least two; the expected file fixes the full text.
    EXPECT_EQ(count(text, potential), 1u) << text;
    EXPECT_GE(count(text, flow), 2u) << text;
}

// Covers the loop inside the text of a whole block, with its body, where the header test builds a
// lone statement without one.
TEST(LoadCodeTest, RepeatLoopUsesItsCounter)
{
    LoadModule m("analog begin\nrepeat (3) I(a, b) <+ V(a);\nend");
    ASSERT_EQ(m.error, "");
    std::string text = m.load();
    expectMatchesGolden(text);
}

// The body is compiled twice, so the plain text and the optimised text come from separate modules
// and the setting of one cannot reach the other. The contribution reads x but not y, so only the
// assignment to y may be guarded.
TEST(LoadCodeTest, CmOptCompilesOutUnusedAssignments)
{
    const char* body = "real x, y;\nanalog begin\nx = V(a);\ny = 2 * x;\nI(a, b) <+ x;\nend";
    LoadModule plain(body);
    ASSERT_EQ(plain.error, "");
    expectMatchesGolden(plain.load(), "plain");
    LoadModule m(body);
    ASSERT_EQ(m.error, "");
    // Must be set before load(), which is where the text is written; the module itself was
    // compiled with the setting untouched.
    m.settings().setCmOpt(true);
    std::string text = m.load();
    expectMatchesGolden(text, "cmOpt");
    // Only y is used by no evaluation.
    EXPECT_EQ(count(text, "#if 0  /* NON_CORE_ANALOG */\n"), 1u) << text;
}

// Contributions 0 and 1 have values that are zero by constants alone (0 and 0.0 * 2). Contribution
// 2 takes its value from the parameter rs, whose zero is only a default, and its check tests the
// collapse flag the other way round.
TEST(LoadCodeTest, ZeroResistanceChecks)
{
    LoadModule m("parameter real rs = 0;\nanalog begin\nV(a, b) <+ 0;\nV(a, b) <+ 0.0 * 2;\n"
                 "V(a, b) <+ rs;\nend");
    ASSERT_EQ(m.error, "");
    std::vector<const VLX::BranchContribStmnt*> contributions;
    // The cast to SequenceBlock relies on the analog block being written with begin and end. The
    // body holds contributions only; a statement of another kind would enter the list as a null
    // pointer.
    for (StatementRep* s : static_cast<VLX::SequenceBlock*>(m.module->analogBlock())->statements())
        contributions.push_back(dynamic_cast<const VLX::BranchContribStmnt*>(s));
    // Guards the fixed indices 0 to 2 used below.
    ASSERT_EQ(contributions.size(), 3u);
    // The contexts need a string to refer to, but the checks read here come back as return values.
    std::string unused;
    const VLX::EmitContext loadCtx(unused, VLX::EmitBlock::Function);
    const VLX::EmitContext evalCtx(unused, VLX::EmitBlock::Evaluation);
    for (int k = 0; k < 2; ++k) {
        std::string check = contributions[k]->emitZeroResistanceCheck(loadCtx);
        expectMatchesGolden(check, "contribution" + std::to_string(k));
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(check.rfind("if(!(pPrivateInfo->_collapse_", 0), 0u) << check;
    }
    std::string swept = contributions[2]->emitZeroResistanceCheck(loadCtx);
    expectMatchesGolden(swept, "contribution2");
    EXPECT_EQ(swept.rfind("if(pPrivateInfo->_collapse_", 0), 0u) << swept;
    // The evaluation block checks no collapse flags.
    for (const VLX::BranchContribStmnt* contribution : contributions)
        EXPECT_EQ(contribution->emitZeroResistanceCheck(evalCtx), "");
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
    // Labels failures only; the numerical cases have no expected file.
    const char* name;
    const char* body;
};

void PrintTo(const HarnessCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadHarnessTest : public ::testing::TestWithParam<HarnessCase> { };

// Where the text tests fix the wording, this one runs the code. The harness compares the Jacobian
// entries, summed per node, with central differences of the right-hand side at 12 points drawn
// from a fixed seed, each potential between -1.5 and 1.5.
TEST_P(LoadHarnessTest, JacobianMatchesCentralDifferences)
{
    LoadModule m(GetParam().body);
    ASSERT_EQ(m.error, "");
    // The harness keeps a reference to the module, so m must be declared first and outlive it.
    LoadHarness harness(m);
    // Loads the compiled function that check() calls, so it has to succeed first.
    ASSERT_TRUE(harness.build());
    harness.check(GetParam().name);
}

// Each body makes derivatives pass through a different construct. In ForLoopOverARealVariable with
// V(a) = 0.5 and V(b) = 1, x runs 0.5, 2.5, 4.5, 6.5, 8.5 and stops at 10.5, so s is 8.5 and its
// derivatives are 1 by V(a) and 16.5 by V(b). In ConstantReassigned, derivatives left over from
// the product would add V(a) * V(b) to the entry for node a. Several bodies jump where a condition
// flips, and a difference taken across such a jump would not match, so new bodies should rarely
// switch within the sampled range.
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
