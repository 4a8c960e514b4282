// What the contributions of a branch make of it: a purely reactive branch (every value vanishes
// once its ddt operators count as zero) and an independent source (values that do not depend
// on the circuit's bias and are not all zero at zero bias).
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "module/Branch.h"

namespace branch_source_test {

using namespace VLX;

namespace {

struct SourceCase {
    const char* label;
    std::vector<const char*> values; // contributed to I(br), in order
    bool reactiveOnly;
    bool independentSource;
};

class BranchSourceTest : public ::testing::TestWithParam<SourceCase> { };

TEST_P(BranchSourceTest, Classifies)
{
    const SourceCase& test = GetParam();
    std::string source = "module m(a, b); inout a, b; el a, b; parameter real p = 2;\n"
                         "branch (a, b) br;\nanalog begin\n";
    for (const char* value : test.values) source += std::string("I(br) <+ ") + value + ";\n";
    source += "end\nendmodule\n";
    moduletest::ParsedModule parsed(source);
    ASSERT_EQ(parsed.error, "");
    ModuleRep& m = *parsed.module;
    Branch& branch = *m.findBranch("br");
    std::vector<StatementRep*> statements;
    if (auto* block = dynamic_cast<SequenceBlock*>(m.analogBlock()))
        statements = block->statements();
    for (StatementRep* statement : statements) {
        auto* contribution = dynamic_cast<BranchContribStmnt*>(statement);
        ASSERT_NE(contribution, nullptr);
        contribution->value()->bindInModule(contribution, &m);
        branch.addFlowContribution(contribution, nullptr);
    }
    ASSERT_EQ(branch.contributions().size(), test.values.size());
    EXPECT_EQ(branch.isReactiveOnly(), test.reactiveOnly);
    EXPECT_EQ(branch.isIndependentSource(), test.independentSource);
}

INSTANTIATE_TEST_SUITE_P(Contributions, BranchSourceTest,
    ::testing::Values(SourceCase {"none", {}, true, false}, SourceCase {"zero", {"0"}, true, false},
        SourceCase {"constant", {"1"}, false, true}, SourceCase {"parameter", {"p"}, false, true},
        SourceCase {"charge", {"ddt(V(a, b))"}, true, false},
        SourceCase {"scaled_charge", {"2 * ddt(p * V(a, b))"}, true, false},
        SourceCase {"charge_and_constant", {"ddt(V(a, b)) + 1"}, false, false},
        SourceCase {"conductance", {"V(a, b)"}, false, false},
        SourceCase {"offset_conductance", {"V(a, b) + 1"}, false, false},
        SourceCase {"constant_then_conductance", {"1", "V(a, b)"}, false, false},
        SourceCase {"constant_then_zero", {"1", "0"}, false, true},
        SourceCase {"charge_then_zero", {"ddt(V(a, b))", "0"}, true, false}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.label; });

} // namespace

} // namespace branch_source_test
