// The user's words for the failures that libraries raise.
#include "driver/ground/FailureText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace failure_text_test {

namespace {

// Every case is caught as std::exception, so failureText gets only the base type. Memory failures
// must share one wording, while a runtime_error keeps its own text.
TEST(FailureText, LibraryWordsStayOut)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string text;
    } cases[] = {
        {"failed allocation", [] { throw std::bad_alloc(); }, "the run ran out of memory"},
        {"array of no possible length", [] { throw std::bad_array_new_length(); },
            "the run ran out of memory"},
        {"text past its largest size",
            [] {
                std::string text;
                // One past max_size() makes reserve throw std::length_error before allocating
                // anything, so the case needs no real memory and covers a type that is not derived
                // from std::bad_alloc.
                text.reserve(text.max_size() + 1);
            },
            "the run ran out of memory"},
        {"vector past its largest size",
            [] {
                std::vector<double> values;
                values.reserve(values.max_size() + 1);
            },
            "the run ran out of memory"},
        {"a failure of the program's own words",
            [] { throw std::runtime_error("Failed to read modules."); }, "Failed to read modules."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            // Reached only when raise() returns; without it a case that throws nothing would pass
            // unnoticed.
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception& failure) {
            EXPECT_EQ(failureText(failure), c.text);
        }
    }
}

} // namespace

} // namespace failure_text_test
