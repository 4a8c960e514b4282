// The run-time message layer: streams, exact texts, and the checked allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "modellib/RuntimeMessages.h"

namespace runtime_messages_test {

namespace {

using namespace VLX;

TEST(RuntimeMessages, StructureFormatErrorPrintsFourLines)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The message brings its own newline; the expected text shows one more after it, which gives
    // the blank line before the fatal text.
    reportStructureFormatError(Console(), "Invalid directive.\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        "Error: Invalid directive.\n\n Fatal error, the simulation must exit.\n\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(RuntimeMessages, FatalErrorReturnsAndGoesToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Console().reportError("first");
    // The null instance adds nothing to the line, and reaching the next statement shows that the
    // call returns even with the flag set to true.
    reportInstanceError(nullptr, "second", true, Console());
    // Warnings go to standard error, so the two captures cannot show their order relative to the
    // errors.
    Console().reportWarning("careful");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error: first\nError: second\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: careful\n");
}

TEST(RuntimeMessages, PrintMessageAddsNothing)
{
    ::testing::internal::CaptureStdout();
    // Two calls must join into one line, so callers supply their own spaces and newlines.
    printMessage(Console(), "Compiling ");
    printMessage(Console(), "m1");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Compiling m1");
}

TEST(RuntimeMessages, CheckedCallocOfZeroGivesNoneSilently)
{
    ::testing::internal::CaptureStdout();
    // A null result alone does not mean failure: a zero count gives null too, but without the
    // error text that a count of -1 prints.
    EXPECT_EQ(checkedCalloc(0, 8, Console()), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(RuntimeMessages, CheckedCallocOfNegativeCountReportsOutOfMemory)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(checkedCalloc(-1, 16, Console()), nullptr);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(), "Error: Fatal system error, out of memory.\n");
}

TEST(RuntimeMessages, CheckedCallocGivesZeroFilledBlock)
{
    // 3 elements of 4 bytes make the 12 bytes checked below; the caller releases the block with
    // std::free.
    auto* block = static_cast<unsigned char*>(checkedCalloc(3, 4, Console()));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(block[i], 0);
    std::free(block);
}

TEST(RuntimeMessages, CheckedStrdupCopiesWithTerminatingZero)
{
    // An empty string still gets its own block holding just the terminator, so null is not its
    // result.
    char* empty = checkedStrdup("", Console());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    std::free(empty);
    char* copy = checkedStrdup("abc", Console());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
}

TEST(RuntimeMessages, NoMessageLogIsInstalled)
{
    // This reads a global, so a test in the same process that sets the hook must reset it.
    EXPECT_EQ(messageLogHook, nullptr);
}

} // namespace

} // namespace runtime_messages_test
