// The module's records after each stage of the end of a module, for a few small models: the
// symbols and the branches as each stage leaves them, and the records the completion's steps
// hand on, compared with expected files, so that a change in what a step leaves or decides, or
// in which step leaves it, shows in the stage it happens in.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "GoldenText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/session/Session.h"
#include "module/Branch.h"
#include "module/CompletionRecords.h"
#include "module/ModuleRep.h"
#include "module/ModuleStage.h"
#include "pipeline/FinishModule.h"

namespace pipelinesnapshottest {

namespace {

using testsupport::SourceUnderTest;

std::string flag(const char* name, bool set)
{
    return set ? std::string(" ") + name : std::string();
}

// The records a stage leaves: the symbols and, for each branch, its nodes, number, probes,
// contributions and resistance state. The branches' answers are not asked for, so that taking
// the snapshot keeps none of them.
std::string records(const VLX::ModuleRep& module)
{
    std::string text = "=== " + std::string(VLX::moduleStageName(module.stage())) + "\n";
    text += module.symbolDumpText();
    text += "branches:\n";
    for (const auto& entry : module.branches()) {
        const VLX::Branch& branch = *entry.second;
        text += "  " + branch.name() + " (" + branch.firstNode() + ", " + branch.secondNode() +
            ") index " + std::to_string(branch.index()) + " resistance " +
            std::to_string(branch.resistanceState()) + " contributions " +
            std::to_string(branch.contributions().size()) +
            flag("flow-probed", branch.isFlowProbed()) +
            flag("potential-probed", branch.isPotentialProbed()) +
            flag("flow", branch.hasFlowContribution()) +
            flag("potential", branch.hasPotentialContribution()) +
            flag("port", branch.isPortBranch()) +
            flag("permanently-shorted", branch.isPermanentlyShorted()) + "\n";
    }
    return text;
}

struct SnapshotCase {
    const char* label;
    const char* body;
    // Words of the command line besides the input.
    std::vector<std::string> options = {};
};

class PipelineSnapshot : public ::testing::TestWithParam<SnapshotCase> { };

// The module's items are kept as the grammar built them and the end of the module is run on
// them here, with a snapshot at each stage it enters: declared, checked, with its derivatives
// and completed, in that order and each once; then the records the steps handed on.
TEST_P(PipelineSnapshot, RecordsAfterEachStage)
{
    SourceUnderTest source(
        std::string(testsupport::electricalPrelude()) + testsupport::twoPortModule(GetParam().body),
        SourceUnderTest::ParsedItems, GetParam().options);
    ASSERT_EQ(source.error, "");
    ASSERT_NE(source.module, nullptr);
    ASSERT_EQ(source.module->stage(), VLX::ModuleStage::items);
    std::string snapshots;
    int stages = 0;
    source.module->setStageObserver([&](const VLX::ModuleRep& module) {
        ++stages;
        snapshots += records(module);
    });
    const VLX::CompletionRecords handedOn = VLX::finishModule(*source.module);
    source.module->setStageObserver(nullptr);
    snapshots += "=== handed on\n" + VLX::completionRecordsText(handedOn);
    EXPECT_EQ(stages, 4);
    EXPECT_EQ(source.module->stage(), VLX::ModuleStage::completed);
    codegentest::expectMatchesGolden(snapshots);
}

INSTANTIATE_TEST_SUITE_P(Models, PipelineSnapshot,
    ::testing::Values(
        SnapshotCase {"resistor",
            "parameter real r = 1k;\n"
            "analog I(a, b) <+ V(a, b) / r;\n"},
        SnapshotCase {"capacitor_with_internal_node",
            "electrical n;\n"
            "parameter real c = 1p;\n"
            "analog begin\n"
            "  I(a, n) <+ ddt(c * V(a, n));\n"
            "  V(n, b) <+ 0;\n"
            "end\n"},
        SnapshotCase {"diode_with_variable",
            "parameter real is = 1e-14;\n"
            "real id;\n"
            "analog begin\n"
            "  id = is * (limexp(V(a, b) / 0.025) - 1);\n"
            "  I(a, b) <+ id;\n"
            "end\n"},
        // Two runs of invariant statements, each caching x: the block cache's plan.
        SnapshotCase {"invariant_runs",
            "parameter real r = 2;\n"
            "real x, y;\n"
            "analog begin\n"
            "  x = 1.0 / r;\n"
            "  y = x * 2.0;\n"
            "  I(a, b) <+ V(a, b) * y;\n"
            "  x = y + 3.0;\n"
            "end\n"},
        // A time query switches the block cache off before it is prepared.
        SnapshotCase {"time_varying",
            "parameter real r = 2;\n"
            "real x;\n"
            "analog begin\n"
            "  x = 1.0 / r;\n"
            "  I(a, b) <+ V(a, b) * x + $abstime;\n"
            "end\n"},
        // Two analog functions, the second calling the first, and a variable that keeps its
        // value from one evaluation to the next: the functions' checked order and the memory
        // states.
        SnapshotCase {"functions_and_memory_state",
            "real s;\n"
            "analog function real square;\n"
            "  input x;\n"
            "  real x;\n"
            "  square = x * x;\n"
            "endfunction\n"
            "analog function real twice;\n"
            "  input x;\n"
            "  real x;\n"
            "  twice = 2.0 * square(x);\n"
            "endfunction\n"
            "analog begin\n"
            "  s = s + twice(V(a, b));\n"
            "  I(a, b) <+ s;\n"
            "end\n"},
        // A potential set on one arm of a static condition, an array and a variable of the
        // analog initial block: the branches' census and the memory states' classes.
        SnapshotCase {"conditional_potential_and_array",
            "electrical n;\n"
            "parameter real r = 1k;\n"
            "real g, w[0:1];\n"
            "analog initial g = 1.0 / r;\n"
            "analog begin\n"
            "  w[0] = V(a, b);\n"
            "  if (r > 10) V(n, b) <+ 0;\n"
            "  else I(n, b) <+ V(n, b) * g;\n"
            "  I(a, n) <+ V(a, n) * g + w[0];\n"
            "end\n"},
        // A compact model decides the evaluation optimisation.
        SnapshotCase {"compact_model",
            "parameter real r = 2;\n"
            "real x;\n"
            "analog begin\n"
            "  x = 1.0 / r;\n"
            "  I(a, b) <+ V(a, b) * x;\n"
            "end\n",
            {"-fast_compact"}}),
    [](const ::testing::TestParamInfo<SnapshotCase>& info) { return info.param.label; });

// Two runs in one process keep their own run-wide state: the generation of the statement tree
// that the statements' remembered ancestry holds to, the registrations of invariance and whether
// a scan call was made. The end of a module in one run changes none of the other's.
TEST(PipelineRuns, EachRunKeepsItsOwnState)
{
    const std::string source = std::string(testsupport::electricalPrelude()) +
        testsupport::twoPortModule("parameter real r = 2;\n"
                                   "real x, y;\n"
                                   "analog begin\n"
                                   "  x = 1.0 / r;\n"
                                   "  y = x * 2.0;\n"
                                   "  I(a, b) <+ V(a, b) * y;\n"
                                   "end\n");
    SourceUnderTest first(source, SourceUnderTest::ParsedItems);
    SourceUnderTest second(source, SourceUnderTest::ParsedItems);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    ASSERT_NE(first.module, nullptr);
    ASSERT_NE(second.module, nullptr);
    Session& one = first.session->session();
    Session& two = second.session->session();
    const unsigned long long oneBefore = one.statementTreeGeneration();
    const unsigned long long twoBefore = two.statementTreeGeneration();
    VLX::finishModule(*first.module);
    EXPECT_GT(one.statementTreeGeneration(), oneBefore);
    EXPECT_EQ(two.statementTreeGeneration(), twoBefore);
    EXPECT_EQ(one.invarianceRegistrations().last, 1u);
    EXPECT_EQ(one.invarianceRegistrations().current, nullptr);
    EXPECT_EQ(two.invarianceRegistrations().last, 0u);
    const unsigned long long oneAfter = one.statementTreeGeneration();
    VLX::finishModule(*second.module);
    EXPECT_EQ(one.statementTreeGeneration(), oneAfter);
    EXPECT_EQ(two.invarianceRegistrations().last, 1u);
    EXPECT_EQ(one.invarianceRegistrations().last, 1u);
    EXPECT_FALSE(one.madeScanCalls());
    EXPECT_FALSE(two.madeScanCalls());
}

// The contribution the analog block holds, as it is at the moment: the completion replaces the
// block when it expands calls.
VLX::BranchContribStmnt* contributionOf(VLX::ModuleRep& module)
{
    VLX::StatementRep* block = module.analogBlock();
    if (auto* contribution = dynamic_cast<VLX::BranchContribStmnt*>(block)) return contribution;
    if (auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block))
        for (VLX::StatementRep* statement : sequence->statements())
            if (auto* contribution = dynamic_cast<VLX::BranchContribStmnt*>(statement))
                return contribution;
    return nullptr;
}

// What a step raised, or "ok".
std::string outcome(const std::function<void()>& step)
{
    try {
        step();
    } catch (const VLX::CompilerError& error) {
        return error.what();
    }
    return "ok";
}

// The steps of the C text that read what a stage makes are refused at the statement that asks,
// naming the step and the stage, until the module has reached that stage: the branch index text
// reads the branch numbers of the checked module, the load code the equations' entries of the
// module with its derivatives. Before the checks the statement is not in the module yet.
TEST(PipelineStageChecks, TextStepsWaitForTheirStage)
{
    SourceUnderTest source(std::string(testsupport::electricalPrelude()) +
            testsupport::twoPortModule("analog begin\n  I(a, b) <+ V(a, b);\nend\n"),
        SourceUnderTest::ParsedItems);
    ASSERT_EQ(source.error, "");
    ASSERT_NE(source.module, nullptr);
    VLX::ModuleRep& module = *source.module;
    struct Step {
        const char* what;
        VLX::ModuleStage stage;
        std::function<void(VLX::BranchContribStmnt&)> run;
    };
    const std::vector<Step> steps = {
        {"the branch index text", VLX::ModuleStage::checked,
            [](VLX::BranchContribStmnt& c) { c.branchIndexText(); }},
        {"the load code of a contribution", VLX::ModuleStage::derived,
            [](VLX::BranchContribStmnt& c) {
                std::string text;
                static_cast<VLX::StatementRep&>(c).emitLoadCode(text, 0);
            }},
    };
    int refused = 0;
    int done = 0;
    module.setStageObserver([&](const VLX::ModuleRep&) {
        VLX::BranchContribStmnt* contribution = contributionOf(module);
        ASSERT_NE(contribution, nullptr);
        for (const Step& step : steps) {
            // Load code written in the middle of the completion would take names that the text
            // takes later: it is asked for before its stage, to be refused, and of the
            // completed module.
            if (step.stage == VLX::ModuleStage::derived &&
                module.stage() == VLX::ModuleStage::derived)
                continue;
            SCOPED_TRACE(std::string(step.what) + " at " + VLX::moduleStageName(module.stage()));
            std::string result = outcome([&] { step.run(*contribution); });
            if (module.stage() >= step.stage) {
                EXPECT_EQ(result, "ok");
                ++done;
                continue;
            }
            ++refused;
            // The declared module has not attached its analog block yet: the statement stands
            // outside it until the checks.
            const std::string expected = module.stage() == VLX::ModuleStage::declared
                ? std::string("Internal error: ") + step.what +
                    " needs a module; it stands outside one."
                : std::string("Internal error: ") + step.what + " needs the module 'm' " +
                    VLX::moduleStageName(step.stage) + "; it is only " +
                    VLX::moduleStageName(module.stage()) + ".";
            EXPECT_NE(result.find(expected), std::string::npos) << result;
            EXPECT_NE(result.find("," + std::to_string(contribution->location().beginLine) + "]"),
                std::string::npos)
                << result;
        }
    });
    VLX::finishModule(module);
    module.setStageObserver(nullptr);
    EXPECT_EQ(module.stage(), VLX::ModuleStage::completed);
    // declared: both refused; checked: the load code refused; then each done where allowed.
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(done, 4);
}

// A step that needs a module names itself where it is asked, also when no module is there.
TEST(PipelineStageChecks, AStepOutsideAModule)
{
    SourceLocation at;
    at.beginFile = std::make_shared<const std::string>("f.va");
    at.beginLine = 7;
    std::string result = outcome([&] {
        VLX::moduleAtStage(nullptr, VLX::ModuleStage::items, "the binding of a branch access", at);
    });
    EXPECT_NE(
        result.find("Internal error: the binding of a branch access needs a module; it stands "
                    "outside one."),
        std::string::npos)
        << result;
    EXPECT_NE(result.find("'f.va',7]"), std::string::npos) << result;
}

} // namespace

} // namespace pipelinesnapshottest
