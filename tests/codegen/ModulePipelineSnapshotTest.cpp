// The module's records after each stage of the end of a module, for a few small models: the
// symbols and the branches as each stage leaves them, compared with expected files, so that a
// change in what a step leaves, or in which step leaves it, shows in the stage it happens in.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "GoldenText.h"

#include <gtest/gtest.h>

#include <string>

#include "module/Branch.h"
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
};

class PipelineSnapshot : public ::testing::TestWithParam<SnapshotCase> { };

// The module's items are kept as the grammar built them and the end of the module is run on
// them here, with a snapshot at each stage it enters: declared, checked, with its derivatives
// and completed, in that order and each once.
TEST_P(PipelineSnapshot, RecordsAfterEachStage)
{
    SourceUnderTest source(
        std::string(testsupport::electricalPrelude()) + testsupport::twoPortModule(GetParam().body),
        SourceUnderTest::ParsedItems);
    ASSERT_EQ(source.error, "");
    ASSERT_NE(source.module, nullptr);
    ASSERT_EQ(source.module->stage(), VLX::ModuleStage::items);
    std::string snapshots;
    int stages = 0;
    source.module->setStageObserver([&](const VLX::ModuleRep& module) {
        ++stages;
        snapshots += records(module);
    });
    VLX::finishModule(*source.module);
    source.module->setStageObserver(nullptr);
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
            "end\n"}),
    [](const ::testing::TestParamInfo<SnapshotCase>& info) { return info.param.label; });

} // namespace

} // namespace pipelinesnapshottest
