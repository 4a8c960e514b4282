// The module summary of -Xinfo: branch lines with kinds and marks, the ddt operator sections
// and the memory states.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"

namespace module_summary_test {

using namespace VLX;

namespace {

// Captures standard output just around the one printSummary call, so the result holds what the
// module prints at that moment. What was printed while the source was parsed is in ParsedModule's
// printed text instead.
std::string summaryOf(ModuleRep& m)
{
    // GoogleTest allows one capture of stdout at a time, so the capture started here must be ended
    // by GetCapturedStdout before another one starts.
    testing::internal::CaptureStdout();
    m.printSummary();
    return testing::internal::GetCapturedStdout();
}

TEST(ModuleSummary, WithoutBranchesOperatorsOrMemoryStatesEverySectionSaysSo)
{
    moduletest::ParsedModule parsed("module m; endmodule\n", {"-Xinfo"});
    ASSERT_EQ(parsed.error, "");
    const std::string expected = "\n=== Summary information for module 'm':\n"
                                 "\nBranch information:\n\t[ No branches present ]\n"
                                 "\nConditionally structural ddt operators:\n\t[ none ]\n"
                                 "\nBranch ddt operators:\n\t[ none ]\n"
                                 "\nPotential memory states:\n\t[ none ]\n"
                                 "\n=== End of summary information for module 'm':\n\n";
    // Printed by the completion of the module.
    EXPECT_NE(parsed.printed.find(expected), std::string::npos) << parsed.printed;
    // Here the whole text must match, while the check above searches for it within whatever else
    // the run printed. Getting the same text twice also shows that printing leaves the summary's
    // data unchanged.
    EXPECT_EQ(summaryOf(*parsed.module), expected);
}

TEST(ModuleSummary, NotPrintedWithoutTheSetting)
{
    moduletest::ParsedModule parsed("module m; endmodule\n");
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.printed.find("Summary information"), std::string::npos) << parsed.printed;
}

TEST(ModuleSummary, BranchLinesInNameOrderWithKindsAndMarks)
{
    // Branches src and cap share the nodes a and b, pr starts at the probe node p, and sh names
    // one node, so its other end prints as <gnd>. The array mem is there for the memory state
    // section.
    moduletest::ParsedModule parsed(
        "module m(a, b); inout a, b; el a, b; (* vlx_probe *) el p; real mem[0:1];\n"
        "branch (a, b) src; branch (a, b) cap; branch (p, a) pr; branch (b) sh;\n"
        "analog begin\nI(src) <+ 1;\nI(cap) <+ ddt(V(a, b));\nend\nendmodule\n");
    ASSERT_EQ(parsed.error, "");
    ModuleRep& m = *parsed.module;
    auto* block = dynamic_cast<SequenceBlock*>(m.analogBlock());
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->statements().size(), 2u);
    auto* source = dynamic_cast<BranchContribStmnt*>(block->statements()[0]);
    auto* charge = dynamic_cast<BranchContribStmnt*>(block->statements()[1]);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(charge, nullptr);
    for (BranchContribStmnt* contribution : {source, charge})
        contribution->value()->bindInModule(contribution, &m);
    // The contributions are recorded by hand. The constant one on src gives an implicit branch
    // marked sourceScale; cap, with its ddt value and the flow probe noted below, prints as a
    // plain Current Branch.
    m.findBranch("src")->addFlowContribution(source, nullptr);
    m.findBranch("cap")->addFlowContribution(charge, nullptr);
    m.findBranch("cap")->noteFlowProbe(nullptr);
    m.findBranch("sh")->setPermanentlyShorted();
    bool swapped = false;
    // The null second node gives the unnamed branch from b to <gnd>. The call needs a variable for
    // the swapped flag, but the test doesn't look at it.
    m.getUnnamedBranch("V", "b", nullptr, nullptr, nullptr, swapped, SourceLocation());
    // In character order '<' comes before the letters, so both unnamed branches lead, followed by
    // cap, pr, sh and src; sh precedes src because 'h' is less than 'r'.
    std::string summary = summaryOf(m);
    // The read V(a, b) made its unnamed branch.
    EXPECT_NE(summary.find("\nBranch information:\n"
                           "\t<unnamed>(a, b) : Current Branch (implicit)    [reactiveOnly]\n"
                           "\t<unnamed>(b, <gnd>) : Current Branch (implicit)    [reactiveOnly]\n"
                           "\tcap(a, b) : Current Branch    [reactiveOnly]\n"
                           "\tpr(p, a) : Bsource probe branch    [reactiveOnly]\n"
                           "\tsh(b, <gnd>) : Permanently shorted branch    [reactiveOnly]\n"
                           "\tsrc(a, b) : Current Branch (implicit)  [sourceScale]  \n"),
        std::string::npos)
        << summary;
    EXPECT_NE(summary.find("\nPotential memory states:\n\t'mem'\n"), std::string::npos) << summary;
}

// Element branches and their nodes print as written in the model, not in their internal form.
TEST(ModuleSummary, ElementBranchesPrintWithTheirIndices)
{
    // Vector branches pair their nodes by position, not by index: br[2] is the third element,
    // which is a[2] in [0:3] and b[6] in [4:7].
    moduletest::ParsedModule parsed(
        "module m(a, b); inout [0:3] a; inout [4:7] b; el [0:3] a; el [4:7] b;\n"
        "branch (a, b) br[0:3];\nanalog I(br[2]) <+ V(br[2]) / 1k;\nendmodule\n");
    ASSERT_EQ(parsed.error, "");
    std::string summary = summaryOf(*parsed.module);
    EXPECT_NE(summary.find("\nBranch information:\n\tbr[2](a[2], b[6]) : "), std::string::npos)
        << summary;
}

// Operators come in the order of their names: _opddt10 between _opddt1 and _opddt2.
TEST(ModuleSummary, BranchDdtOperatorsInNameOrder)
{
    std::string source = "module m(a, b); inout a, b; el a, b;\nanalog begin\n";
    for (int i = 0; i < 11; ++i) source += "I(a, b) <+ ddt(V(a, b));\n";
    source += "end\nendmodule\n";
    // The disciplines take the first three lines: the contributions are on lines 6 to 16.
    moduletest::ParsedModule parsed(source);
    ASSERT_EQ(parsed.error, "");
    ModuleRep& m = *parsed.module;
    auto* block = dynamic_cast<SequenceBlock*>(m.analogBlock());
    ASSERT_NE(block, nullptr);
    // The module check bound every contribution at `endmodule`.
    for (StatementRep* statement : block->statements())
        ASSERT_NE(dynamic_cast<BranchContribStmnt*>(statement), nullptr);
    // Eleven ddt calls with the same text still make eleven operators, numbered from 0.
    ASSERT_EQ(m.analogOperators().size(), 11u);
    for (const auto& entry : m.analogOperators()) entry.second->setReferenced();
    std::string summary = summaryOf(m);
    size_t section = summary.find("\nBranch ddt operators:\n");
    ASSERT_NE(section, std::string::npos) << summary;
    size_t one = summary.find("\t[ line 7, col 12", section);
    size_t ten = summary.find("\t[ line 16, col 12", section);
    size_t two = summary.find("\t[ line 8, col 12", section);
    ASSERT_NE(one, std::string::npos) << summary;
    ASSERT_NE(ten, std::string::npos) << summary;
    ASSERT_NE(two, std::string::npos) << summary;
    EXPECT_LT(one, ten);
    EXPECT_LT(ten, two);
    EXPECT_NE(
        summary.find("\nConditionally structural ddt operators:\n\t[ none ]\n"), std::string::npos)
        << summary;
}

} // namespace

} // namespace module_summary_test
