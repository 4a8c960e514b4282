// The look-ahead scans of the raw command line for -amswork and -session.
#include <gtest/gtest.h>

#include <vector>

#include "driver/RunDriver.h"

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

} // namespace

} // namespace run_driver_test
