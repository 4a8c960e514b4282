// The connectivity sections read back: external and inherited connections, the vectors block
// with its ports, nodes, vector concatenations and grounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionTestSupport.h"

namespace connection_sections_test {

namespace {

using namespace VLX;
using namespace sectiontest;

const std::string kEmptyVectorBlock =
    "vectors 0\nstate_vars 0\n\nreg_vars 0\n\nvector_regs\n\nports 0\n";

// Runs three section readers over one reader, each starting where the one before it stopped, so
// the calls must follow the order of the sections in the text. The external connections come
// first, and their effect on a port shows once the ports block has been read.
void readConnectionsAndVectors(StructureReader& reader)
{
    readExternalConnectionsSection(reader);
    readInheritedConnectionsSection(reader);
    readVectorsAndPortsSection(reader);
}

// Builds the reader by hand instead of using runSection, because the test has to preset a count on
// the structure and look at the cursor afterwards.
TEST(VectorsBlock, CountsWithoutVectorLines)
{
    const char* text = "vectors 3\nstate_vars 2\n\nreg_vars 1\n\nvector_regs\n\nports 0\n\nnext\n";
    const char* cursor = text;
    // The reader advances this cursor variable itself, which is what lets the last check see where
    // reading stopped.
    StructureReader reader(cursor);
    reader.structure = std::make_unique<ModuleStructure>("m");
    // A nonzero start tells adding from assigning: 4 preset plus the 1 in the text gives 5, where
    // assigning would give 1.
    reader.structure->regVarCount = 4;
    ::testing::internal::CaptureStdout();
    readVectorsAndPortsSection(reader);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const ModuleStructure& s = *reader.structure;
    EXPECT_EQ(s.vectorCount, 3u);
    EXPECT_EQ(s.stateVarCount, 2u);
    EXPECT_EQ(s.regVarCount, 5u) << "the count is added";
    EXPECT_TRUE(s.regVectors.empty());
    EXPECT_TRUE(s.vectors.empty());
    EXPECT_TRUE(s.ports.empty());
    // Reading stops right behind "ports 0"; the line's own newline and the blank line stay for the
    // next reader.
    EXPECT_EQ(std::string(cursor), "\n\nnext\n");
}

// Covers the three line kinds of the block in one text, since the register vectors, vectors and
// ports are read by a single call and fill separate lists of the structure.
TEST(VectorsBlock, RegisterVectorsVectorsAndPorts)
{
    // In "r 0 bus 6 3 2" the fields after the name are the kind code, the digRef and the number of
    // ranges. A "v" line carries its range count just before the vecid word, and the vector range
    // comes after those ranges. So "data" with count 0 has its one pair as the vector range, while
    // "again" with count 1 has i{1}:i{0} as a range and i{5}:i{2} as the vector range.
    SectionRun run = runSection("vectors 2\nstate_vars 0\n\nreg_vars 1\n"
                                "r 0 bus 6 3 2 (_vec i{7} i{0}) (+ i{1}) attr={a} attr={b=2} \n"
                                "r 1 one 9 0 3 (_vec i{1} i{0})\n"
                                "\nvector_regs\n"
                                "v data 1 0 0 vecid_7 (_vec i{3} i{0}) attr={c}\n"
                                "v again 1 0 1 vecid_7 (_vec i{1} i{0}) (_vec i{5} i{2})\n"
                                "v odd 1 0 0 vecid_x\n"
                                "\nports 2\n"
                                "t0 p 3 0 1 2 vecid_4 (_vec i{3} i{0}) attr={port=\"x\"}\n"
                                "t1 q 1 5 2 1 scalar attr={s}\n",
        readVectorsAndPortsSection);
    EXPECT_EQ(run.output, "");
    const ModuleStructure& s = *run.structure;
    ASSERT_EQ(s.regVectors.size(), 2u);
    const RegVectorDef& bus = *s.regVectors[0];
    EXPECT_EQ(bus.name, "bus");
    EXPECT_EQ(bus.kindCode, 6);
    EXPECT_EQ(bus.digRef, 3);
    ASSERT_EQ(bus.ranges.size(), 2u);
    EXPECT_EQ(pairText(bus.ranges[0]), "i{7}:i{0}");
    EXPECT_EQ(pairText(bus.ranges[1]), ":") << "another operator gives an empty pair";
    EXPECT_EQ(bus.attributes.size(), 2u);
    // The line for "one" announces three ranges but gives a single one, and the list is still
    // filled up to three, so indexing by the announced count works here.
    ASSERT_EQ(s.regVectors[1]->ranges.size(), 3u) << "missing ranges are empty pairs";
    EXPECT_EQ(pairText(s.regVectors[1]->ranges[2]), ":");

    ASSERT_EQ(s.vectors.size(), 3u);
    EXPECT_EQ(s.vectors[0]->vecId, 7);
    EXPECT_EQ(pairText(s.vectors[0]->vectorRange), "i{3}:i{0}");
    EXPECT_EQ(s.vectors[0]->attributes.size(), 1u);
    EXPECT_EQ(pairText(s.vectors[1]->ranges[0]), "i{1}:i{0}");
    EXPECT_EQ(pairText(s.vectors[1]->vectorRange), "i{5}:i{2}");
    // An id that is not a number becomes -1 instead of dropping the line; the map below then holds
    // an entry for -1 as well.
    EXPECT_EQ(s.vectors[2]->vecId, -1);
    // The map goes from id to position in the vectors list. Id 7 is first entered with position 0
    // and then overwritten with 1 by "again".
    EXPECT_EQ(s.vectorById, (std::map<int, int> {{-1, 2}, {7, 1}})) << "a later id moves the entry";

    ASSERT_EQ(s.ports.size(), 2u);
    const PortDef& p = *s.ports[0];
    EXPECT_EQ(p.name, "p");
    EXPECT_EQ(p.direction, 3);
    EXPECT_EQ(p.digRef, 0);
    EXPECT_EQ(p.kindCode, 1);
    // The number before the vecid word is a source code that is translated, not stored as it is: 2
    // becomes 68 here, and the 1 of port "q" becomes 4.
    EXPECT_EQ(p.sourceFlags, 68);
    EXPECT_EQ(p.vecId, 4);
    EXPECT_EQ(pairText(p.range), "i{3}:i{0}");
    ASSERT_EQ(p.attributes.size(), 1u);
    const PortDef& q = *s.ports[1];
    // The word "scalar" takes the place of both the vecid word and the range, so the id stays -1
    // and the range pair stays empty.
    EXPECT_EQ(q.vecId, -1);
    EXPECT_EQ(pairText(q.range), ":");
    EXPECT_EQ(q.digRef, 5);
    EXPECT_EQ(q.sourceFlags, 4);
    ASSERT_EQ(q.attributes.size(), 1u) << "attributes follow the word scalar";
    EXPECT_EQ(q.attributes[0].name.get(), "s");
    EXPECT_EQ(q.discipline, nullptr);
}

// Each parameter pairs the source code as written in the text with the flags expected from it. It
// is kept as text so that a code that is not a number can be tried too.
class PortSourceFlags : public ::testing::TestWithParam<std::pair<const char*, int>> { };

// The code is spliced into an otherwise fixed scalar port line, so a change in the flags can come
// from nothing else.
TEST_P(PortSourceFlags, FromTheBranchSourceCode)
{
    SectionRun run = runSection("vectors 0\nstate_vars 0\nreg_vars 0\nvector_regs\nports 1\n"
                                "t0 p 1 0 1 " +
            std::string(GetParam().first) + " scalar\n",
        readVectorsAndPortsSection);
    ASSERT_EQ(run.structure->ports.size(), 1u);
    EXPECT_EQ(run.structure->ports[0]->sourceFlags, GetParam().second);
}

// Codes 2 and 1 give flags that share the value 4, as 68 is 64 + 4. The other codes tried,
// including the unreadable "x", give 0, and the port is still stored.
INSTANTIATE_TEST_SUITE_P(Table, PortSourceFlags,
    ::testing::Values(std::make_pair("2", 68), std::make_pair("1", 4), std::make_pair("0", 0),
        std::make_pair("3", 0), std::make_pair("x", 0)));

// The output is compared as a whole, so a missing, extra or reordered message fails the case.
struct VectorBlockErrorCase {
    std::string text;
    std::string output;
};

class VectorBlockErrors : public ::testing::TestWithParam<VectorBlockErrorCase> { };

// A bad line must not end the block: the first row expects three messages from one text, which is
// possible only if reading goes on after each of them.
TEST_P(VectorBlockErrors, ReportedAndReadOn)
{
    SectionRun run = runSection(GetParam().text, readVectorsAndPortsSection);
    EXPECT_EQ(run.output, GetParam().output);
}

// The first row tries a negative count, a word and a missing count. In the second a single blank
// behind "vector_regs" is enough for a mismatch, yet the "ports 0" line after it is still accepted
// without a message. The last two show that the keyword must be "ports" and its count must not be
// negative.
INSTANTIATE_TEST_SUITE_P(Table, VectorBlockErrors,
    ::testing::Values(
        VectorBlockErrorCase {"vectors -1\nstate_vars x\nreg_vars\nvector_regs\nports 0\n",
            formatError("Invalid format in vector section.\n") +
                formatError("Invalid format in state_var section.\n") +
                formatError("Invalid format in reg_var section.\n")},
        VectorBlockErrorCase {"vectors 0\nstate_vars 0\nreg_vars 0\nvector_regs \nports 0\n",
            formatError("Invalid format in vector_regs section.\n")},
        VectorBlockErrorCase {"vectors 0\nstate_vars 0\nreg_vars 0\nvector_regs\nport 1\n",
            formatError("Invalid format in port section.\n")},
        VectorBlockErrorCase {"vectors 0\nstate_vars 0\nreg_vars 0\nvector_regs\nports -1\n",
            formatError("Invalid format in port section.\n")}));

// The name is what remains of the second token after its first eight characters, the length of
// "extName=". "ABCDEFGHb" therefore gives "b", and "extName=" alone gives an empty name. The rest
// of the line decides the kind of connection.
TEST(ExternalConnections, NamesAndConnectionForms)
{
    SectionRun run = runSection("ext_conn 5\n"
                                "0 extName=a t0\n"
                                "1 ABCDEFGHb (_range t1 i{3} i{0})\n"
                                "2 extName= (_concat t0 t1)\n"
                                "3 extName= \n"
                                "4 short t1\n",
        readExternalConnectionsSection);
    EXPECT_EQ(run.output, "");
    const auto& c = run.structure->externalConnections;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].name, "a");
    EXPECT_EQ(c[0].connection.kind, NetConnection::Net);
    EXPECT_EQ(c[1].name, "b") << "the eight characters are not compared";
    EXPECT_EQ(c[1].connection.kind, NetConnection::RangedNet);
    // The net id comes from the t1 inside the range expression, just as a plain "t1" gives 1 in
    // the last line.
    EXPECT_EQ(c[1].connection.netId, 1);
    EXPECT_EQ(c[2].name, "");
    EXPECT_EQ(c[2].connection.kind, NetConnection::Concatenation);
    // Nothing after the name is a valid unconnected entry; the line still takes its place in the
    // list, so positions keep matching the text.
    EXPECT_EQ(c[3].connection.kind, NetConnection::None);
    EXPECT_EQ(c[4].name, "") << "a token under eight characters names nothing";
    EXPECT_EQ(c[4].connection.netId, 1);
}

// The link between the sections is the net number: "_ix t2" marks the port on line "t2". The text
// also indexes t1, a scalar, and t9, which has no port; neither gives a message or a mark.
TEST(ExternalConnections, IndexedConnectionMarksOnlyAVectorPort)
{
    SectionRun run = runSection("ext_conn 4\n0 extName=v (_ix t2 i{0})\n1 extName=s (_ix t1 i{0})\n"
                                "2 extName=r (_range t0 i{1} i{0})\n3 extName=w (_ix t9 i{0})\n"
                                "inh_conn 0\n"
                                "vectors 0\nstate_vars 0\nreg_vars 0\nvector_regs\nports 3\n"
                                "t0 r 1 0 1 0 vecid_0 (_vec i{1} i{0})\n"
                                "t1 s 1 0 1 0 scalar\n"
                                "t2 v 1 0 1 0 vecid_1 (_vec i{3} i{0})\n",
        readConnectionsAndVectors);
    EXPECT_EQ(run.output, "");
    const auto& ports = run.structure->ports;
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_FALSE(ports[0]->indexedExternally) << "a ranged connection sets nothing";
    EXPECT_FALSE(ports[1]->indexedExternally) << "a scalar port stays unmarked";
    EXPECT_TRUE(ports[2]->indexedExternally);
}

// Without a count the reader cannot know how many lines follow, so it leaves them unread and stops
// at the newline behind the header.
TEST(ExternalConnections, BadHeaderReadsNoLines)
{
    SectionRun run = runSection("ext_conn\n0 extName=a t0\n", readExternalConnectionsSection);
    EXPECT_EQ(run.output, formatError("Invalid format in external connections section.\n"));
    EXPECT_TRUE(run.structure->externalConnections.empty());
    EXPECT_EQ(run.rest, "\n0 extName=a t0\n");
}

// A line needs an "n", a nonnegative id and a quoted name. The unquoted vdd, the "x6" and the
// "n-1" lines are skipped without a message, though they count towards the five. The two lines for
// id 4 remain, and the second one wins in both maps.
TEST(InheritedConnections, NameUnquotedAndTextUnescaped)
{
    SectionRun run = runSection("inh_conn 5\n"
                                "n4 \"vdd\" s{7 a\\\"b\\\\c}\n"
                                "n5 vdd s{1 x}\n"
                                "x6 \"gnd\" s{1 y}\n"
                                "n-1 \"q\" s{1 z}\n"
                                "n4 \"vcc\" s{2 v\\}\n",
        readInheritedConnectionsSection);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.structure->inheritedConnNames, (std::map<int, std::string> {{4, "vcc"}}));
    EXPECT_EQ(run.structure->inheritedConnExprs, (std::map<int, std::string> {{4, "v\\"}}))
        << "a later line replaces; a backslash at the very end is kept";
}

// Reads the first line of the previous test alone, because there a later line replaces it. The 7
// matches the characters as written, a\"b\\c, while the stored text has five after unescaping:
// a"b\c.
TEST(InheritedConnections, EscapedTextOfTheFirstLine)
{
    SectionRun run =
        runSection("inh_conn 1\nn4 \"vdd\" s{7 a\\\"b\\\\c}\n", readInheritedConnectionsSection);
    EXPECT_EQ(run.structure->inheritedConnNames.at(4), "vdd");
    EXPECT_EQ(run.structure->inheritedConnExprs.at(4), "a\"b\\c");
}

// Covers an announced length of zero, an empty line, and tokens that end before any text begins;
// each gives an empty string, with no exception.
TEST(EscapedStringToken, ShortTokensGiveEmptyText)
{
    for (const char* line : {"s{0 }", "", "x", "s{"}) {
        // Reset for each line so that each token is read from its start.
        std::size_t pos = 0;
        EXPECT_EQ(readEscapedStringToken(line, pos), "") << line;
    }
}

// The number after the name is the flag word, and its lowest bit decides whether two flag tokens
// are taken before the attributes. Here 1 and 5 have it set; 0, 2 and 12 do not, so for those
// nodes the text after the id is not taken as flags.
TEST(NodesSection, FlagTokensOnlyWithBitZero)
{
    SectionRun run = runSection("nodes 6\n"
                                "n0 a 1 scalarid_5 (+ i{1}) _b_x1 attr={k} \n"
                                "n1 b 0 scalarid_2 attr={k} \n"
                                "n2 c 2 scalarid_x attr={k} (ignored)\n"
                                "n3 d 12 vecid_3 (_vec i{7} i{0})\n"
                                "n4 e 5 scalarid_1 br n9 i{1} rep attr={k} \n"
                                "n5 f 1 scalarid_3 _br_x1 n2 attr={k} \n",
        readNodesSection);
    EXPECT_EQ(run.output, "");
    const auto& nodes = run.structure->nodes;
    ASSERT_EQ(nodes.size(), 6u);
    // Four tokens between the id word and the attributes: the first two are kept.
    EXPECT_EQ(nodes[0]->nodeFlags, 1);
    EXPECT_EQ(treeText(nodes[0]->flagExpr), "(+") << "the token is parsed alone";
    EXPECT_EQ(nodes[0]->flagText, "i{1})");
    EXPECT_EQ(nodes[0]->scalarId, 5);
    // The two ids have different resting values: a scalar node has vecId -1, while a vector node,
    // checked below, has scalarId 0. Testing scalarId for -1 therefore does not tell a vector node
    // from a scalar one.
    EXPECT_EQ(nodes[0]->vecId, -1);
    EXPECT_EQ(nodes[0]->attributes.size(), 0u) << "the third token stops the attribute reader";
    EXPECT_EQ(nodes[1]->flagText, "");
    EXPECT_EQ(nodes[1]->attributes.size(), 1u);
    // An id that cannot be read gives -1, which differs from the 0 of a node that has no scalar id
    // word.
    EXPECT_EQ(nodes[2]->scalarId, -1);
    EXPECT_EQ(nodes[2]->attributes.size(), 1u);
    EXPECT_EQ(nodes[3]->vecId, 3);
    EXPECT_EQ(nodes[3]->scalarId, 0);
    EXPECT_EQ(pairText(nodes[3]->range), "i{7}:i{0}");
    // Both short suffixes: the group's "i{1}" and its node are skipped.
    EXPECT_EQ(treeText(nodes[4]->flagExpr), "br");
    EXPECT_EQ(nodes[4]->flagText, "n9");
    EXPECT_EQ(nodes[4]->attributes.size(), 1u);
    EXPECT_EQ(treeText(nodes[5]->flagExpr), "_br_x1");
    EXPECT_EQ(nodes[5]->flagText, "n2");
    EXPECT_EQ(nodes[5]->scalarId, 3);
    EXPECT_EQ(nodes[5]->attributes.size(), 1u);
}

// The three lists grow by one for each line, so they stay parallel, even for a line with a
// repeated or empty id.
TEST(VectorConcats, FirstLineOfAnIdKeepsIt)
{
    SectionRun run = runSection(
        "vector_concats 3\n0 c1 vecid_4 (_concat  t0 t1)\n1 c2 vecid_4 (_concat  n0 n1)\n"
        "2 c3 vecid_ (_concat )\n",
        readVectorConcatsSection);
    const ModuleStructure& s = *run.structure;
    EXPECT_EQ(s.vectorConcatIds, (std::vector<int> {4, 4, -1}));
    EXPECT_EQ(s.vectorConcatNames, (std::vector<std::string> {"c1", "c2", "c3"}));
    ASSERT_EQ(s.vectorConcatExprs.size(), 3u);
    EXPECT_EQ(treeText(s.vectorConcatExprs[1]), "(_concat[n0 n1]");
    EXPECT_EQ(s.vectorConcatById, (std::map<int, int> {{-1, 2}, {4, 0}}));
}

// The names go into a set, so its size can be smaller than the count in the header.
TEST(GroundsSection, RepeatedNameGivesOneEntry)
{
    SectionRun run = runSection("grounds 2\n0 gnd\n1 gnd\n", readGroundsSection);
    EXPECT_EQ(run.structure->grounds, std::set<std::string> {"gnd"});
}

// Holding the reader as a plain function pointer lets one test body run against several section
// readers.
struct CountedHeaderCase {
    void (*reader)(StructureReader&);
    std::string header;
    std::string message;
};

class ConnectionHeaders : public ::testing::TestWithParam<CountedHeaderCase> { };

// The line after the header checks that a failed reader consumes nothing beyond the header itself,
// not even its newline.
TEST_P(ConnectionHeaders, MismatchReportsAndReadsNoLines)
{
    SectionRun run = runSection(GetParam().header + "\n0 a b\n", GetParam().reader);
    EXPECT_EQ(run.output, formatError(GetParam().message));
    EXPECT_EQ(run.rest, "\n0 a b\n");
}

// Each row breaks its header in a different way: a word for the count, a negative count, a
// misspelt keyword and no count.
INSTANTIATE_TEST_SUITE_P(Table, ConnectionHeaders,
    ::testing::Values(CountedHeaderCase {readInheritedConnectionsSection, "inh_conn x",
                          "Invalid format in inherited connections section.\n"},
        CountedHeaderCase {readNodesSection, "nodes -1", "Invalid format in node section.\n"},
        CountedHeaderCase {readVectorConcatsSection, "vector_concat 1",
            "Invalid format in vector concat section.\n"},
        CountedHeaderCase {readGroundsSection, "grounds", "Invalid format in ground section.\n"}));

// An expression that does not fit gives an empty pair instead of an error, so a caller has to
// check for that itself.
TEST(ToRangePair, OnlyAVecNodeOfTwoChildren)
{
    SexprNode vec("(_vec");
    vec.children = {SexprNode("i{3}"), SexprNode("i{0}")};
    EXPECT_EQ(pairText(toRangePair(vec)), "i{3}:i{0}");
    // Leaves a "_vec" with one child, which must not give a half-filled pair.
    vec.children.pop_back();
    EXPECT_EQ(pairText(toRangePair(vec)), ":");
    EXPECT_EQ(pairText(toRangePair(SexprNode())), ":");
}

// The announced count comes from the text and may be far larger than the line. Filling up to it,
// as is done for a count of 3, would need over two billion pairs, so the list must stay small
// while the one range present is kept.
TEST(VectorsBlock, HugeRangeCountStopsAtTheLine)
{
    SectionRun run = runSection("vectors 0\nstate_vars 0\nreg_vars 1\n"
                                "r 0 x 9 0 2147483647 (_vec i{1} i{0})\nvector_regs\nports 0\n",
        readVectorsAndPortsSection);
    ASSERT_EQ(run.structure->regVectors.size(), 1u);
    EXPECT_LE(run.structure->regVectors[0]->ranges.size(), 64u);
    EXPECT_EQ(pairText(run.structure->regVectors[0]->ranges[0]), "i{1}:i{0}");
    EXPECT_EQ(run.output, "");
}

} // namespace

} // namespace connection_sections_test
