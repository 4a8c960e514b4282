// "$" references in configuration texts and the splitting of ";"-separated path lists.
#include "config/ConfigExpansion.h"

#include <chrono>

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/ConfigFile.h"

namespace config_expansion_test {

namespace {

// Bound for the inputs that took tens of seconds before expansion became linear; generous, so a
// loaded or sanitized build still passes while a quadratic reader still fails.
constexpr double kLinearBound = 20.0;

// A row for one call of expandVariables: the text, the optional configuration it may look into,
// and the result.
struct ExpansionCase {
    const char* name;
    const char* text;
    const char* configText; // nullptr: expanded without a reader
    const char* expected;
};

class ExpansionTable : public ::testing::TestWithParam<ExpansionCase> { };

TEST_P(ExpansionTable, Expands)
{
    const ExpansionCase& c = GetParam();
    ScopedEnv set("VLXT_SET", std::string("/env"));
    ScopedEnv empty("VLXT_EMPTY", std::string(""));
    ScopedEnv unset("VLXT_UNSET", std::nullopt);
    // An environment value that contains a reference itself, used to show that inserted values are
    // scanned again.
    ScopedEnv withReference("VLXT_WITH_REF", std::string("a$VLXT_SET"));
    // Removed because the environment is asked before the configuration; the real home folder
    // would otherwise hide the HOME key of the table.
    ScopedEnv home("HOME", std::nullopt);
    if (c.configText != nullptr) {
        // The reader gets no files, only the text, so the row describes the whole configuration.
        ConfigFile reader({}, c.configText);
        EXPECT_EQ(expandVariables(c.text, &reader), c.expected);
    } else {
        EXPECT_EQ(expandVariables(c.text, nullptr), c.expected);
    }
}

// The order of lookup shown here is: a non-empty environment value, then the configuration key,
// then nothing. "$VLXT_EMPTY/lib" with the key set to "/c" thus gives "/c/lib", and "$HOME/lib"
// with neither gives "/lib". A text that is just "$" stays, while the "$" ending "ab$" is dropped.
INSTANTIATE_TEST_SUITE_P(References, ExpansionTable,
    ::testing::Values(ExpansionCase {"EnvironmentVariable", "$VLXT_SET/lib", nullptr, "/env/lib"},
        ExpansionCase {"Braces", "${VLXT_SET}x", nullptr, "/envx"},
        ExpansionCase {"UnsetGivesEmpty", "$VLXT_UNSET/lib", nullptr, "/lib"},
        ExpansionCase {"ConfigurationKeyWhenUnset", "$HOME/lib", "HOME = /h\n", "/h/lib"},
        ExpansionCase {
            "ConfigurationKeyWhenEmpty", "$VLXT_EMPTY/lib", "VLXT_EMPTY = /c\n", "/c/lib"},
        ExpansionCase {"EnvironmentBeforeConfiguration", "$VLXT_SET", "VLXT_SET = /c\n", "/env"},
        ExpansionCase {"BothAbsent", "$HOME/lib", "OTHER = 1\n", "/lib"},
        ExpansionCase {"ConfigurationValueExpandedInTurn", "$A", "A = <$B>\nB = b\n", "<b>"},
        ExpansionCase {"SameKeyTwiceIsNoCycle", "$A", "A = $B$B\nB = b\n", "bb"},
        ExpansionCase {"EnvironmentValueScannedAgain", "$VLXT_WITH_REF", nullptr, "a/env"},
        ExpansionCase {"EscapedReferenceIsLiteral", "\\$VLXT_SET", nullptr, "$VLXT_SET"},
        ExpansionCase {"UnclosedBraceStops", "$VLXT_SET ${VLXT_SET", nullptr, "/env ${VLXT_SET"},
        ExpansionCase {"LoneDollar", "$", nullptr, "$"},
        ExpansionCase {"TrailingDollar", "ab$", nullptr, "ab"},
        ExpansionCase {"OneCharacterUnchanged", "x", nullptr, "x"},
        ExpansionCase {"NameEndsAtNonNameCharacter", "$VLXT_SET.x", nullptr, "/env.x"},
        ExpansionCase {"NoReference", "plain text", nullptr, "plain text"}),
    [](const ::testing::TestParamInfo<ExpansionCase>& info) {
        return std::string(info.param.name);
    });

// A row whose expansion can never finish, together with the variable that the error has to blame.
struct CycleCase {
    const char* name;
    const char* text;
    const char* configText;
    const char* variable; // the name the message reports
};

class CycleTable : public ::testing::TestWithParam<CycleCase> { };

TEST_P(CycleTable, EndsWithAClearError)
{
    const CycleCase& c = GetParam();
    ScopedEnv loop("VLXT_LOOP", std::string("a$VLXT_LOOP"));
    // This value and the next one refer to each other, which makes a cycle of two through the
    // environment alone.
    ScopedEnv ping("VLXT_PING", std::string("x$VLXT_PONG"));
    ScopedEnv pong("VLXT_PONG", std::string("y$VLXT_PING"));
    // A and B must come from the configuration in these rows; an environment value would win over
    // the key and break the cycle.
    ScopedEnv unsetA("A", std::nullopt);
    ScopedEnv unsetB("B", std::nullopt);
    ConfigFile reader({}, c.configText);
    try {
        expandVariables(c.text, &reader);
        // Reached only when the expansion returns normally, which counts as a failure.
        FAIL() << "no error";
    } catch (const ConfigError& error) {
        // In a longer cycle the variable met first is the one reported: $A leads to B and back to
        // A, and the message names A.
        EXPECT_EQ(std::string(error.what()),
            std::string("The configuration variable '") + c.variable +
                "' refers to itself, directly or through other variables.");
    }
}

INSTANTIATE_TEST_SUITE_P(SelfReferences, CycleTable,
    ::testing::Values(CycleCase {"KeyRefersToItself", "$A", "A = x$A\n", "A"},
        CycleCase {"KeysReferToEachOther", "$A", "A = $B\nB = $A\n", "A"},
        CycleCase {"EnvironmentValueRefersToItself", "$VLXT_LOOP", "", "VLXT_LOOP"},
        CycleCase {"EnvironmentValuesReferToEachOther", "$VLXT_PING", "", "VLXT_PING"}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(Expansion, ResultsLongerThanOneMebibyteRaise)
{
    // Ten levels of ten references each would expand to 10^10 characters.
    std::string text;
    // Writes L0 to L8, each holding ten references to the next level. With ten characters in L9,
    // L8 expands to 100, L5 to 100000 and L4 to 1000000.
    for (int level = 0; level < 9; ++level) {
        text += "L" + std::to_string(level) + "=";
        for (int i = 0; i < 10; ++i) text += "$L" + std::to_string(level + 1);
        text += "\n";
    }
    text += "L9=0123456789\n";
    // The environment is asked first, so variables with these names would replace the levels built
    // above.
    for (int level = 0; level < 10; ++level) ::unsetenv(("L" + std::to_string(level)).c_str());
    ConfigFile reader({}, text);
    // 10^6 characters are allowed; the level above would have 10^7.
    EXPECT_EQ(expandVariables("$L4", &reader, "TOP").size(), std::size_t(1000000));
    try {
        // The limit is 1048576 characters. L3 is the first level above it, with 10^7, so the error
        // names L3 and not the L0 that was asked for.
        expandVariables("$L0", &reader, "TOP");
        FAIL() << "no error";
    } catch (const ConfigError& error) {
        EXPECT_STREQ(error.what(), "The configuration variable 'L3' expands to more than 1 MiB.");
    }
    // A text that grows too long by its own references names its own variable.
    const std::string tenL4 = "$L4$L4$L4$L4$L4$L4$L4$L4$L4$L4";
    try {
        // No single reference is too long here, but ten times 10^6 is, so the blame falls on the
        // owner of the text, given as the third argument.
        expandVariables(tenL4, &reader, "TOP");
        FAIL() << "no error";
    } catch (const ConfigError& error) {
        EXPECT_STREQ(error.what(), "The configuration variable 'TOP' expands to more than 1 MiB.");
    }
    // Without a variable name the reference that made it too long is named.
    ScopedEnv big("VLXT_BIG", std::string(100000, 'x'));
    std::string manyBig;
    // Eleven values of 100000 characters make 1100000, just above the limit; ten would still fit.
    for (int i = 0; i < 11; ++i) manyBig += "$VLXT_BIG";
    try {
        expandVariables(manyBig, nullptr);
        FAIL() << "no error";
    } catch (const ConfigError& error) {
        EXPECT_STREQ(
            error.what(), "The configuration variable 'VLXT_BIG' expands to more than 1 MiB.");
    }
}

TEST(Expansion, LongInputsExpandInLinearTime)
{
    // Inputs that punish a reader which looks at the remaining text again for every "$" it meets.
    struct Case {
        const char* name;
        std::string text;
        std::string configText;
    } cases[] = {
        {"Dollars", std::string(2000000, '$'), ""},
        {"EscapedDollars",
            [] {
                std::string escapes;
                for (int i = 0; i < 1000000; ++i) escapes += "\\$";
                return escapes;
            }(),
            ""},
        {"ManyReferencesToAKey",
            [] {
                std::string references;
                for (int i = 0; i < 400000; ++i) references += "$EMPTY";
                return references;
            }(),
            "EMPTY = $$$$$$$$\n"},
        {"UnclosedBraces",
            [] {
                // The only closing brace is at the very end. Searching for it anew from each "${"
                // would cost about 10^12 steps for these two million characters.
                std::string braces;
                for (int i = 0; i < 1000000; ++i) braces += "${";
                return braces + "}";
            }(),
            ""},
    };
    // Makes sure that the key from the configuration is used and not a variable of the same name.
    ScopedEnv empty("EMPTY", std::nullopt);
    for (const Case& c : cases) {
        ConfigFile reader({}, c.configText);
        // The clock starts after the reader is built, so only the expansion is measured.
        auto start = std::chrono::steady_clock::now();
        // The result does not matter, only the time; an error thrown here would fail the test too.
        expandVariables(c.text, &reader, "K");
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, kLinearBound) << c.name;
    }
}

TEST(Expansion, LongChainsOfKeysNeedNoDeepStack)
{
    // Each key refers to the next, so a reader that called itself for every reference would nest
    // 50000 calls deep.
    constexpr int kKeys = 50000;
    std::string text;
    for (int i = 0; i < kKeys; ++i)
        text += "C" + std::to_string(i) + "=$C" + std::to_string(i + 1) + "\n";
    text += "C" + std::to_string(kKeys) + "=end\n";
    ConfigFile reader({}, text);
    auto start = std::chrono::steady_clock::now();
    // The value has to travel from the last key back to C0, with the rest of the text still
    // attached.
    EXPECT_EQ(expandVariables("$C0/x", &reader, "K"), "end/x");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
        kLinearBound);
}

TEST(SplitPathList, SkipsEmptyPieces)
{
    // The entry already present shows that pieces are appended and the list is not replaced.
    std::vector<std::string> list {"kept"};
    splitPathList("a;;b;", list, false);
    EXPECT_EQ(list, (std::vector<std::string> {"kept", "a", "b"}));
    list.clear();
    splitPathList(";", list, false);
    EXPECT_TRUE(list.empty());
}

TEST(SplitPathList, ExpandsPiecesAndKeepsEmptyExpansions)
{
    ScopedEnv set("VLXT_SET", std::string("/env"));
    ScopedEnv unset("VLXT_UNSET", std::nullopt);
    std::vector<std::string> list;
    // The middle piece is not empty as written and only becomes so by expansion. It is kept, so
    // emptiness is judged before expanding.
    splitPathList("$VLXT_SET/x;$VLXT_UNSET;y", list, false);
    EXPECT_EQ(list, (std::vector<std::string> {"/env/x", "", "y"}));
}

TEST(SplitPathList, ExistingDirectoriesOnly)
{
    TempDir dir;
    dir.write("one/file", "");
    dir.write("two/file", "");
    ScopedEnv root("VLXT_ROOT", dir.path());
    std::vector<std::string> list;
    // The last argument asks for existing directories only. "missing" does not exist and
    // "one/file" is a plain file, so both are dropped, and the order of the rest is kept.
    splitPathList(
        "$VLXT_ROOT/one;$VLXT_ROOT/missing;$VLXT_ROOT/one/file;$VLXT_ROOT/two", list, true);
    EXPECT_EQ(list, (std::vector<std::string> {dir.path() + "/one", dir.path() + "/two"}));
}

} // namespace

} // namespace config_expansion_test
