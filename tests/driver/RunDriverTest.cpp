// The look-ahead scans of the raw command line for -amswork and -session, and the console of
// the model-library build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TempDirectory.h"
#include "config/AmsConfig.h"
#include "driver/ground/Console.h"
#include "driver/run/ModelLibraryBuild.h"
#include "driver/run/RunDriver.h"

namespace run_driver_test {

namespace {

TEST(RunDriver, Prescan)
{
    struct Case {
        std::vector<const char*> words;
        const char* amswork;
        const char* session;
    } cases[] = {
        {{"vlxc"}, "", ""},
        {{"vlxc", "-amswork", "w1", "-amswork", "w2"}, "w1", ""},
        {{"vlxc", "a.va", "-session"}, "", ""},
        {{"vlxc", "-session", "s1", "-amswork"}, "", "s1"},
        {{"-amswork", "skipped", "-amsworkx", "no"}, "", ""},
    };
    for (const Case& c : cases) {
        int count = static_cast<int>(c.words.size());
        EXPECT_EQ(prescanAmsWork(count, c.words.data()), c.amswork);
        EXPECT_EQ(prescanSession(count, c.words.data()), c.session);
    }
}

// Keeps the console texts it is sent, in order, with their stream.
class KeptConsole : public ConsoleSink {
public:
    void toOutput(const std::string& text, bool) override { texts.push_back("out:" + text); }
    void toError(const std::string& text, bool) override { texts.push_back("err:" + text); }
    std::vector<std::string> texts;
};

// The model-library build writes its reports to the console it is given, and nothing around it:
// here the work area has no work database to build from.
TEST(RunDriver, ModelLibraryBuildReportsOnTheConsoleGiven)
{
    TempDirectory dir;
    AmsConfig config;
    config.workingDirectory = dir.file("design");
    KeptConsole kept;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(buildModelLibrary(config, Console(kept)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(kept.texts.size(), 2u);
    const std::string warning = "err:Warning: Compiled module database '" + dir.path() + "/";
    const std::string absent = "/work.db'\ndoes not exist.\n";
    EXPECT_EQ(kept.texts[0].compare(0, warning.size(), warning), 0) << kept.texts[0];
    EXPECT_GT(kept.texts[0].size(), absent.size());
    EXPECT_EQ(kept.texts[0].substr(kept.texts[0].size() - absent.size()), absent);
    EXPECT_EQ(kept.texts[1], "err:Error: Failed to open design database, invalid database file.\n");
}

} // namespace

} // namespace run_driver_test
