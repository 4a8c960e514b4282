// The design container: filing and finding modules and paramsets, the paramset count, and the
// interned texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/ground/SourceLocation.h"
#include "module/Design.h"

namespace design_test {

using VLX::ModuleRep;
using VLX::ParamsetRep;

namespace {

struct FilingCase {
    const char* label;
    // Names in filing order; a repeated name files a second item of that name.
    std::vector<const char*> modules;
    std::vector<const char*> paramsets;
    // The position (in filing order) of the item each lookup finds, -1 for none.
    std::vector<std::pair<const char*, int>> moduleLookups;
    std::vector<std::pair<const char*, int>> paramsetLookups;
};

class DesignFilingTest : public ::testing::TestWithParam<FilingCase> { };

TEST_P(DesignFilingTest, FilesAndFinds)
{
    const FilingCase& test = GetParam();
    Design design;
    std::vector<ModuleRep*> modules;
    for (const char* name : test.modules) {
        modules.push_back(new ModuleRep(nullptr, name, nullptr, SourceLocation()));
        design.addModule(modules.back());
    }
    std::vector<ParamsetRep*> paramsets;
    for (const char* name : test.paramsets) {
        paramsets.push_back(new ParamsetRep(nullptr, name, nullptr, SourceLocation()));
        design.addParamset(paramsets.back());
    }
    // Every filed item is kept, in filing order, also a second one of a name.
    EXPECT_EQ(design.modules(), modules);
    EXPECT_EQ(design.paramsets(), paramsets);
    EXPECT_EQ(design.paramsetCount(), test.paramsets.size());
    for (const auto& lookup : test.moduleLookups)
        EXPECT_EQ(design.findModule(lookup.first),
            lookup.second < 0 ? nullptr : modules[static_cast<size_t>(lookup.second)])
            << lookup.first;
    for (const auto& lookup : test.paramsetLookups)
        EXPECT_EQ(design.findParamset(lookup.first),
            lookup.second < 0 ? nullptr : paramsets[static_cast<size_t>(lookup.second)])
            << lookup.first;
}

INSTANTIATE_TEST_SUITE_P(Cases, DesignFilingTest,
    ::testing::Values(FilingCase {"Empty", {}, {}, {{"m", -1}, {"", -1}}, {{"p", -1}}},
        FilingCase {"DistinctNames", {"b", "a"}, {"p", "q"}, {{"a", 1}, {"b", 0}, {"c", -1}},
            {{"p", 0}, {"q", 1}, {"r", -1}}},
        // A module name is refused before filing; should one be filed twice, the first is
        // the one found.
        FilingCase {"RepeatedModuleName", {"m", "m"}, {}, {{"m", 0}}, {}},
        // Paramsets may share a name: both count, the first is the one found.
        FilingCase {"SecondParamsetOfAName", {"dev"}, {"p", "q", "p"}, {{"dev", 0}, {"p", -1}},
            {{"p", 0}, {"q", 1}, {"dev", -1}}},
        // Modules and paramsets are looked up in their own tables.
        FilingCase {"SameNameModuleAndParamset", {"x"}, {"x"}, {{"x", 0}}, {{"x", 0}}}),
    [](const ::testing::TestParamInfo<FilingCase>& info) { return info.param.label; });

TEST(DesignTest, InternStringGivesADistinctCopyEachCall)
{
    Design design;
    std::string text = "name";
    const char* first = design.internString(text);
    const char* second = design.internString(text);
    text[0] = 'N';
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "name");
    EXPECT_STREQ(second, "name");
    EXPECT_STREQ(design.internString(""), "");
}

} // namespace

} // namespace design_test
