// The "ams.cfg" reader: comments, end marker, continuation lines, self-references, line ends,
// dotted keys, later files overriding earlier ones, and the number getters.
#include "config/ConfigFile.h"

#include <chrono>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"

namespace config_file_test {

namespace {

// A row with the text of one file, the key to look up and the value that must be stored for it.
struct ReaderCase {
    const char* name;
    std::string fileText;
    const char* key;
    std::optional<std::string> expected; // nullopt: the key is absent
};

class ReaderTable : public ::testing::TestWithParam<ReaderCase> { };

TEST_P(ReaderTable, StoresTheExpectedValue)
{
    const ReaderCase& c = GetParam();
    TempDir dir;
    // The text goes through a real file, so the handling of line ends and of a last line without
    // one is covered as well.
    ConfigFile reader({dir.write("ams.cfg", c.fileText)}, "");
    // The answer is a pointer: null means the key is absent, while a key with an empty value gives
    // a pointer to an empty string.
    const std::string* value = reader.find(c.key);
    if (c.expected) {
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(value, nullptr) << "key " << c.key;
        EXPECT_EQ(*value, *c.expected);
    } else {
        // The message is built with its own null test, since it prints the value only when the key
        // was found after all.
        EXPECT_EQ(value, nullptr) << "key " << c.key << " holds '" << (value ? *value : "") << "'";
    }
}

// A self-reference is resolved while reading only if no blank stands before "=": "P=${P};/x" after
// "/y" stores "/y;/x", but "HDL_PATH = $HDL_PATH;/x" is stored as written. Dotted keys fold into
// the plain one in the order "._1", plain, ".1", each followed by a blank, giving "a b c "; a ".0"
// takes the place of the plain value, and other suffixes are dropped.
INSTANTIATE_TEST_SUITE_P(Syntax, ReaderTable,
    ::testing::Values(ReaderCase {"CommentAfterValue", "KEY = a # note\n", "KEY", "a"},
        ReaderCase {"CommentWithoutBlank", "KEY = a#b\n", "KEY", "a"},
        ReaderCase {"KeyAndValueTrimmed", "\t KEY \t=\t a b \t\n", "KEY", "a b"},
        ReaderCase {"FurtherDelimitersBelongToTheValue", "KEY = a=b=c\n", "KEY", "a=b=c"},
        ReaderCase {"LineWithoutDelimiterIgnored", "just words\nKEY = a\n", "KEY", "a"},
        ReaderCase {"LastLineWithoutLineEnd", "KEY = a", "KEY", "a"},
        ReaderCase {"LaterAssignmentWins", "KEY = a\nKEY = b\n", "KEY", "b"},
        ReaderCase {"KeysAreCaseSensitive", "key = a\n", "KEY", std::nullopt},
        ReaderCase {"EndMarkerEndsTheFile", "EndConfigFile\nKEY = a\n", "KEY", std::nullopt},
        ReaderCase {"EndMarkerInCommentHasNoEffect", "# EndConfigFile\nKEY = a\n", "KEY", "a"},
        ReaderCase {"EndMarkerInsideAKey", "XEndConfigFileX = 1\nKEY = a\n", "KEY", std::nullopt},
        ReaderCase {
            "EndMarkerLineIsNotStored", "XEndConfigFileX = 1\n", "XEndConfigFileX", std::nullopt},
        ReaderCase {"EndMarkerAfterContinuedValue", "KEY = a\n  EndConfigFile\nOTHER = b\n",
            "OTHER", std::nullopt},
        ReaderCase {
            "ValueBeforeEndMarkerKept", "KEY = a\n  EndConfigFile\nOTHER = b\n", "KEY", "a"},
        ReaderCase {"ContinuationUpToBlankLine", "KEY = a\nb\n\nc\n", "KEY", "a\nb"},
        ReaderCase {"ContinuationStopsAtNextKey", "KEY = a\nOTHER = c\n", "KEY", "a"},
        ReaderCase {"KeyAfterContinuationRead", "KEY = a\nb\nOTHER = c\n", "OTHER", "c"},
        ReaderCase {"ContinuationLineKeepsLeadingBlanks", "KEY = a\n  b\n", "KEY", "a\n  b"},
        ReaderCase {
            "CommentOnlyLineAddsItsBlanksOnly", "KEY = a\n   # note\nb\n", "KEY", "a   \nb"},
        ReaderCase {"ContinuationCommentCut", "KEY = a\nb # note = x\n", "KEY", "a\nb"},
        ReaderCase {
            "CarriageReturnLineEnds", "KEY = a\r\nb\r\nc\r\nOTHER = d\r\n", "KEY", "a\nb\nc"},
        ReaderCase {"CarriageReturnOnlyBeforeLineFeedDropped", "KEY = a\rb\r\n", "KEY", "a\rb"},
        ReaderCase {"SelfReferenceExtendsEarlierValue", "HDL_PATH = /y\nHDL_PATH=$HDL_PATH;/x\n",
            "HDL_PATH", "/y;/x"},
        ReaderCase {"SelfReferenceInBraces", "P = /y\nP=${P};/x\n", "P", "/y;/x"},
        ReaderCase {"SelfReferenceWithoutEarlierValue", "P=$P;/x\n", "P", ";/x"},
        ReaderCase {"BlankBeforeDelimiterKeepsReference",
            "HDL_PATH = /y\nHDL_PATH = $HDL_PATH;/x\n", "HDL_PATH", "$HDL_PATH;/x"},
        ReaderCase {"OtherReferencesStay", "P=$Q;$P\n", "P", "$Q;"},
        ReaderCase {"EscapedReferenceLosesBackslash", "KEY = \\$HOME/x\n", "KEY", "$HOME/x"},
        ReaderCase {"DoubleBackslashKeepsOne", "KEY = \\\\$HOME/x\n", "KEY", "\\$HOME/x"},
        ReaderCase {"DottedKeysFold", "X._1 = a\nX = b\nX.1 = c\n", "X", "a b c "},
        ReaderCase {"DottedZeroReplacesPlainKey", "X = b\nX.0 = z\n", "X", "z "},
        ReaderCase {"OtherSuffixGivesEmptyValue", "X.2 = d\n", "X", ""},
        ReaderCase {"OtherSuffixRemoved", "X.2 = d\n", "X.2", std::nullopt},
        ReaderCase {
            "DottedKeysHoldingTheFoldedPrefixRemoved", "X.1 = a\nYX.1 = b\n", "YX", std::nullopt}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ConfigFile, LaterFilesOverrideEarlierKeys)
{
    TempDir dir;
    std::string site = dir.write("site/ams.cfg", "A = 1\nB = site\n");
    std::string local = dir.write("local/ams.cfg", "A = 2\n");
    // The order of the list is the order of reading. A is assigned twice and the later file wins,
    // while B is kept from the first.
    ConfigFile reader({site, local}, "");
    std::string value;
    EXPECT_TRUE(reader.getString(value, "A", "none"));
    EXPECT_EQ(value, "2");
    EXPECT_TRUE(reader.getString(value, "B", "none"));
    EXPECT_EQ(value, "site");
}

TEST(ConfigFile, EndMarkerEndsOnlyItsOwnFile)
{
    TempDir dir;
    std::string first = dir.write("a/ams.cfg", "EndConfigFile\nA = 1\n");
    std::string second = dir.write("b/ams.cfg", "B = 2\n");
    ConfigFile reader({first, second}, "");
    // The marker hides the rest of the first file only; the second one is read from its beginning.
    EXPECT_EQ(reader.find("A"), nullptr);
    ASSERT_NE(reader.find("B"), nullptr);
}

TEST(ConfigFile, SelfReferenceReachesIntoEarlierFiles)
{
    TempDir dir;
    std::string site = dir.write("site/ams.cfg", "HDL_PATH = /site\n");
    std::string user = dir.write("user/ams.cfg", "HDL_PATH=$HDL_PATH;/user\n");
    // Both files share one set of values, so "$HDL_PATH" in the second finds what the first one
    // stored.
    ConfigFile reader({site, user}, "");
    ASSERT_NE(reader.find("HDL_PATH"), nullptr);
    EXPECT_EQ(*reader.find("HDL_PATH"), "/site;/user");
}

TEST(ConfigFile, ExtraTextIsReadAfterTheFiles)
{
    TempDir dir;
    // The extra text is read last and therefore overrides the same key from the file.
    ConfigFile reader({dir.write("ams.cfg", "A = file\n")}, "A = text\n");
    EXPECT_EQ(*reader.find("A"), "text");
}

TEST(ConfigFile, UnreadableFileRaisesWithItsName)
{
    TempDir dir;
    // Neither the folder nor the file exists, so opening has to fail.
    const std::string missing = dir.path() + "/missing/ams.cfg";
    try {
        ConfigFile reader({missing}, "");
        FAIL() << "no exception";
    } catch (const ConfigFile::file_not_found& error) {
        // The exception carries the path apart from the message, so a caller need not take it out
        // of the text.
        EXPECT_EQ(error.filename, missing);
        EXPECT_EQ(
            std::string(error.what()), "Unable to read the configuration file '" + missing + "'.");
    }
}

TEST(ConfigFile, SelfReferenceThatWouldRepeatForeverRaises)
{
    // The earlier value holds the reference itself (kept by the escape), so each insertion
    // would bring another one.
    TempDir dir;
    // The first line is stored as "a$K" because the escape loses its backslash. Inserting that for
    // "$K" on the second line brings in "$K" again, without end.
    std::string file = dir.write("ams.cfg", "K = a\\$K\nK=$K\n");
    EXPECT_THROW(ConfigFile({file}, ""), ConfigError);
}

TEST(ConfigFile, SelfReferenceGrowingPastOneMebibyteRaises)
{
    // Each line doubles the value: forty of them would need a terabyte.
    std::string text = "K=0123456789\n";
    // The value starts with 10 characters. After 16 doublings it has 655360, and the 17th would
    // give 1310720, above the limit of 1048576, so the error comes long before the last line.
    for (int i = 0; i < 40; ++i) text += "K=$K$K\n";
    try {
        ConfigFile({}, text);
        FAIL() << "no error";
    } catch (const ConfigError& error) {
        EXPECT_STREQ(error.what(), "The configuration variable 'K' expands to more than 1 MiB.");
    }
}

// Seconds taken by the call.
template <typename Call>
double secondsFor(Call call)
{
    // A steady clock is not affected when the system time is changed during the test.
    auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(ConfigFile, ManyDottedKeysFoldInLinearTime)
{
    // Three lines are written for each prefix, so the reader has 120000 keys to fold.
    constexpr int kPrefixes = 40000;
    std::string text;
    for (int i = 0; i < kPrefixes; ++i) {
        std::string prefix = "K" + std::to_string(i);
        text += prefix + ".0 = a" + std::to_string(i) + "\n" + prefix + ".1 = b\n" + prefix +
            ".2 = c\n";
    }
    // The optional lets the reader be built inside the timed call and still be examined
    // afterwards.
    std::optional<ConfigFile> reader;
    // Generous: the quadratic reader took 24 s; a loaded or sanitized build stays far below.
    EXPECT_LT(secondsFor([&] { reader.emplace(std::vector<std::string> {}, text); }), 20.0);
    // The three dotted keys of a prefix leave a single plain key, so the count equals the number
    // of prefixes.
    EXPECT_EQ(reader->contents().size(), std::size_t(kPrefixes));
    // The ".0" and ".1" values are joined, each with a blank after it, and the ".2" value is gone.
    EXPECT_EQ(*reader->find("K12345"), "a12345 b ");
}

TEST(ConfigFile, FoldRemovesKeysThatContainAFoldedPrefix)
{
    // "A." occurs inside "BA.0" and "X.A.y": folding A removes them; B is folded on its own.
    ConfigFile reader({}, "A.0 = a\nBA.0 = ba\nBA = plain\nB.1 = b\nX.A.y = x\nX._1 = x1\n");
    // Comparing the whole map also proves that no dotted key is left over. BA keeps "plain"
    // because its "BA.0" was removed while A was folded, before it could replace that value.
    EXPECT_EQ(reader.contents(),
        (std::map<std::string, std::string> {
            {"A", "a "}, {"B", "b "}, {"BA", "plain"}, {"X", "x1 "}}));
}

TEST(ConfigFile, LongRunsOfDollarsAndEscapesReadInLinearTime)
{
    const std::string dollars(2000000, '$');
    std::string escapes;
    for (int i = 0; i < 500000; ++i) escapes += "\\$";
    std::optional<ConfigFile> reader;
    EXPECT_LT(secondsFor([&] {
        // The first E line stores 500000 plain "$" after the escapes are resolved. The second then
        // inserts them for "$E", so the inserted text is itself one long run of dollars.
        reader.emplace(std::vector<std::string> {}, "D=" + dollars + "\nE=" + escapes + "\nE=$E\n");
    }),
        20.0);
    // Dollars that begin no self-reference are stored unchanged.
    EXPECT_EQ(*reader->find("D"), dollars);
    EXPECT_EQ(*reader->find("E"), std::string(500000, '$'));
}

TEST(ConfigFile, NumberGettersReadLikeAStream)
{
    ConfigFile reader({}, "N = 12abc\nBAD = abc\nNEG = -7\nR = 1.5e3x\nRBAD = x1\n");
    // Starts with a value that no check expects, so a getter that writes nothing is noticed.
    int number = -1;
    EXPECT_TRUE(reader.getInt(number, "N", 99));
    EXPECT_EQ(number, 12);
    // The return value tells whether the key is present, not whether it holds a number. "abc"
    // therefore answers true and gives 0, and the default 99 is not used.
    EXPECT_TRUE(reader.getInt(number, "BAD", 99));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(reader.getInt(number, "NEG", 99));
    EXPECT_EQ(number, -7);
    // Only an absent key answers false, and the default is then written to the variable.
    EXPECT_FALSE(reader.getInt(number, "ABSENT", 99));
    EXPECT_EQ(number, 99);
    double real = -1;
    EXPECT_TRUE(reader.getDouble(real, "R", 2.5));
    // The exponent belongs to the number and the "x" ends it, so "1.5e3x" reads as 1500.
    EXPECT_DOUBLE_EQ(real, 1500.0);
    EXPECT_TRUE(reader.getDouble(real, "RBAD", 2.5));
    EXPECT_DOUBLE_EQ(real, 0.0);
    EXPECT_FALSE(reader.getDouble(real, "ABSENT", 2.5));
    EXPECT_DOUBLE_EQ(real, 2.5);
}

TEST(ConfigFile, GetStringAnswersPresenceAndKeepsEmptyValues)
{
    ConfigFile reader({}, "EMPTY =\n");
    std::string value = "x";
    // An empty value counts as present: it overwrites the earlier "x" and keeps the default out.
    EXPECT_TRUE(reader.getString(value, "EMPTY", "default"));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(reader.getString(value, "ABSENT", "default"));
    EXPECT_EQ(value, "default");
}

TEST(ConfigFile, TrimRemovesTheSixWhiteSpaceCharacters)
{
    // Blank, line feed, tab, vertical tab, carriage return and form feed stand at both ends; the
    // blank between the letters has to survive.
    std::string text = " \n\t\v\r\fa b \n\t\v\r\f";
    ConfigFile::trim(text);
    EXPECT_EQ(text, "a b");
    // A text of nothing but white space has no character to stop at and must end up empty.
    text = " \t ";
    ConfigFile::trim(text);
    EXPECT_EQ(text, "");
}

} // namespace

} // namespace config_file_test
