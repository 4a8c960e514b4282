// The module-level sections read back: out-of-module references, defparams, structural lists
// and conditions, the static-check block, disciplines, functions and generate regions.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "SectionTestSupport.h"

namespace module_level_sections_test {

namespace {

using namespace VLX;
using namespace sectiontest;
using Words = std::vector<std::string>;

// Each parameter line is an index, a word count and the words. Each net line is an index, an
// access token, a target and an optional expression.
TEST(OomrSections, ParamWordListsAndNetAccessDigits)
{
    SectionRun run = runSection("oomr_param 2\n0 3 top sub gain\n1 2 only\n"
                                "\noomr_net 4\n"
                                "0 as=110 (_string p3) (_ix i{2})\n"
                                "1 as=100 2 a b\n"
                                "2 as=011 1 x (_range i{7} i{0})\n"
                                "3 as=1\n",
        readOomrSections);
    EXPECT_EQ(run.output, "");
    const ModuleStructure& s = *run.structure;
    EXPECT_EQ(s.oomrParams, (std::vector<Words> {{"top", "sub", "gain"}, {"only"}}))
        << "a line with fewer words than its count keeps its words";
    ASSERT_EQ(s.oomrNets.size(), 4u);

    // The target is a variant: a parenthesis after the access token gives an expression tree, and
    // a count gives a list of words. treeText prints an opening parenthesis, the head and the
    // children in square brackets, so (_string p3) shows as "(_string[p3]".
    const OomrNetDef& parameter = *s.oomrNets[0];
    ASSERT_TRUE(std::holds_alternative<SexprNode>(parameter.target));
    EXPECT_EQ(treeText(std::get<SexprNode>(parameter.target)), "(_string[p3]");
    EXPECT_EQ(treeText(parameter.netExpr), "(_ix[i{2}]");
    EXPECT_TRUE(parameter.asFirstDigitOne);
    EXPECT_FALSE(parameter.asDigitsTen);
    EXPECT_FALSE(parameter.asThirdDigitOne);

    // Of the four tokens, 100 alone sets asDigitsTen; 110 also starts with a one but does not.
    // With nothing after the two counted words, the net expression stays empty.
    const OomrNetDef& path = *s.oomrNets[1];
    EXPECT_EQ(std::get<Words>(path.target), (Words {"a", "b"}));
    EXPECT_TRUE(path.netExpr.text.empty());
    EXPECT_TRUE(path.asFirstDigitOne);
    EXPECT_TRUE(path.asDigitsTen);
    EXPECT_FALSE(path.asThirdDigitOne);

    const OomrNetDef& child = *s.oomrNets[2];
    EXPECT_EQ(std::get<Words>(child.target), Words {"x"});
    EXPECT_EQ(treeText(child.netExpr), "(_range[i{7} i{0}]");
    EXPECT_FALSE(child.asFirstDigitOne);
    EXPECT_TRUE(child.asThirdDigitOne);

    // Digits absent from a short token count as not set. A line that ends after the token leaves
    // the target as an empty word list, so std::get on Words does not throw.
    const OomrNetDef& shortToken = *s.oomrNets[3];
    EXPECT_TRUE(shortToken.asFirstDigitOne);
    EXPECT_FALSE(shortToken.asDigitsTen);
    EXPECT_TRUE(std::get<Words>(shortToken.target).empty());
}

// The text holds all six headers in reading order, one of them damaged, and the message is the
// single report expected for it.
struct HeaderCase {
    std::string text;
    std::string message;
};

class ModuleLevelHeaders : public ::testing::TestWithParam<HeaderCase> { };

// A header that does not match, or a negative count, reports and reads no lines: the next line
// stays for the next reader.
TEST_P(ModuleLevelHeaders, MismatchReportsAndReadsNothing)
{
    // The readers run in the order of the sections in the text; the first one takes two headers.
    // Each has to consume its own bad line and no more, or the next reader would meet the wrong
    // header and add a second report.
    SectionRun run = runSection(GetParam().text + "\nnext 1\n", [](StructureReader& reader) {
        readOomrSections(reader);
        readDefparamsSection(reader);
        readStructuralParamsSection(reader, "structural_params");
        readStructuralParamsSection(reader, "structural_cond_ctrl_params");
        readStructuralCondCtrlExprsSection(reader);
    });
    EXPECT_EQ(run.output, formatError(GetParam().message));
    EXPECT_TRUE(run.structure->defparamPaths.empty());
    EXPECT_TRUE(run.structure->structuralParams.empty());
    EXPECT_EQ(run.rest, "\nnext 1\n");
}

// The damage varies: a count that is no number, negative counts, a misspelt keyword and an absent
// count. The misspelt structural_cond_ctrl_param reports as a structural param section because one
// reader, told which keyword to expect, handles both lists.
INSTANTIATE_TEST_SUITE_P(Table, ModuleLevelHeaders,
    ::testing::Values(HeaderCase {"oomr_param x\noomr_net 0\ndefparams 0\nstructural_params 0\n"
                                  "structural_cond_ctrl_params 0\nstructural_cond_ctrl_exprs 0",
                          "Invalid format in OOMR param section.\n"},
        HeaderCase {"oomr_param 0\noomr_net -1\ndefparams 0\nstructural_params 0\n"
                    "structural_cond_ctrl_params 0\nstructural_cond_ctrl_exprs 0",
            "Invalid format in OOMR net section.\n"},
        HeaderCase {"oomr_param 0\noomr_net 0\ndefparams -1\nstructural_params 0\n"
                    "structural_cond_ctrl_params 0\nstructural_cond_ctrl_exprs 0",
            "Invalid format in defparam section.\n"},
        HeaderCase {"oomr_param 0\noomr_net 0\ndefparams 0\nstructural_params 0\n"
                    "structural_cond_ctrl_param 0\nstructural_cond_ctrl_exprs 0",
            "Invalid format in structural param section.\n"},
        HeaderCase {"oomr_param 0\noomr_net 0\ndefparams 0\nstructural_params 0\n"
                    "structural_cond_ctrl_params 0\nstructural_cond_ctrl_exprs",
            "Invalid format in structural expr section.\n"}));

TEST(DefparamsSection, PathAndValueInStep)
{
    // After the index comes the number of path words, then the words, then the value. In "0 3 a b
    // p i{2}" the three words are the path and i{2} is the value. Paths and values go into two
    // vectors matched by position, so both must grow together.
    SectionRun run =
        runSection("defparams 2\n0 3 a b p i{2}\n1 1 q (+ p0 i{1})\n", readDefparamsSection);
    EXPECT_EQ(run.structure->defparamPaths, (std::vector<Words> {{"a", "b", "p"}, {"q"}}));
    ASSERT_EQ(run.structure->defparamExprs.size(), 2u);
    EXPECT_EQ(treeText(run.structure->defparamExprs[1]), "(+[p0 i{1}]");
}

TEST(StructuralSections, PositionsAsSetsAndConditions)
{
    // The two p2 lines collapse into one set entry. The word q is not a position, so it is
    // reported once and still stored, as -1.
    SectionRun run = runSection("structural_params 3\n0 p2 b\n1 p2 b\n2 q a\n"
                                "structural_cond_ctrl_params 1\n0 p5 c\n"
                                "structural_cond_ctrl_exprs 1\n0 (!= p5 i{0})\n",
        [](StructureReader& reader) {
            // The keyword argument selects both the header to match and the set to fill.
            readStructuralParamsSection(reader, "structural_params");
            readStructuralParamsSection(reader, "structural_cond_ctrl_params");
            readStructuralCondCtrlExprsSection(reader);
        });
    EXPECT_EQ(run.output, formatError("Invalid parameter position value.\n"));
    EXPECT_EQ(run.structure->structuralParams, (std::set<int> {-1, 2}));
    EXPECT_EQ(run.structure->structuralCondCtrlParams, std::set<int> {5});
    ASSERT_EQ(run.structure->structuralCondCtrlExprs.size(), 1u);
    EXPECT_EQ(treeText(run.structure->structuralCondCtrlExprs[0]), "(!=[p5 i{0}]");
}

TEST(StaticCheckBlock, LinesEndingInAParenthesisAreJoined)
{
    // A line ending in an opening parenthesis continues on the next one, so the first three lines
    // after the header form one check: (<+ (V t0) (f (x)) p1). On the last one, the text after the
    // closed expression is dropped.
    SectionRun run = runSection(
        "static_check\n(<+ (\nV t0) (f (\nx)) p1)\n(x i{1}) ignored\nstatic_check_end\nnext\n",
        readStaticCheckBlock);
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(run.structure->staticChecks.size(), 2u);
    EXPECT_EQ(treeText(run.structure->staticChecks[0]), "(<+[(V[t0] (f[(x] p1]");
    EXPECT_EQ(treeText(run.structure->staticChecks[1]), "(x[i{1}]");
    // Reading stops right after the end marker, leaving its line break for the next reader.
    EXPECT_EQ(run.rest, "\nnext\n");
}

TEST(StaticCheckBlock, EmptyBlockAndMissingMarkers)
{
    SectionRun empty = runSection("static_check\n\nstatic_check_end\n", readStaticCheckBlock);
    EXPECT_EQ(empty.output, "");
    EXPECT_TRUE(empty.structure->staticChecks.empty());

    // The first line is consumed as the header even when it is not one, so (a) is lost and (b) is
    // still read.
    SectionRun unmarked = runSection("(a)\n(b)\nstatic_check_end\n", readStaticCheckBlock);
    EXPECT_EQ(unmarked.output, formatError("Invalid format in static check section.\n"));
    ASSERT_EQ(unmarked.structure->staticChecks.size(), 1u) << "the first line is dropped";
    EXPECT_EQ(treeText(unmarked.structure->staticChecks[0]), "(b");

    // When the text runs out before the end marker, the error is reported but the incomplete check
    // is kept. The generate region reader drops its open group in the same situation.
    SectionRun unended = runSection("static_check\n(a (\n", readStaticCheckBlock);
    EXPECT_EQ(unended.output, formatError("Invalid format in static check section.\n"));
    EXPECT_EQ(unended.structure->staticChecks.size(), 1u);
}

TEST(DisciplinesSection, BindingsAndExternalDisciplines)
{
    // In a disciplines line the net is the second word, not the first: "in t0 electrical" binds
    // t0. In an ext_disciplines line the leading number counts the names before the discipline, so
    // 3 covers top, a and b.
    SectionRun run =
        runSection("disciplines 2\nin t0 electrical\nmid n3 thermal\n\n"
                   "ext_disciplines 2\n3 top a b electrical (_ix i{2})\n1 x magnetic\n",
            readDisciplinesSection);
    EXPECT_EQ(run.output, "");
    const ModuleStructure& s = *run.structure;
    ASSERT_EQ(s.disciplines.size(), 2u);
    EXPECT_EQ(s.disciplines[0].netName, "t0");
    EXPECT_EQ(s.disciplines[0].discipline, "electrical");
    EXPECT_EQ(s.disciplines[1].netName, "n3");
    ASSERT_EQ(s.extDisciplines.size(), 2u);
    EXPECT_EQ(s.extDisciplines[0].names, (Words {"top", "a", "b"}));
    EXPECT_EQ(s.extDisciplines[0].discipline, "electrical");
    EXPECT_EQ(treeText(s.extDisciplineExprs[0]), "(_ix[i{2}]");
    EXPECT_EQ(s.extDisciplines[1].discipline, "magnetic");
    // A line without an expression still adds an empty one, which keeps the expressions in step
    // with extDisciplines.
    EXPECT_TRUE(s.extDisciplineExprs[1].text.empty());
}

TEST(DisciplinesSection, BadHeaderStillReadsTheExternalHeader)
{
    // The header without a count is reported and yields no bindings, but it must not keep the
    // second header from being read.
    SectionRun run =
        runSection("disciplines\next_disciplines 1\n1 x electrical\n", readDisciplinesSection);
    EXPECT_EQ(run.output, formatError("Invalid format in discipline section.\n"));
    EXPECT_EQ(run.structure->extDisciplines.size(), 1u);
}

TEST(FuncdefsSection, NumberFromTheFirstTokenAsAtoiReadsIt)
{
    // The writer's "fn" before the number is stepped over.
    SectionRun run =
        runSection("funcdefs 3\n12x f args=2\nfn1 g OUTFN\n3 f\n", readFuncdefsSection);
    // The number ends at the first character that is not a digit, so 12x reads as 12 and fn1 as 1.
    // A repeated name takes the later number, so f goes from 12 to 3. Words after the name are
    // ignored.
    EXPECT_EQ(run.structure->functions, (std::map<std::string, int> {{"f", 3}, {"g", 1}}));
    SectionRun bad = runSection("funcdefs -2\n", readFuncdefsSection);
    EXPECT_EQ(bad.output, formatError("Invalid format in func section.\n"));
}

TEST(GenerateRegionBlock, GroupsLinesUntilTheParenthesesBalance)
{
    // Lines are gathered until the parentheses balance. The first opens two and closes one, the
    // second opens one and closes two, so together they make one group. The third balances by
    // itself, and the last group needs the lone closing parenthesis on its second line.
    SectionRun run = runSection("generate_region\n"
                                "(if (> p0 i{0})\n"
                                "(mi i{1} ))\n"
                                "(nm s{5 \"(x)\"} (mi i{2} ))\n"
                                "(nm s{3 \")\"}\n"
                                ")\n"
                                "end_generate_region\n"
                                "endmodule m\n",
        readGenerateRegionBlock);
    EXPECT_EQ(run.output, "");
    const auto& regions = run.structure->generateRegions;
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(treeText(regions[0]), "(if[(>[p0 i{0}] (mi[i{1}]]");
    // The number in s{5 "(x)"} matches the length with both quotes, and the rendered tree shows
    // the text without it.
    EXPECT_EQ(treeText(regions[1]), "(nm[s{\"(x)\"} (mi[i{2}]]");
    EXPECT_EQ(treeText(regions[2]), "(nm[s{\")\"}]") << "a parenthesis in quotes does not count";
    EXPECT_EQ(run.rest, "\nendmodule m\n");
}

TEST(GenerateRegionBlock, MissingMarkersAndEndOfText)
{
    const std::string message = formatError("Invalid format in generate region section.\n");
    SectionRun unmarked = runSection("(a)\n(b)\nend_generate_region\n", readGenerateRegionBlock);
    EXPECT_EQ(unmarked.output, message);
    EXPECT_EQ(unmarked.structure->generateRegions.size(), 1u);

    // The open group never balances, so nothing is stored, and running out of text gives the same
    // message as an absent header.
    SectionRun unended = runSection("generate_region\n(a\n", readGenerateRegionBlock);
    EXPECT_EQ(unended.output, message);
    EXPECT_TRUE(unended.structure->generateRegions.empty()) << "the open group is dropped";

    // An empty text lacks both markers, yet the message is expected once.
    SectionRun nothing = runSection("", readGenerateRegionBlock);
    EXPECT_EQ(nothing.output, message);
}

} // namespace

} // namespace module_level_sections_test
