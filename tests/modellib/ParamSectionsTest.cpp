// The parameter sections read back: params lines, dependencies, aliases and the placing of the
// parameters by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionTestSupport.h"

namespace param_sections_test {

namespace {

using namespace VLX;
using namespace sectiontest;

// The order is fixed by the text and by what the steps need: dependencies refer to params lines
// already read, and placing comes last because the number of slots includes the aliases.
void readAll(StructureReader& reader)
{
    readParamsSection(reader);
    readParamDependencySection(reader);
    readAliasParamsSection(reader);
    placeParamsByPosition(reader);
}

// secondFlag is the second of the structure's six flags. The count test passes 2 and 0 to get
// separate instance counts or counts equal to the full ones.
SectionRun readParams(const std::string& text, int secondFlag = 0)
{
    return runSections(text, {3, secondFlag, 0, 0, 0, 0}, readAll);
}

TEST(ParamsSection, LineFieldsDefaultBoundsRangeAndAttributes)
{
    SectionRun run = readParams("params 2\n"
                                "0 p1 w VLX_ARRAY_OF_REAL_PARAM_TYPE 4 W attr={desc=\"width\"} "
                                "(_bounds i{0} i{3}) (_default (+ i{1} ($temperature))) "
                                "(_range (_from s{4 \"[)\"} i{0} r{inf}))\n"
                                "1 p0 $mfactor VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})\n"
                                "\nparam_dependency 0\n\naliasparams 0\n");
    EXPECT_EQ(run.output, "");
    const ModuleStructure& s = *run.structure;
    ASSERT_EQ(s.paramsByPosition.size(), 2u);
    const ParamDef& w = *s.paramsByPosition[1];
    EXPECT_EQ(w.name.get(), "w");
    EXPECT_EQ(w.type, ParamDef::RealArray);
    EXPECT_EQ(w.offset, 4);
    EXPECT_TRUE(w.wFlag);
    // The number of the params line, not the position.
    EXPECT_EQ(w.seq, 0u);
    ASSERT_EQ(w.attributes.size(), 1u);
    EXPECT_EQ(w.attributes[0].name.get(), "desc");
    ASSERT_NE(w.bounds, nullptr);
    EXPECT_EQ(pairText(*w.bounds), "i{0}:i{3}");
    // treeText writes a node's text and then its children in brackets, so the opening parenthesis
    // belongs to the text and has no closing partner.
    EXPECT_EQ(treeText(w.defaultExpr), "(+[i{1} ($temperature]");
    EXPECT_TRUE(w.isTemperatureDependent);
    ASSERT_EQ(w.range.size(), 1u);
    // The 4 in s{4 "[)"} is the length of the string with its quotes. It is used up in reading and
    // doesn't appear in the node.
    EXPECT_EQ(treeText(w.range[0]), "(_from[s{\"[)\"} i{0} r{inf}]");
    EXPECT_EQ(s.temperatureParamPositions, std::vector<int> {1});
    const ParamDef& m = *s.paramsByPosition[0];
    EXPECT_EQ(m.name.get(), "$mfactor");
    EXPECT_FALSE(m.wFlag);
    EXPECT_TRUE(m.isInstanceParam);
    // Holds line numbers, so 0 stands for w, whose position is 1.
    EXPECT_EQ(s.visibleParamSeqs, std::vector<std::size_t> {0}) << "$mfactor is not visible";
    // One entry per params line, in line order, giving the position of each.
    EXPECT_EQ(s.paramPositions, (std::vector<int> {1, 0}));
    EXPECT_TRUE(run.pending.empty());
}

// The count arrays hold real, integer, string, real array, integer array in that order.
TEST(ParamsSection, CountsByTypeAndInstanceCounts)
{
    // One parameter each of real, integer and string type, and one of an unknown type that is kept
    // as Other but counted nowhere.
    const std::string params =
        "params 4\n"
        "0 p0 $mfactor VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})\n"
        "1 p1 n VLX_INT_PARAM_TYPE 1 S attr={vlx_instance_param} (_default i{1})\n"
        "2 p2 s VLX_STRING_PARAM_TYPE 2 S (_default s{3 \"a\"})\n"
        "3 p3 q OTHER_TYPE 3 S (_default i{0})\n"
        "param_dependency 0\n";
    // With the flag at 2 the instance counts are separate: $mfactor counts by its name and n by
    // its attribute, which gives 1, 1, 0, 0, 0.
    SectionRun instance = readParams(params + "aliasparams 0\n", 2);
    EXPECT_EQ(instance.structure->paramCounts, (std::array<std::size_t, 5> {1, 1, 1, 0, 0}));
    EXPECT_EQ(
        instance.structure->instanceParamCounts, (std::array<std::size_t, 5> {1, 1, 0, 0, 0}));
    EXPECT_EQ(instance.structure->paramsByPosition[3]->type, ParamDef::Other);

    // The two aliases are added to all five entries, so 1, 1, 1, 0, 0 becomes 3, 3, 3, 2, 2. With
    // the flag at 0 the instance counts equal the full counts and ignore which parameters are
    // marked.
    SectionRun aliases = readParams(params + "aliasparams 2\n0 p4 a p1 n\n0 p5 b p2 s\n", 0);
    EXPECT_EQ(aliases.structure->paramCounts, (std::array<std::size_t, 5> {3, 3, 3, 2, 2}));
    EXPECT_EQ(aliases.structure->instanceParamCounts, aliases.structure->paramCounts);
    EXPECT_EQ(aliases.output, "");
}

// One params line with its expected messages and values. offset is compared only when the
// parameter gets a slot, so it has no effect in rows with another position than 0.
struct ParamLineCase {
    std::string line;
    std::string output;
    int position;
    int offset;
};

class ParamLineErrors : public ::testing::TestWithParam<ParamLineCase> { };

// An error doesn't drop the line: its name and the position as read are still entered, and only
// the placing depends on the position being in range.
TEST_P(ParamLineErrors, ReportedAndLineStillUsed)
{
    SectionRun run =
        readParams("params 1\n" + GetParam().line + "\nparam_dependency 0\naliasparams 0\n");
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.structure->paramPositions, std::vector<int> {GetParam().position});
    ASSERT_EQ(run.structure->paramIndex.size(), 1u);
    EXPECT_EQ(run.structure->paramIndex.begin()->second.second, GetParam().position);
    // The parameter is placed only when its position names a slot.
    bool placed = GetParam().position == 0;
    ASSERT_EQ(run.structure->paramsByPosition.size(), 1u);
    EXPECT_EQ(run.structure->paramsByPosition[0] != nullptr, placed);
    if (placed) {
        EXPECT_EQ(run.structure->paramsByPosition[0]->offset, GetParam().offset);
    }
}

// "px" has no number and reads as -1, while "p-2" is reported but keeps -2. "p7" is a valid number
// and gives no message, yet one line makes one slot, so nothing is placed. In the row with
// (_bounds i{1}) the missing second bound and the unknown form (+ i{1}) give one message each.
INSTANTIATE_TEST_SUITE_P(Table, ParamLineErrors,
    ::testing::Values(ParamLineCase {"0 px a VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})",
                          formatError("Invalid parameter position value.\n"), -1, 0},
        ParamLineCase {"0 p-2 a VLX_REAL_PARAM_TYPE 0 S (_default r{1.0})",
            formatError("Invalid parameter position value.\n"), -2, 0},
        ParamLineCase {"0 p7 a VLX_REAL_PARAM_TYPE 0 S", "", 7, 0},
        ParamLineCase {"0 p0 a VLX_REAL_PARAM_TYPE -1 S (_default r{1.0})",
            formatError("Invalid parameter offset value.\n"), 0, -1},
        ParamLineCase {"0 p0 a VLX_REAL_PARAM_TYPE x S (_default r{1.0})",
            formatError("Invalid parameter offset value.\n"), 0, -1},
        ParamLineCase {"0 p0 a VLX_REAL_PARAM_TYPE 2 S (_default i{1} i{2})",
            formatError("Unexpected data in .s file.\n"), 0, 2},
        ParamLineCase {"0 p0 a VLX_REAL_PARAM_TYPE 2 S (_bounds i{1}) (+ i{1})",
            formatError("Unexpected data in .s file.\n") +
                formatError("Unexpected data in .s file.\n"),
            0, 2},
        // The premature ")" and the leaf after it are two nodes.
        ParamLineCase {"0 p0 a VLX_REAL_PARAM_TYPE 2 S ) x",
            formatError("Unexpected data in .s file.\n") +
                formatError("Unexpected data in .s file.\n"),
            0, 2}));

// A default needs exactly one child. With two, neither is taken and the expression stays empty,
// while the parameter itself is kept.
TEST(ParamsSection, DefaultWithTwoChildrenLeavesItEmpty)
{
    SectionRun run = readParams("params 1\n0 p0 a VLX_REAL_PARAM_TYPE 0 S (_default i{1} i{2})\n"
                                "param_dependency 0\naliasparams 0\n");
    EXPECT_TRUE(run.structure->paramsByPosition[0]->defaultExpr.text.empty());
}

// Every range form the writer stores reads back without a message: a string set, a single
// excluded string stored as the set that holds it, strings with blanks, parentheses and quotes,
// numeric sets beside intervals.
TEST(ParamsSection, EveryStoredRangeFormReadsBack)
{
    struct RangeForm {
        const char* range; // as stored after the default
        const char* children; // the range's children, by treeText, joined by " | "
    };
    // The number before each string counts its characters with quotes and backslashes: "q\"t" is
    // 6. Reading by length lets blanks and parentheses inside a string pass without ending the
    // node. In the numeric sets from and exclude are plain leaves beside the values, whereas
    // (_from and (_exclude are nodes with children.
    const RangeForm forms[] = {
        {"(_range (_strexclude s{3 \"b\"}))", "(_strexclude[s{\"b\"}]"},
        {"(_range (_strfrom s{3 \"c\"} s{5 \"d e\"} s{5 \"(f)\"} s{6 \"q\\\"t\"}))",
            "(_strfrom[s{\"c\"} s{\"d e\"} s{\"(f)\"} s{\"q\\\"t\"}]"},
        {"(_range (_strfrom s{1 1} s{1 2}))", "(_strfrom[s{1} s{2}]"},
        {"(_range from s{1 1} s{4 (-1)})", "from | s{1} | s{(-1)}"},
        {"(_range exclude s{3 0.0} (_from s{4 \"[]\"} r{-inf} r{inf}))",
            "exclude | s{0.0} | (_from[s{\"[]\"} r{-inf} r{inf}]"},
        {"(_range (_from s{4 \"(]\"} i{0} i{2}) (_exclude s{4 \"[)\"} i{3} i{4}))",
            "(_from[s{\"(]\"} i{0} i{2}] | (_exclude[s{\"[)\"} i{3} i{4}]"},
    };
    for (const RangeForm& form : forms) {
        SCOPED_TRACE(form.range);
        SectionRun run = readParams(std::string("params 1\n0 p0 p VLX_STRING_PARAM_TYPE 0 S "
                                                "(_default s{3 \"c\"}) ") +
            form.range + "\n\nparam_dependency 0\n\naliasparams 0\n");
        EXPECT_EQ(run.output, "");
        ASSERT_EQ(run.structure->paramsByPosition.size(), 1u);
        std::string children;
        for (const auto& child : run.structure->paramsByPosition[0]->range)
            children += (children.empty() ? "" : " | ") + treeText(child);
        EXPECT_EQ(children, form.children);
    }
}

// The second default replaces the first expression, but both depend on temperature and both append
// position 0. The list can therefore hold a position twice, and code that walks it must allow for
// that.
TEST(ParamsSection, EveryTemperatureDefaultAppendsItsPosition)
{
    SectionRun run =
        readParams("params 1\n0 p0 t VLX_REAL_PARAM_TYPE 0 S (_default ($temperature)) "
                   "(_default (* i{2} ($temperature)))\nparam_dependency 0\naliasparams 0\n");
    EXPECT_EQ(run.structure->temperatureParamPositions, (std::vector<int> {0, 0}));
    EXPECT_EQ(treeText(run.structure->paramsByPosition[0]->defaultExpr), "(*[i{2} ($temperature]");
}

TEST(ParamDependencySection, NumbersGoToTheParamsLineOfTheIndex)
{
    const std::string params =
        "params 2\n0 p1 a VLX_REAL_PARAM_TYPE 0 S\n1 p0 b VLX_REAL_PARAM_TYPE 1 S\n";
    SectionRun run =
        readParams(params + "param_dependency 3\n0 3 x 5 \n1\n" + "1\t 4\naliasparams 0\n");
    EXPECT_EQ(run.output,
        formatError("Invalid format in param_dependency section: line 0 dep index = x.\n") +
            formatError("Invalid format in param_dependency section: line 2 indep index = "
                        "1\t.\n"));
    // Line 0 of the params section sits at position 1.
    EXPECT_EQ(
        run.structure->paramsByPosition[1]->dependents, (std::vector<std::int64_t> {3, 5, 4}));
    EXPECT_TRUE(run.structure->paramsByPosition[0]->dependents.empty());
}

// The indexes 5 and -1 select no params line, so their numbers are dropped without a message. "+0"
// reads as 0 and keeps its 4; the twenty-digit number doesn't fit in 64 bits and is reported.
TEST(ParamDependencySection, IndexSelectingNoLineDropsItsNumbers)
{
    SectionRun run =
        readParams("params 1\n0 p0 a VLX_REAL_PARAM_TYPE 0 S\n"
                   "param_dependency 3\n5 1 2\n-1 3\n+0 4 99999999999999999999\naliasparams 0\n");
    EXPECT_EQ(run.structure->paramsByPosition[0]->dependents, std::vector<std::int64_t> {4});
    EXPECT_EQ(run.output,
        formatError("Invalid format in param_dependency section: line 2 dep "
                    "index = 99999999999999999999.\n"));
    // With no params lines even index 0 selects nothing, and again no message is given.
    SectionRun empty = readParams("params 0\nparam_dependency 1\n0 1\naliasparams 0\n");
    EXPECT_EQ(empty.output, "");
}

// An alias line gives its own position and name, then the target's position and name. In the
// second line both "q1" and "px" are bad, hence two messages, and B is still entered with target
// -1, which the lookup by name treats as finding nothing.
TEST(AliasParamsSection, AliasesMapToTargetPositions)
{
    SectionRun run = readParams("params 1\n0 p0 a VLX_REAL_PARAM_TYPE 0 S\nparam_dependency 0\n"
                                "aliasparams 2\n0 p1 A2 p0 a\n0 q1 B px a\n");
    EXPECT_EQ(run.output,
        formatError("Invalid parameter position value.\n") +
            formatError("Invalid parameter position value.\n"));
    ASSERT_EQ(run.structure->aliasParams.size(), 2u);
    EXPECT_EQ(run.structure->aliasParams.find("a2")->second, 0) << "compared without case";
    EXPECT_EQ(run.structure->aliasParams.find("B")->second, -1);
}

// A negative count is reported and must not be added to the counts, which would wrap around in
// their unsigned type.
TEST(AliasParamsSection, MalformedHeaderAddsNothingToTheCounts)
{
    SectionRun run = readParams("params 0\nparam_dependency 0\naliasparams -3\n");
    EXPECT_EQ(run.output, formatError("Invalid format in aliasparam section.\n"));
    EXPECT_EQ(run.structure->paramCounts, (std::array<std::size_t, 5> {}));
}

// Three params lines and one alias make 3 + 1 = 4 slots. Position 2 belongs to the alias d, so its
// slot stays null and code that walks the slots must check for that.
TEST(PlaceParams, PositionsZeroOneThreeAndOneAliasGiveFourSlots)
{
    SectionRun run = readParams(
        "params 3\n0 p0 a VLX_REAL_PARAM_TYPE 0 S\n1 p1 b VLX_REAL_PARAM_TYPE 1 S\n"
        "2 p3 c VLX_REAL_PARAM_TYPE 2 S\nparam_dependency 0\naliasparams 1\n0 p2 d p1 b\n");
    const auto& slots = run.structure->paramsByPosition;
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0]->name.get(), "a");
    EXPECT_EQ(slots[1]->name.get(), "b");
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_EQ(slots[3]->name.get(), "c");
    EXPECT_TRUE(run.pending.empty());
}

// Two lines still give two slots although both name position 0: b replaces a there, and slot 1
// stays null.
TEST(PlaceParams, LaterLineOfTheSamePositionWins)
{
    SectionRun run =
        readParams("params 2\n0 p0 a VLX_REAL_PARAM_TYPE 0 S\n1 p0 b VLX_REAL_PARAM_TYPE 1 S\n"
                   "param_dependency 0\naliasparams 0\n");
    ASSERT_EQ(run.structure->paramsByPosition.size(), 2u);
    EXPECT_EQ(run.structure->paramsByPosition[0]->name.get(), "b");
    EXPECT_EQ(run.structure->paramsByPosition[1], nullptr);
}

// The count is the largest 32-bit signed value, so the loop must end with the text and not trust
// the header. The sections after it are then missing, and each reports that once.
TEST(ParamsSection, CountBeyondTheTextStopsAtItsEnd)
{
    SectionRun run = readParams("params 2147483647\n0 p0 a VLX_REAL_PARAM_TYPE 0 S\n");
    EXPECT_EQ(run.structure->paramPositions.size(), 1u);
    EXPECT_EQ(run.output,
        formatError("Invalid format in param_dependency section.\n") +
            formatError("Invalid format in aliasparam section.\n"));
}

// These codes are not indexes into the count arrays: integer is 0 here, while the arrays start
// with real. The lower-case spelling must not match and gives 6.
TEST(ParamTypeCode, MatchesExactly)
{
    EXPECT_EQ(paramTypeCode("VLX_INT_PARAM_TYPE"), 0);
    EXPECT_EQ(paramTypeCode("VLX_ARRAY_OF_INT_PARAM_TYPE"), 3);
    EXPECT_EQ(paramTypeCode("vlx_int_param_type"), 6);
}

} // namespace

} // namespace param_sections_test
