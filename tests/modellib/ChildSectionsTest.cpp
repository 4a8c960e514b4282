// The children section read back: child groups with range, terminals, inherited-connection
// attributes, parameter assignments and attributes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SectionTestSupport.h"

namespace child_sections_test {

namespace {

using namespace VLX;
using namespace sectiontest;

// The writer's children section of a module with the children r1 of res and x2 of amp.
const char* const kWrittenChildren = "\n"
                                     "children 2\n"
                                     "\n"
                                     "ch0 res r1 0\n"
                                     "inst_scalar\n"
                                     "ordterms 2\n"
                                     "0 n0\n"
                                     "1 g0\n"
                                     "inh_conn_attrib 0\n"
                                     "assn 1\n"
                                     "0 r i{2}\n"
                                     "ordprm 0\n"
                                     "attrs \n"
                                     "ch1 amp x2 0\n"
                                     "inst_array (_range i{1} i{0})\n"
                                     "namedterms 2\n"
                                     "0 in (_ix n1 i{0})\n"
                                     "1 out t0\n"
                                     "inh_conn_attrib 0\n"
                                     "assn 0\n"
                                     "ordprm 0\n"
                                     "attrs attr={keep} \n"
                                     "\n"
                                     "\n";

// One child group after its header line, with the given middle lines.
std::string childGroup(const std::string& header, const std::string& lines)
{
    // The lines must bring their own closing newline, as the next group's header or the text that
    // follows is appended directly.
    return header + "\n" + lines;
}

// The shortest valid end of a group: three zero counts and an attrs line without entries. The
// attrs line closes the group, so a case that uses this tail needs to supply just the range and
// terminal lines.
const std::string kPlainTail = "inh_conn_attrib 0\nassn 0\nordprm 0\nattrs \n";

TEST(ChildrenSection, WrittenExampleReadsBack)
{
    SectionRun run = runSection(kWrittenChildren, readChildrenSection);
    // Messages of the reader end up in output, so an empty string means that nothing was reported.
    EXPECT_EQ(run.output, "");
    const ModuleStructure& s = *run.structure;
    ASSERT_EQ(s.children.size(), 2u);
    EXPECT_EQ(s.childMasters, (std::vector<std::string> {"res", "amp"}));

    const ChildDef& r1 = *s.children[0];
    EXPECT_EQ(r1.instanceName, "r1");
    EXPECT_EQ(r1.masterName.get(), "res");
    // The header number is the last word of the "ch0 res r1 0" line, not the number in "ch0"; the
    // test of the masters' order has a group "ch2" with header number 4.
    EXPECT_EQ(r1.headerNumber, 0);
    EXPECT_TRUE(r1.rangeMsb.text.empty());
    EXPECT_EQ(r1.termCount, 2);
    // An ordterms list leaves the names unset, whereas namedterms fills them. The optional thus
    // tells connection by order from connection by name, even when there are no terminals.
    EXPECT_FALSE(r1.termNames.has_value());
    ASSERT_EQ(r1.termExprs.size(), 2u);
    EXPECT_EQ(treeText(r1.termExprs[0]), "n0");
    EXPECT_EQ(treeText(r1.termExprs[1]), "g0");
    EXPECT_EQ(r1.assignCount, 1);
    ASSERT_EQ(r1.assignNames.size(), 1u);
    EXPECT_EQ(r1.assignNames[0].get(), "r");
    EXPECT_EQ(treeText(r1.assignExprs[0]), "i{2}");
    EXPECT_EQ(r1.orderedParamCount, 0);
    EXPECT_TRUE(r1.orderedParamExprs.empty());
    EXPECT_TRUE(r1.attributes.empty());

    const ChildDef& x2 = *s.children[1];
    EXPECT_EQ(x2.instanceName, "x2");
    EXPECT_EQ(x2.masterName.get(), "amp");
    // The first operand of _range is the msb and the second the lsb, so (_range i{1} i{0}) gives 1
    // and 0.
    EXPECT_EQ(treeText(x2.rangeMsb), "i{1}");
    EXPECT_EQ(treeText(x2.rangeLsb), "i{0}");
    EXPECT_EQ(x2.termCount, 2);
    ASSERT_TRUE(x2.termNames.has_value());
    EXPECT_EQ(*x2.termNames, (std::vector<std::string> {"in", "out"}));
    // treeText puts a node's operands in square brackets after the opening parenthesis and the
    // head, and adds no closing parenthesis: (_ix n1 i{0}) becomes (_ix[n1 i{0}]. A node without
    // operands has no brackets either.
    EXPECT_EQ(treeText(x2.termExprs[0]), "(_ix[n1 i{0}]");
    EXPECT_EQ(treeText(x2.termExprs[1]), "t0");
    EXPECT_EQ(x2.assignCount, 0);
    ASSERT_EQ(x2.attributes.size(), 1u);
    EXPECT_EQ(x2.attributes[0].name.get(), "keep");
    // Two empty lines follow the last attrs line in the text, yet three newlines remain: the
    // reader stops before the newline that ends the attrs line. The same newline leads the rest in
    // the error cases.
    EXPECT_EQ(run.rest, "\n\n\n");
}

TEST(ChildrenSection, MastersInOrderOfFirstAppearance)
{
    std::string text = "children 3\n" +
        childGroup("ch0 res r1 0", "inst_scalar\nordterms 0\n" + kPlainTail) +
        childGroup("ch1 cap c1 0", "inst_scalar\nordterms 0\n" + kPlainTail) +
        childGroup("ch2 res r2 4", "inst_scalar\nordterms 0\n" + kPlainTail);
    SectionRun run = runSection(text, readChildrenSection);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.structure->children.size(), 3u);
    // The second res adds no entry, so three children give two masters. A child's position is
    // therefore no index into this list.
    EXPECT_EQ(run.structure->childMasters, (std::vector<std::string> {"res", "cap"}));
    EXPECT_EQ(run.structure->children[2]->headerNumber, 4);
    EXPECT_EQ(run.structure->children[0]->termCount, 0);
    EXPECT_FALSE(run.structure->children[0]->termNames.has_value());
    EXPECT_TRUE(run.structure->children[0]->termExprs.empty());
}

struct ChildCase {
    std::string group; // the lines after the header line "ch0 m i 0"
    // The exact text of all messages in order, or empty when the reader takes the group without a
    // report.
    std::string output;
};

class ChildGroupErrors : public ::testing::TestWithParam<ChildCase> { };

TEST_P(ChildGroupErrors, ReportedAndTheGroupIsReadOn)
{
    // The "next" line marks the place where reading has to stop, so a group read too far or not
    // far enough changes the rest.
    SectionRun run =
        runSection("children 1\nch0 m i 0\n" + GetParam().group + "next\n", readChildrenSection);
    EXPECT_EQ(run.output, GetParam().output);
    // The child is kept even when its group was reported.
    EXPECT_EQ(run.structure->children.size(), 1u);
    EXPECT_EQ(run.rest, "\nnext\n") << "the group is consumed to its attrs line";
}

// The range must have the head _range and two bounds. A count of 0 is accepted for ordterms but
// reported for namedterms, and an ordterms count of -2 passes silently. One group can give two
// messages, as with the bare assn and ordprm lines. In the last case the line in the place of
// attrs is consumed without a report, whatever its word.
INSTANTIATE_TEST_SUITE_P(Table, ChildGroupErrors,
    ::testing::Values(ChildCase {"inst_array (_range i{1})\nordterms 0\n" + kPlainTail,
                          formatError("Invalid instance range specification.\n")},
        ChildCase {"inst_array (_vec i{1} i{0})\nordterms 0\n" + kPlainTail,
            formatError("Invalid instance range specification.\n")},
        ChildCase {"scalar\nordterms 0\n" + kPlainTail,
            formatError("Invalid specification in child section.\n")},
        ChildCase {"inst_scalar\nnamedterms 0\n" + kPlainTail, formatError("Invalid format.\n")},
        ChildCase {"inst_scalar\nterms 1\n" + kPlainTail, formatError("Invalid format.\n")},
        ChildCase {"inst_scalar\nordterms -2\n" + kPlainTail, ""},
        ChildCase {"inst_scalar\nordterms 0\ninh_conn_attrib\nassn 0\nordprm 0\nattrs \n",
            formatError("Invalid format in inh_conn_attrib section.\n")},
        ChildCase {"inst_scalar\nordterms 0\ninh_conn_attrib 0\nassn\nordprm\nattrs \n",
            formatError("Invalid format in parameter assignment section.\n") +
                formatError("Invalid format in ordered parameter section.\n")},
        ChildCase {"inst_scalar\nordterms 0\ninh_conn_attrib 0\nassn 0\nordprm 0\nother\n", ""}));

TEST(ChildrenSection, HeaderNumberNotAnIntegerIsReported)
{
    SectionRun run = runSection(
        "children 1\nch0 m i x\ninst_scalar\nordterms 0\n" + kPlainTail, readChildrenSection);
    EXPECT_EQ(run.output, formatError("Invalid format in subdevice section.\n"));
    // The unreadable number "x" leaves 0 behind, and the child itself still exists.
    EXPECT_EQ(run.structure->children[0]->headerNumber, 0);
    // A negative number of children is reported, unlike a negative ordterms count, and with the
    // same message as a bad header number.
    SectionRun bad = runSection("children -1\n", readChildrenSection);
    EXPECT_EQ(bad.output, formatError("Invalid format in subdevice section.\n"));
}

TEST(ChildrenSection, InheritedConnectionAttributes)
{
    // In s{n text} the number counts the characters of the text, quotes and backslashes included:
    // "VDD!" has 6 and "V\"" has 5. The number between the key and the values says how many values
    // follow, one or two.
    SectionRun run = runSection("children 1\nch0 m i 0\ninst_scalar\nordterms 0\n"
                                "inh_conn_attrib 4\n"
                                "s{3 vdd} 1 s{6 \"VDD!\"}\n"
                                "s{3 gnd} 2 s{3 \"a\"} s{3 \"b\"} \n"
                                "s{3 vdd} 1 s{5 \"V\\\"\"}\n"
                                "s{1 k} 1 s{0 }\n"
                                "assn 0\nordprm 0\nattrs \n",
        readChildrenSection);
    EXPECT_EQ(run.output, "");
    const auto& attribs = run.structure->children[0]->inheritedConnAttribs;
    using Value = std::pair<std::string, std::string>;
    // The surrounding quotes are removed and the escaped one is resolved, so "V\"" is read as V
    // followed by a quote. With a single value the second of the pair stays empty, and s{0 } gives
    // an empty first value.
    EXPECT_EQ(attribs,
        (std::map<std::string, Value> {{"gnd", {"a", "b"}}, {"vdd", {"V\"", ""}}, {"k", {"", ""}}}))
        << "a repeated key keeps the last line's values";
}

TEST(ChildrenSection, ParameterAssignmentsAndOrderedValues)
{
    SectionRun run = runSection(
        "children 1\nch0 m i 0\ninst_scalar\nordterms 1\n0 (_concat  t0 t1)\ninh_conn_attrib 0\n"
        "assn 2\n0 w (_string s{3 \"a\"})\n1 l (* p0 i{2})\n"
        "ordprm 2\n0 i{1}\n1 (_nullParam )\nattrs attr={a=1} attr={b} \n",
        readChildrenSection);
    EXPECT_EQ(run.output, "");
    const ChildDef& child = *run.structure->children[0];
    // The two spaces after _concat in the text make no extra operand.
    EXPECT_EQ(treeText(child.termExprs[0]), "(_concat[t0 t1]");
    ASSERT_EQ(child.assignNames.size(), 2u);
    EXPECT_EQ(child.assignNames[1].get(), "l");
    EXPECT_EQ(treeText(child.assignExprs[1]), "(*[p0 i{2}]");
    EXPECT_EQ(child.orderedParamCount, 2);
    // The (_nullParam ) entry counts like any other, so the values after it would keep their
    // positions.
    ASSERT_EQ(child.orderedParamExprs.size(), 2u);
    EXPECT_EQ(treeText(child.orderedParamExprs[1]), "(_nullParam");
    EXPECT_EQ(child.attributes.size(), 2u);
}

TEST(ChildrenSection, CountBeyondTheTextStopsAtItsEnd)
{
    // Both counts promise far more than the text holds; 2147483647 is the largest 32-bit int.
    // Reading has to end with the text, with one child and no terminal expressions, instead of
    // looping or reserving memory by the count. Messages are not compared here.
    SectionRun run = runSection(
        "children 2147483647\nch0 m i 0\ninst_scalar\nordterms 1000000000\n", readChildrenSection);
    EXPECT_EQ(run.structure->children.size(), 1u);
    EXPECT_TRUE(run.structure->children[0]->termExprs.empty());
}

} // namespace

namespace {

using namespace VLX;
using namespace sectiontest;

// A text with an entry in every section.
std::string wholeText()
{
    // The sections stand in the order in which they are read, and the blank lines between them
    // belong to the format. The children section is the same text that the first test reads alone.
    return "module top top_c\n\n\"/m/top.va\"\nflags 3 0 0 1 1 0 \nallocs 0 0 0 0 0 0 \nattrs \n\n"
           "params 1\n0 p0 $mfactor VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})\n\n"
           "param_dependency 1\n0 0 \n\naliasparams 1\n0 p1 m p0 $mfactor\n\n"
           "\noomr_param 1\n0 2 a g\n\n\noomr_net 1\n0 as=100 2 a n\n\n"
           "\ndefparams 1\n0 2 r1 r i{3}\n\n"
           "\nstructural_params 1\n0 p0 $mfactor\n\n"
           "\nstructural_cond_ctrl_params 0\n\n"
           "\nstructural_cond_ctrl_exprs 1\n0 (!= p0 i{0})\n\n"
           "\nstatic_check\n(analog (<+ (V t0) i{1}))\nstatic_check_end\n"
           "\n\next_conn 1\n0 extName=p t0\n\n"
           "\ninh_conn 1\nn0 \"vdd\" s{3 VDD}\n\n\n"
           "\nvectors 1\nstate_vars 1\n\nreg_vars 0\n\nvector_regs\n"
           "v b 1 0 0 vecid_0 (_vec i{1} i{0})\n\nports 1\nt0 p 3 0 1 0 scalar\n\n"
           "\nnodes 2\nn0 a 10 scalarid_0 \nn1 b 8 vecid_0 (_vec i{1} i{0})\n\n"
           "vector_concats 0\n\ngrounds 1\n0 gnd\n\n"
           "\ndisciplines 1\np t0 electrical\n\next_disciplines 0\n\n"
           "\nfuncdefs 1\nfn0 f args=1\n\n" +
        std::string(kWrittenChildren) +
        "\ngenerate_region\n(mi i{1} )\nend_generate_region\n\n"
        "endmodule top top_c\n";
}

// A whole text with an entry in every section reads without a report and leaves nothing.
TEST(WholeStructureText, EverySectionReadsInOrder)
{
    std::string text = wholeText();
    const char* cursor = text.c_str();
    // The reader advances the caller's cursor, which is how the test sees where reading ended. The
    // cursor points into text, so that string must stay alive and unchanged meanwhile.
    StructureReader reader(cursor);
    ::testing::internal::CaptureStdout();
    std::unique_ptr<ModuleStructure> s = readModuleStructure(reader);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Just the newline after the endmodule line is left, as with the attrs line of a children
    // section.
    EXPECT_EQ(std::string(cursor), "\n");
    // The params section lists p0 alone; p1 appears in the aliasparams line, and the list by
    // position holds both.
    ASSERT_EQ(s->paramsByPosition.size(), 2u);
    EXPECT_EQ(s->paramsByPosition[0]->dependents, std::vector<std::int64_t> {0});
    EXPECT_EQ(s->aliasParams.size(), 1u);
    EXPECT_EQ(s->oomrParams.size(), 1u);
    EXPECT_EQ(s->oomrNets.size(), 1u);
    EXPECT_EQ(s->defparamPaths.size(), 1u);
    EXPECT_EQ(s->structuralParams, std::set<int> {0});
    EXPECT_EQ(s->structuralCondCtrlExprs.size(), 1u);
    EXPECT_EQ(s->staticChecks.size(), 1u);
    EXPECT_EQ(s->externalConnections.size(), 1u);
    // The key 0 comes from the node name n0, and s{3 VDD} shows that a string without quotes is
    // taken as it stands.
    EXPECT_EQ(s->inheritedConnExprs.at(0), "VDD");
    EXPECT_EQ(s->vectors.size(), 1u);
    EXPECT_EQ(s->ports.size(), 1u);
    EXPECT_EQ(s->nodes.size(), 2u);
    EXPECT_EQ(s->grounds.size(), 1u);
    EXPECT_EQ(s->disciplines.size(), 1u);
    EXPECT_EQ(s->functions.at("f"), 0);
    EXPECT_EQ(s->children.size(), 2u);
    ASSERT_EQ(s->generateRegions.size(), 1u);
    EXPECT_EQ(treeText(s->generateRegions[0]), "(mi[i{1}]");
}

// Cut at every byte, or with a count made huge, the text still reads within its bounds.
TEST(WholeStructureText, DamagedTextsReadWithoutFailing)
{
    const std::string whole = wholeText();
    std::vector<std::string> texts;
    // The cuts run from the empty text to the one that lacks just the last newline.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) texts.push_back(whole.substr(0, cut));
    for (std::size_t at = whole.find(" 1\n"); at != std::string::npos;
         at = whole.find(" 1\n", at + 1))
        texts.push_back(whole.substr(0, at) + " 2147483647" + whole.substr(at + 2));
    for (const std::string& text : texts) {
        const char* cursor = text.c_str();
        StructureReader reader(cursor);
        ::testing::internal::CaptureStdout();
        // The messages are dropped, since damaged texts may well cause some. The capture must
        // still be ended in each round, because gtest allows one capture of stdout at a time.
        std::unique_ptr<ModuleStructure> structure = readModuleStructure(reader);
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(structure, nullptr);
        // The cursor may reach the terminating null but not pass it. A cursor before the start
        // fails too, as the negative difference turns into a huge unsigned number.
        EXPECT_LE(static_cast<std::size_t>(cursor - text.c_str()), text.size());
    }
}

} // namespace

} // namespace child_sections_test
