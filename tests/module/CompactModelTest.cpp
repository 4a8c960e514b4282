// Compact-model decisions of parsed modules: the switch branches that count against the
// evaluation optimisation, and the defparams, header ports and probe-node branches that keep a
// module with the compact-model attribute from the compact-model optimisations, and the storage
// of the parameter arrays that calls bind before that decision.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/ModuleCodeGen.h"
#include "module/Branch.h"
#include "module/EvalOptState.h"

namespace compact_model_test {

using namespace VLX;

namespace {

using Compiled = moduletest::ParsedModule;

// --- Eligibility ---------------------------------------------------------------------------------

struct EligibilityCase {
    const char* label;
    const char* source; // the module, after the attribute
    const char* reasons; // the numbered reasons as the status message lists them
};

class EligibilityTest : public ::testing::TestWithParam<EligibilityCase> { };

TEST_P(EligibilityTest, ListsTheReasons)
{
    const EligibilityCase& test = GetParam();
    Compiled compiled(
        "module sub(a); inout a; el a; parameter real p = 1; analog I(a) <+ 0; endmodule\n"
        "(* vlx_compact_model *)\n" +
            std::string(test.source),
        {"-V", "1"});
    ASSERT_EQ(compiled.error, "");
    ASSERT_NE(compiled.module, nullptr);
    EXPECT_FALSE(compiled.module->checkCompactModelEligibility());
    std::string told = scannertest::collectedMessages();
    std::string expected = "' has vlx_compact_model attribute, but the PXM compact model "
                           "optimizations are disabled due the the following reason(s):\n" +
        std::string(test.reasons);
    size_t at = told.find(expected);
    ASSERT_NE(at, std::string::npos) << told;
    // Nothing follows the last reason but the end of the message.
    std::string rest = told.substr(at + expected.size());
    EXPECT_EQ(rest.find("    "), std::string::npos) << told;
    EXPECT_EQ(told.find(expected, at + 1), std::string::npos) << "told twice: " << told;
}

INSTANTIATE_TEST_SUITE_P(Reasons, EligibilityTest,
    ::testing::Values(
        EligibilityCase {"defparam",
            "module m(a); inout a; el a; sub x1(a); defparam x1.p = 2;\n"
            "analog begin I(a) <+ 0; end\nendmodule\n",
            "    1. The module has defParam(s).\n    2. The module has child device(s)."},
        EligibilityCase {"blank_port",
            "module m(a, , b); inout a, b; el a, b;\nanalog begin I(a, b) <+ 0; end\nendmodule\n",
            "    1. The module has blank port."},
        EligibilityCase {"empty_named_port",
            "module m(a, .f()); inout a; el a;\nanalog begin I(a) <+ 0; end\nendmodule\n",
            "    1. The module has blank port."},
        // The first special position decides alone.
        EligibilityCase {"named_port_expression_first",
            "module m(.e(a), , b); inout a, b; el a, b;\nanalog begin I(a, b) <+ 0; end\n"
            "endmodule\n",
            "    1. The module has expression on port definition."},
        EligibilityCase {"blank_port_first",
            "module m(a, , {b, c}); inout a, b, c; el a, b, c;\n"
            "analog begin I(a, b) <+ 0; end\nendmodule\n",
            "    1. The module has blank port."},
        EligibilityCase {"probe_node_branches",
            "module m(a, b); inout a, b; el a, b; (* vlx_probe *) el p;\n"
            "branch (p, a) pa; branch (b, p) pb; branch (a, b) ab;\n"
            "analog begin I(ab) <+ 0; end\nendmodule\n",
            "    1. Branch 'pa' is  a bsource probe.\n    2. Branch 'pb' is  a bsource probe."}),
    [](const ::testing::TestParamInfo<EligibilityCase>& info) { return info.param.label; });

TEST(Eligibility, PlainPortsAndBranchesAreEligible)
{
    Compiled compiled("(* vlx_compact_model *)\n"
                      "module m(a, b); inout a, b; el a, b; branch (a, b) ab;\n"
                      "analog begin I(ab) <+ 0; end\nendmodule\n",
        {"-V", "1"});
    ASSERT_EQ(compiled.error, "");
    ASSERT_NE(compiled.module, nullptr);
    EXPECT_TRUE(compiled.module->checkCompactModelEligibility());
    EXPECT_EQ(compiled.module->compactModelState(), 1);
    EXPECT_EQ(
        scannertest::collectedMessages().find("vlx_compact_model attribute"), std::string::npos)
        << scannertest::collectedMessages();
}

// --- Parameter storage of array arguments ------------------------------------------------------

// The array arguments of $table_model, laplace_nd and noise_table are resolved when the analog
// block is bound, before the module is complete; their storage follows the eligibility the
// complete module has: on the model for an eligible compact model (whose behaviour is found only
// after the binding), on the instance once a $simprobe later in the block refuses it.
TEST(CompactModelStorage, ArrayArgumentsFollowTheCompleteModulesEligibility)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused by $simprobe" : "eligible");
        scannertest::collectedMessages().clear();
        Compiled compiled(std::string("(* vlx_compact_model *)\n"
                                      "module m(a, b); inout a, b; el a, b;\n"
                                      "parameter real xs[0:2] = {0.0, 1.0, 2.0};\n"
                                      "parameter real ys[0:2] = {0.0, 2.0, 4.0};\n"
                                      "parameter real num[0:0] = {1.0};\n"
                                      "parameter real den[0:1] = {1.0, 1e-9};\n"
                                      "parameter real nt[0:3] = {1.0, 1e-20, 1e3, 1e-21};\n"
                                      "real probe;\n"
                                      "analog begin\n"
                                      "  I(a, b) <+ $table_model(V(a, b), xs, ys, \"1L\");\n"
                                      "  I(a, b) <+ laplace_nd(V(a, b), num, den);\n"
                                      "  I(a, b) <+ noise_table(nt, \"tab\");\n") +
                (refused ? "  probe = $simprobe(\"dev\", \"ids\");\n" : "") + "end\nendmodule\n",
            {"-V", "1"});
        ASSERT_EQ(compiled.error, "");
        ASSERT_NE(compiled.module, nullptr);
        ModuleRep& m = *compiled.module;
        EXPECT_EQ(m.checkCompactModelEligibility(), !refused);
        const std::string told = scannertest::collectedMessages();
        EXPECT_EQ(told.find("does not have any analog behavior"), std::string::npos) << told;
        EXPECT_EQ(told.find("The module has $simprobe.") != std::string::npos, refused) << told;
        const std::string& text = moduleCText(m);
        const std::string storage = refused ? "_ARP[" : "pInst->m_model->m_params.ARP[";
        for (const char* name : {"xs", "ys", "num", "den", "nt"}) {
            const std::string id = m.findSymbol(name)->cIdentifier();
            EXPECT_EQ(m.getMangledSymbolName(name, nullptr), storage + id + "]");
            EXPECT_NE(text.find(storage + id + "]"), std::string::npos) << name << "\n" << text;
        }
        if (!refused) {
            EXPECT_EQ(text.find("_ARP["), std::string::npos) << text;
        }
    }
}

// --- Switch branches of the evaluation decision --------------------------------------------------

// Both quantities contributed: a switch branch.
void makeSwitch(Branch& branch)
{
    branch.addPotentialContribution(nullptr, nullptr);
    branch.addFlowContribution(nullptr, nullptr);
}

std::vector<std::string> switchReasons(const EvalOptState& state)
{
    std::vector<std::string> found;
    for (const std::string& reason : state.reasons)
        if (reason.find("Switch branch") != std::string::npos) found.push_back(reason);
    return found;
}

TEST(EvalOptSwitchBranches, NamedWithTheirNodesAndGroundShown)
{
    Compiled compiled("module m(a, b); inout a, b; el a, b; (* vlx_probe *) el p;\n"
                      "branch (a, b) ab; branch (a) ag; branch (p, a) pa; branch (b, a) ba;\n"
                      "analog begin I(ab) <+ 0; end\nendmodule\n",
        {"-fast_compact"});
    ASSERT_EQ(compiled.error, "");
    ModuleRep& m = *compiled.module;
    for (const char* name : {"ab", "ag", "pa"}) makeSwitch(*m.findBranch(name));
    // A voltage branch is no switch branch.
    m.findBranch("ba")->addPotentialContribution(nullptr, nullptr);
    EvalOptState state;
    state.decide(m);
    EXPECT_FALSE(state.enabled);
    // Map order; the branch at the probe node is no switch branch of the decision.
    EXPECT_EQ(switchReasons(state),
        (std::vector<std::string> {"ab(a, b) : Switch branch is not supported.",
            "ag(a, <gnd>) : Switch branch is not supported."}));
}

TEST(EvalOptSwitchBranches, StopAtTheReasonLimit)
{
    std::string source = "module m(a); inout a; el a;\n";
    for (int i = 0; i < 25; ++i) source += "branch (a) b" + std::to_string(10 + i) + ";\n";
    source += "analog begin I(a) <+ 0; end\nendmodule\n";
    Compiled compiled(source, {"-fast_compact"});
    ASSERT_EQ(compiled.error, "");
    ModuleRep& m = *compiled.module;
    for (int i = 0; i < 25; ++i) makeSwitch(*m.findBranch("b" + std::to_string(10 + i)));
    EvalOptState state;
    state.decide(m);
    // The settings reason comes first, then switch branches up to twenty reasons in all.
    ASSERT_EQ(state.reasons.size(), EvalOptState::kReasonLimit);
    EXPECT_EQ(state.reasons[0],
        "MINIMIZE_MEMORY mode is not set in ams.cfg. Evaluation optimization is disabled.");
    EXPECT_EQ(state.reasons[1], "b10(a, <gnd>) : Switch branch is not supported.");
    EXPECT_EQ(state.reasons.back(), "b28(a, <gnd>) : Switch branch is not supported.");
}

TEST(EvalOptSwitchBranches, APermanentlyShortedBranchIsNoReason)
{
    Compiled compiled("module m(a); inout a; el a;\nbranch (a) ag;\n"
                      "analog begin I(a) <+ 0; end\nendmodule\n",
        {"-fast_compact"});
    ASSERT_EQ(compiled.error, "");
    ModuleRep& m = *compiled.module;
    Branch& branch = *m.findBranch("ag");
    makeSwitch(branch);
    branch.setPermanentlyShorted();
    EvalOptState state;
    state.decide(m);
    EXPECT_TRUE(switchReasons(state).empty());
}

} // namespace

} // namespace compact_model_test
