// The structure reader's lexical layer (lines, tokens, s-expression tokens and trees,
// attribute items) and the reading of a module's outer lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellib/StructureReader.h"

namespace structure_reader_test {

namespace {

using namespace VLX;

// Checks the reader that turns stored module text into a ModuleStructure, from single lines and
// tokens up to a whole module. A StructureReader is built on a const char* that the test owns, and
// reading moves that pointer, so the test finds the unread rest there. The functions for tokens,
// trees and attributes work on one line and a position instead, which they move on for the next
// call. Whole modules go through readText, which captures standard output, because format errors
// are reported there while reading continues.
const std::string kFatal = "\n Fatal error, the simulation must exit.\n\n";

// Every section between the header and the end line, empty, laid out as the writer lays them
// out for a module without parameters, nets or children.
const std::string kEmptySections =
    "\nparams 0\n\nparam_dependency 0\n\naliasparams 0\n\n"
    "\noomr_param 0\n\n\noomr_net 0\n\n"
    "\ndefparams 0\n\n"
    "\nstructural_params 0\n\n"
    "\nstructural_cond_ctrl_params 0\n\n"
    "\nstructural_cond_ctrl_exprs 0\n\n"
    "\nstatic_check\n\nstatic_check_end\n"
    "\n\next_conn 0\n\n"
    "\ninh_conn 0\n\n\n"
    "\nvectors 0\nstate_vars 0\n\nreg_vars 0\n\nvector_regs\n\nports 0\n\n"
    "\nnodes 0\n\nvector_concats 0\n\ngrounds 0\n\n"
    "\ndisciplines 0\n\next_disciplines 0\n\n"
    "\nfuncdefs 0\n\n"
    "\nchildren 0\n\n\n"
    "\ngenerate_region\n\nend_generate_region\n\n";

// Collects lines until readStructureLine gives an empty string. That can only mean the end of the
// text, since blank lines are skipped and other lines keep their newline.
std::vector<std::string> allLines(const std::string& text)
{
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    std::vector<std::string> lines;
    for (std::string line = readStructureLine(reader); !line.empty();
         line = readStructureLine(reader))
        lines.push_back(line);
    return lines;
}

TEST(StructureLines, BlankLinesAreSkippedAndBlanksAreALine)
{
    // Only lines that hold nothing but the newline are skipped. The line of two blanks comes back
    // as "  \n", and the last line comes back without a newline because the text has none.
    EXPECT_EQ(allLines("\n\nflags 1\n  \n\nlast"),
        (std::vector<std::string> {"flags 1\n", "  \n", "last"}));
    EXPECT_EQ(allLines(""), std::vector<std::string> {});
    // A line of blanks counts as a line but holds no token, so callers must expect an empty first
    // token.
    std::size_t pos = 0;
    EXPECT_EQ(readStructureToken("  \n", pos), "");
}

TEST(StructureTokens, SplitAtWhiteSpace)
{
    std::string line = "one  two\n";
    std::size_t pos = 0;
    EXPECT_EQ(readStructureToken(line, pos), "one");
    EXPECT_EQ(readStructureToken(line, pos), "two");
    EXPECT_EQ(readStructureToken(line, pos), "");
    // The call that finds no further token leaves the position at the end of the line, newline
    // included.
    EXPECT_EQ(pos, line.size());
}

struct TokenCase {
    std::string line;
    std::vector<std::string> tokens;
};

class SexprTokens : public ::testing::TestWithParam<TokenCase> { };

TEST_P(SexprTokens, ReadInOrder)
{
    const TokenCase& c = GetParam();
    std::size_t pos = 0;
    std::vector<std::string> tokens;
    // An empty token marks the end of the line. An empty string literal does not stop the loop,
    // because it comes back as "s{}".
    for (std::string token = readSexprToken(c.line, pos); !token.empty();
         token = readSexprToken(c.line, pos))
        tokens.push_back(token);
    EXPECT_EQ(tokens, c.tokens);
    // A literal's count may be larger than its line, and the position must still not pass the end.
    EXPECT_LE(pos, c.line.size());
}

// In "s{6 (a b) } x" the count 6 covers "(a b) " with its last blank, so blanks and parentheses
// inside a literal split nothing, and the token drops the count. An opening parenthesis sticks to
// the word after it, but stands alone before another one. In "s{-2 xy}" the count becomes 0 and
// the x is dropped where the closing brace would stand, which leaves "y}" as the next token.
INSTANTIATE_TEST_SUITE_P(Table, SexprTokens,
    ::testing::Values(TokenCase {"s{6 (a b) } x\n", {"s{(a b) }", "x"}},
        TokenCase {"s{0 }", {"s{}"}}, TokenCase {"(_default i{0})\n", {"(_default", "i{0}", ")"}},
        TokenCase {"((a", {"(", "(a"}}, TokenCase {"(a(b c", {"(a(b", "c"}},
        TokenCase {") x", {")", "x"}},
        // A literal longer than its line takes what the line holds.
        TokenCase {"s{20 ab}", {"s{ab}}"}}, TokenCase {"s{999999999999 ab", {"s{ab}"}},
        // A literal inside the length counts 0.
        TokenCase {"s{s{3 abc} x} y", {"s{}", "}", "y"}}, TokenCase {"s{-2 xy}", {"s{}", "y}"}},
        TokenCase {"s{", {"s{}"}}, TokenCase {"s", {"s"}}));

TEST(SexprTokens, StringLiteralLeavesPositionAfterBrace)
{
    std::string line = "s{6 (a b) }rest";
    std::size_t pos = 0;
    EXPECT_EQ(readSexprToken(line, pos), "s{(a b) }");
    // Four characters for "s{6 ", six for the text and one for the closing brace make 11, so the
    // next read starts at "rest".
    EXPECT_EQ(pos, 11u);
}

// A tree as text: the node's text, then its children in brackets.
std::string show(const SexprNode& node)
{
    // The text of a list node keeps its opening parenthesis, which is why the expected trees show
    // "(f[p1]" with no closing one.
    std::string text = node.text;
    if (!node.children.empty()) {
        text += "[";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i) text += ",";
            text += show(node.children[i]);
        }
        text += "]";
    }
    return text;
}

struct TreeCase {
    std::string line;
    std::string tree;
};

class SexprTrees : public ::testing::TestWithParam<TreeCase> { };

TEST_P(SexprTrees, Parse)
{
    std::size_t pos = 0;
    // Errors come back as the text of a node, so the table compares them in the same way as trees.
    EXPECT_EQ(show(parseSexpr(GetParam().line, pos)), GetParam().tree);
}

// When closing parentheses are missing, the innermost open list is the result: "(a (b i{1} i{2}"
// gives the tree of b, and a is lost. Two words outside a list are an error, while an empty or
// blank line gives a node with empty text. A parenthesis followed by a blank makes a node whose
// text is just "(".
INSTANTIATE_TEST_SUITE_P(Table, SexprTrees,
    ::testing::Values(TreeCase {"(+ i{0} (f p1))\n", "(+[i{0},(f[p1]]"},
        TreeCase {"(a (b i{1} i{2}\n", "(b[i{1},i{2}]"},
        TreeCase {") x\n", "ERROR -- premature ')'"},
        TreeCase {"a b\n", "<ERROR -- multiple leaves present.>"}, TreeCase {"  a  \n", "a"},
        TreeCase {"   \n", ""}, TreeCase {"", ""},
        TreeCase {"(_default s{6 (a b) })", "(_default[s{(a b) }]"},
        TreeCase {"( ( x ) )", "([([x]]"}));

TEST(SexprTrees, OneCallReadsOneTree)
{
    std::string line = "(_bounds i{0} i{9}) (_range r{1.0})\n";
    std::size_t pos = 0;
    // The same position is passed to each call. Every call stops after one tree, and the one at
    // the end of the line gives an empty node.
    EXPECT_EQ(show(parseSexpr(line, pos)), "(_bounds[i{0},i{9}]");
    EXPECT_EQ(show(parseSexpr(line, pos)), "(_range[r{1.0}]");
    EXPECT_EQ(show(parseSexpr(line, pos)), "");
}

TEST(SexprTrees, DeepNestingIsRefused)
{
    std::string deep;
    // With <= the text opens kMaxSexprDepth + 1 lists, one more than the limit. They are left
    // unclosed, so without the refusal the innermost list would be the result instead of the error
    // text.
    for (std::size_t i = 0; i <= kMaxSexprDepth; ++i) deep += "(a ";
    std::size_t pos = 0;
    EXPECT_EQ(parseSexpr(deep, pos).text, "ERROR -- s-expression nested too deeply");
}

// Attribute items as text: name=value, strings in quotes, numbers as %g.
std::string show(const std::vector<AttrItem>& items)
{
    std::string text;
    for (const AttrItem& item : items) {
        if (!text.empty()) text += " ";
        text += item.name.get() + "=";
        // The string is alternative 1 of the variant, and std::get throws when another alternative
        // is held, so the index is tested first. std::to_string writes six decimals, hence 2.5
        // appears as 2.500000 in the tables.
        if (item.value.index() == 1)
            text += "\"" + std::get<std::string>(item.value) + "\"";
        else
            text += std::to_string(std::get<double>(item.value));
    }
    return text;
}

struct AttrCase {
    std::string line;
    std::string items;
};

class AttributeItems : public ::testing::TestWithParam<AttrCase> { };

TEST_P(AttributeItems, Read)
{
    // readAttributes takes its line as an argument, so the reader can stand on an empty text.
    const char* none = "";
    StructureReader reader(none);
    std::vector<AttrItem> items;
    std::size_t pos = 0;
    readAttributes(reader, GetParam().line, pos, items);
    EXPECT_EQ(show(items), GetParam().items);
}

// A name without a value gets 1, and so does one whose quotes are empty or not closed. A value
// that is no number, as in d=abc, drops that item, and reading goes on with the next. An item
// without its closing brace gives nothing. A brace inside quotes belongs to the string, so "a}b"
// survives whole. Any other word between two items ends the reading, which is why b is missing
// after "other".
INSTANTIATE_TEST_SUITE_P(Table, AttributeItems,
    ::testing::Values(AttrCase {"attr={units} \n", "units=1.000000"},
        AttrCase {"attr={gain=2.5} \n", "gain=2.500000"},
        AttrCase {"attr={d=\"\"} \n", "d=1.000000"}, AttrCase {"attr={d=\"} \n", "d=1.000000"},
        AttrCase {"attr={d=} \n", "d=1.000000"}, AttrCase {"attr={d=\"ab\"} \n", "d=\"ab\""},
        AttrCase {"attr={d=abc} attr={e} \n", "e=1.000000"}, AttrCase {"attr={d=1.5 } \n", ""},
        AttrCase {"attr={d=1", ""}, AttrCase {"attr={d", ""},
        AttrCase {"attr={d=\"a}b\"} attr={e=2} \n", "d=\"a}b\" e=2.000000"},
        AttrCase {"attr={d=\"a\"} attr={e=\"b}\"} \n", "d=\"a\" e=\"b}\""},
        AttrCase {"attr={d=\"a} \n", "d=1.000000"},
        AttrCase {"  attr={a} attr={b=3} \n", "a=1.000000 b=3.000000"},
        AttrCase {"attr={a} other attr={b} \n", "a=1.000000"}, AttrCase {"attr=", ""}));

// Each call consumes one line and ignores words after the second. A line without a value and the
// end of the text both give an empty string, so the caller cannot tell them apart.
TEST(KeywordValue, GivesTheSecondToken)
{
    const char* text = "access V\nidt_nature \nunits A B\n";
    StructureReader reader(text);
    EXPECT_EQ(readKeywordValue(reader), "V");
    EXPECT_EQ(readKeywordValue(reader), "");
    EXPECT_EQ(readKeywordValue(reader), "A");
    EXPECT_EQ(readKeywordValue(reader), "");
}

// A name without digits gives 0, the same as a real index 0 would. A number too large for an int
// is held at 2147483647 instead of wrapping round.
TEST(IndexFromName, SkipsOneOrTwoLetterPrefix)
{
    EXPECT_EQ(indexFromName("t2"), 2);
    EXPECT_EQ(indexFromName("tb2"), 2);
    EXPECT_EQ(indexFromName("n12"), 12);
    EXPECT_EQ(indexFromName("t-1"), -1);
    EXPECT_EQ(indexFromName("t"), 0);
    EXPECT_EQ(indexFromName(""), 0);
    EXPECT_EQ(indexFromName("t99999999999"), 2147483647);
}

struct HeaderCase {
    std::string line;
    int count;
    bool reported;
};

class CountedSectionHeader : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(CountedSectionHeader, Count)
{
    // The reader advances this pointer, so it shows at the end how much of the line was consumed.
    const char* text = GetParam().line.c_str();
    StructureReader reader(text);
    ::testing::internal::CaptureStdout();
    int count = readCountedSectionHeader(reader, "params", "Invalid params section.\n");
    std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(count, GetParam().count);
    EXPECT_EQ(output, GetParam().reported ? "Error: Invalid params section.\n" + kFatal : "");
    EXPECT_EQ(std::string(text), "\n") << "the header line is consumed up to its newline";
}

// The keyword must start the line, but the number may follow it directly, as in "params3", and
// words after the number are ignored. A missing number gives -1, while a negative one is returned
// as it stands, so -2 comes back as -2. Both are reported, and callers must treat every negative
// count as a failure, not only -1.
INSTANTIATE_TEST_SUITE_P(Table, CountedSectionHeader,
    ::testing::Values(HeaderCase {"params 3 \n", 3, false}, HeaderCase {"params3\n", 3, false},
        HeaderCase {"params +2 x\n", 2, false}, HeaderCase {"params x\n", -1, true},
        HeaderCase {"params -2\n", -2, true}, HeaderCase {" params 2\n", -1, true},
        HeaderCase {"param\n", -1, true}));

struct ReadResult {
    std::unique_ptr<ModuleStructure> structure;
    std::string output;
    // Points into the string given to readText, so it may be used only while that string lives. A
    // test that looks at it keeps its text in a variable.
    const char* rest;
};

// Reads one module with standard output captured and returns the structure, the reports and the
// place where reading stopped.
ReadResult readText(const std::string& text)
{
    const char* cursor = text.c_str();
    StructureReader reader(cursor);
    ::testing::internal::CaptureStdout();
    auto structure = readModuleStructure(reader);
    std::string output = ::testing::internal::GetCapturedStdout();
    // The structure is handed over to the caller, and no parameter may be left pending. This is
    // checked here for every text, malformed ones included.
    EXPECT_EQ(reader.structure, nullptr);
    EXPECT_TRUE(reader.pendingParams.empty());
    return {std::move(structure), output, cursor};
}

TEST(ReadModuleStructure, ModuleLineHeaderAndEnd)
{
    std::string text = "module amp amp_c\n"
                       "\n"
                       "\"/home/u/models/amp.va\"\n"
                       "flags 3 2 0 1 1 0 \n"
                       "allocs 1 2 3 4 5 6 \n"
                       "attrs attr={desc=\"gain stage\"} attr={level=3} \n" +
        kEmptySections + "endmodule amp amp_c\n";
    ReadResult result = readText(text);
    ASSERT_NE(result.structure, nullptr);
    const ModuleStructure& s = *result.structure;
    // The blank line before the path and the empty sections cause no report.
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(s.name.get(), "amp");
    EXPECT_EQ(s.moduleWord, "amp_c");
    // The quotes around the path are not part of the stored value.
    EXPECT_EQ(s.sourcePath, "/home/u/models/amp.va");
    EXPECT_EQ(s.flags, (std::vector<int> {3, 2, 0, 1, 1, 0}));
    EXPECT_EQ(s.allocs, (std::vector<int> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(show(s.attributes), "desc=\"gain stage\" level=3.000000");
    EXPECT_EQ(s.descriptor, nullptr);
    EXPECT_EQ(std::string(result.rest), "\n") << "the reader stops on the end line's newline";
}

TEST(ReadModuleStructure, MissingEndmoduleIsReportedAndStructureReturned)
{
    ReadResult result = readText(
        "module amp amp_c\n\"/p/amp.va\"\nflags 3 0 0 0 0 0 \nallocs 0 0 0 0 0 0 \nattrs \n" +
        kEmptySections);
    ASSERT_NE(result.structure, nullptr);
    // The text ends after the last section. The missing end line is reported, but what was read
    // before it is kept.
    EXPECT_EQ(result.output, "Error: Missing endmodule marker.\n" + kFatal);
    EXPECT_EQ(result.structure->name.get(), "amp");
    EXPECT_TRUE(result.structure->attributes.empty());
}

TEST(ReadModuleStructure, OtherFirstWordIsAnInvalidDirective)
{
    ReadResult result = readText(
        "modul amp amp_c\n\"/p/amp.va\"\nflags 3 0 0 0 0 0 \nallocs 0 0 0 0 0 0 \nattrs \n" +
        kEmptySections + "endmodule amp amp_c\n");
    ASSERT_NE(result.structure, nullptr);
    // Only the first word is wrong. The two names after it are still taken from their places in
    // the line, and the sections that follow are read without further reports.
    EXPECT_EQ(result.output, "Error: Invalid directive.\n" + kFatal);
    EXPECT_EQ(result.structure->name.get(), "amp");
    EXPECT_EQ(result.structure->moduleWord, "amp_c");
}

TEST(ReadModuleStructure, MalformedHeaderLinesStillGiveSixValues)
{
    // The flags line has three numbers, the allocs line none, and "params 0" stands where the
    // attrs line belongs. The params section of kEmptySections follows it, so no section is
    // missing.
    ReadResult result = readText("module m m_c\n/p/m.va\nflags 3 0 1\nallocs x\nparams 0\n" +
        kEmptySections + "endmodule m m_c\n");
    ASSERT_NE(result.structure, nullptr);
    EXPECT_EQ(result.output,
        "Error: Invalid format in flags section.\n" + kFatal +
            "Error: Invalid format in allocs section.\n" + kFatal);
    EXPECT_EQ(result.structure->sourcePath, "/p/m.va");
    // Values read before the line ran out are kept and the others are 0, so code that indexes the
    // six flags finds them all.
    EXPECT_EQ(result.structure->flags, (std::vector<int> {3, 0, 1, 0, 0, 0}));
    EXPECT_EQ(result.structure->allocs, (std::vector<int>(6, 0)));
    EXPECT_TRUE(result.structure->attributes.empty()) << "a line other than attrs is dropped";
}

TEST(ReadModuleStructure, EmptyTextStillGivesAStructure)
{
    ReadResult result = readText("");
    ASSERT_NE(result.structure, nullptr);
    EXPECT_EQ(result.structure->name.get(), "");
    // Every section reports its missing header once; the two blocks report the end of the text.
    std::string expected;
    // The messages stand in the order in which the sections are read. The one for structural
    // params appears twice because structural_params and structural_cond_ctrl_params share it. A
    // missing path or attrs line gives no report.
    for (const char* message :
        {"Invalid directive.", "Invalid format in flags section.",
            "Invalid format in allocs section.", "Invalid format in param section.",
            "Invalid format in param_dependency section.", "Invalid format in aliasparam section.",
            "Invalid format in OOMR param section.", "Invalid format in OOMR net section.",
            "Invalid format in defparam section.", "Invalid format in structural param section.",
            "Invalid format in structural param section.",
            "Invalid format in structural expr section.", "Invalid format in static check section.",
            "Invalid format in external connections section.",
            "Invalid format in inherited connections section.", "Invalid format in vector section.",
            "Invalid format in state_var section.", "Invalid format in reg_var section.",
            "Invalid format in vector_regs section.", "Invalid format in port section.",
            "Invalid format in node section.", "Invalid format in vector concat section.",
            "Invalid format in ground section.", "Invalid format in discipline section.",
            "Invalid format in ext_discipline section.", "Invalid format in func section.",
            "Invalid format in subdevice section.", "Invalid format in generate region section.",
            "Missing endmodule marker."})
        expected += std::string("Error: ") + message + "\n" + kFatal;
    // The whole output is compared, so an extra, missing or misplaced report fails the test.
    EXPECT_EQ(result.output, expected);
}

TEST(ReadModuleStructure, PathWithOneQuoteAndNoNewline)
{
    // The path has an opening quote only, attrs stands without a blank, and the end line has
    // neither names nor a newline. All of this is accepted without a report.
    ReadResult result = readText("module m c\n\"/p/m.va\nflags 0 0 0 0 0 0\nallocs 0 0 0 0 0 0\n"
                                 "attrs\n" +
        kEmptySections + "endmodule");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.structure->sourcePath, "/p/m.va");
}

} // namespace

} // namespace structure_reader_test
