// The expected-file comparison the code generator's tests share: the sections it cuts out of
// generated C, the temporary folders it writes as @DIR@, and its failures.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GoldenText.h"

namespace golden_text_test {

namespace {

using namespace codegentest;

const std::string kText = "typedef struct\n{\nint a;\n} _PrivateInfo_m;\n\n"
                          "static void m_one(void)\n{\nx = 1;\n}\n\n"
                          "static void m_two(void)\n{\ny = x;\n}\n\n"
                          "static void m_three(void)\n{\nz = 3;\n}\n";

TEST(GoldenText, SectionsOfGeneratedC)
{
    EXPECT_EQ(functionAround(kText, "y = "), "static void m_two(void)\n{\ny = x;\n}\n\n");
    EXPECT_EQ(functionAround(kText, "z = 3"), "static void m_three(void)\n{\nz = 3;\n}\n");
    EXPECT_EQ(functionAround(kText, "w = "), "");
    // Each function once, in the order of the text, whatever the order of the pieces.
    EXPECT_EQ(functionsAround(kText, {"z = 3", "x = 1", "z = 3", "absent"}),
        "static void m_one(void)\n{\nx = 1;\n}\n\nstatic void m_three(void)\n{\nz = 3;\n}\n");
    EXPECT_EQ(linesWith(kText, "x"), "x = 1;\ny = x;\n");
    EXPECT_EQ(linesWith("a\nxb", "x"), "xb");
    EXPECT_EQ(sectionFrom(kText, "m_one", "}\n"), "m_one(void)\n{\nx = 1;\n}\n");
    EXPECT_EQ(sectionFrom(kText, "m_one", "absent"), "");
    EXPECT_EQ(privateInfoOf(kText, "m"), "typedef struct\n{\nint a;\n} _PrivateInfo_m;\n");
    EXPECT_EQ(privateInfoOf(kText, "other"), "");
}

bool updating()
{
    const char* update = std::getenv("VLXC_UPDATE_EXPECTED");
    return update && std::string(update) == "1";
}

// The folder a test source is compiled in is written as @DIR@: the expected file holds
// "@DIR@/a.va [line 7]\n".
TEST(GoldenText, TemporaryFoldersAreWrittenAsDir)
{
    const std::string temp = std::filesystem::temp_directory_path().string();
    expectMatchesGolden(
        (temp.back() == '/' ? temp : temp + "/") + "vlxc-scanner-Ab12Z9/a.va [line 7]\n");
}

TEST(GoldenText, DifferentTextFailsNamingTheSwitch)
{
    if (updating()) GTEST_SKIP() << "compares against a fixed expected file";
    // The expected file holds "expected\n".
    EXPECT_NONFATAL_FAILURE(expectMatchesGolden("generated\n"), "VLXC_UPDATE_EXPECTED=1 rewrites");
}

TEST(GoldenText, MissingFileFailsNamingTheSwitch)
{
    if (updating()) GTEST_SKIP() << "would write the missing file";
    EXPECT_FATAL_FAILURE(
        expectMatchesGolden("text\n", "never written"), "(VLXC_UPDATE_EXPECTED=1 writes it)");
}

TEST(GoldenText, TwoDifferentTextsUnderOneNameFail)
{
    if (updating()) GTEST_SKIP() << "the second text would be written";
    expectMatchesGolden("once\n");
    EXPECT_FATAL_FAILURE(expectMatchesGolden("twice\n"), "give each its own part");
}

} // namespace

} // namespace golden_text_test
