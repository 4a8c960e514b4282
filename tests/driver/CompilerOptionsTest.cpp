// Command-line parsing: the options table, -D splitting, the -X switches and overrides, and the
// two fingerprints that enter every file hash.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "driver/ground/CompilerOptions.h"
#include "driver/ground/PathHelpers.h"

namespace compiler_options_test {

namespace {

// Feeds word lists to the parser of CompilerOptions and reads the outcome back through its
// accessors. Most tests go through parseWords, which supplies the program name, discards what the
// parser prints and returns the options together with the parser's verdict. Tests that look at
// printed text, at untouched defaults or at LibrarySearch alone build their objects directly. The
// table tests parse each row into a fresh object, so no row can see the switches of another. The
// fingerprint tests compare exact strings, so a changed default, a new field or a different field
// order makes them fail.
struct Parsed {
    CompilerOptions options;
    bool valid = false;
};

std::unique_ptr<Parsed> parseWords(std::vector<std::string> words)
{
    words.insert(words.begin(), "vlxc");
    std::vector<const char*> argv;
    // The pointers are taken only after the insertion, because inserting moves the strings and
    // would leave earlier pointers dangling. They stay good during the parse since words lives
    // until the return.
    for (const std::string& w : words) argv.push_back(w.c_str());
    auto parsed = std::make_unique<Parsed>();
    // Refused words make the parser print, which would clutter the test log. The capture has to be
    // closed before the next one starts, since gtest allows only one capture of standard output at
    // a time.
    testing::internal::CaptureStdout();
    parsed->valid = parsed->options.parse(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    return parsed;
}

// One command line with its expected verdict. A null check means that only the verdict matters;
// what labels the row in a failure message.
struct OptionCase {
    std::vector<std::string> words;
    bool valid;
    std::function<bool(const CompilerOptions&)> check;
    const char* what;
};

TEST(CompilerOptions, OptionTable)
{
    using O = const CompilerOptions&;
    // Some rows pin down limits. The value 99999999999 for -U is too large for an int and is held
    // at INT_MAX, while its negative is refused like -5. The value 4294967297 for -V is 2^32 + 1,
    // which would turn into an acceptable 1 if cut to 32 bits, so its refusal shows that the range
    // is tested on the uncut number. Letters differ in how they treat extra characters: -Bxyz
    // still counts as -B, but -distributex is refused.
    const std::vector<OptionCase> cases = {
        {{}, true, [](O o) { return o.inputFiles().empty(); }, "no words"},
        {{"a.va", "b.va"}, true,
            [](O o) {
                return o.inputFiles() == std::vector<std::string> {"a.va", "b.va"};
            },
            "inputs in order"},
        {{"-B"}, true, [](O o) { return o.allCurrentsForOutput(); }, "-B"},
        {{"-Bxyz"}, true, [](O o) { return o.allCurrentsForOutput(); }, "-B with more characters"},
        {{"-E"}, true, [](O o) { return o.preprocessOnly(); }, "-E"},
        {{"-G"}, true, [](O o) { return o.allVariablesForOutput(); }, "-G"},
        {{"-H"}, true, [](O o) { return o.hashListing(); }, "-H"},
        {{"-N"}, true, [](O o) { return o.noBanner(); }, "-N"},
        {{"-S"}, true, [](O o) { return o.simulatorMode(); }, "-S"},
        {{"-T"}, true, [](O o) { return o.tFlag(); }, "-T"},
        {{"-strict"}, true, [](O o) { return o.strict(); }, "-strict"},
        {{"-distribute"}, true, [](O o) { return o.distribute(); }, "-distribute"},
        {{"-distributex"}, false, nullptr, "other -d word"},
        {{"-noEncryptWorkDB"}, true, [](O o) { return !o.encryptWorkDatabase(); },
            "-noEncryptWorkDB"},
        {{"-no_expand"}, true, [](O o) { return o.encryptWorkDatabase(); }, "-no_expand accepted"},
        {{"-nothing"}, true, [](O o) { return o.encryptWorkDatabase(); }, "other -n ignored"},
        {{"-fast_compact"}, true, [](O o) { return o.fastCompact() && !o.floatingPointChecking(); },
            "-fast_compact"},
        {{"-f"}, true, [](O o) { return o.floatingPointChecking() && !o.fastCompact(); }, "-f"},
        {{"-fwhatever"}, true, [](O o) { return o.floatingPointChecking(); }, "other -f word"},
        {{"-createVerilogXml"}, true, [](O o) { return o.createVerilogXml(); },
            "-createVerilogXml"},
        {{"-createVerilogXml", "-cx"}, true, [](O o) { return !o.createVerilogXml(); },
            "other -c clears"},
        {{"-encrypt"}, true, [](O o) { return o.encryptSources(); }, "-encrypt"},
        {{"-encryptx"}, true, [](O o) { return !o.encryptSources(); }, "other -e ignored"},
        {{"-amswork", "w", "a.va"}, true, [](O o) { return o.inputFiles().size() == 1; },
            "-amswork skips its value"},
        {{"-amswork"}, false, nullptr, "-amswork last"},
        {{"-abc", "a.va"}, true, [](O o) { return o.inputFiles().size() == 1; },
            "other -a ignored"},
        {{"-session", "s1"}, true, [](O o) { return o.sessionName() == "s1"; }, "-session"},
        {{"-session"}, false, nullptr, "-session last"},
        {{"-sx"}, false, nullptr, "other -s word"},
        {{"-U", "0"}, true, [](O o) { return o.unrollDepth() == 0; }, "-U 0"},
        {{"-U", "-5"}, false, nullptr, "-U negative"},
        {{"-U", "99999999999"}, true, [](O o) { return o.unrollDepth() == INT_MAX; },
            "-U beyond int"},
        {{"-U", "-99999999999"}, false, nullptr, "-U below int"},
        {{"-V", "2"}, true, [](O o) { return o.statusLevel() == 2; }, "-V 2"},
        {{"-V", "3"}, false, nullptr, "-V 3"},
        {{"-V", "abc"}, true, [](O o) { return o.statusLevel() == 0; }, "-V non-numeric"},
        {{"-V", "4294967297"}, false, nullptr, "-V wraps no int"},
        {{"-W", "-1"}, false, nullptr, "-W -1"},
        {{"-W", "0"}, true, [](O o) { return o.warningLevel() == 0; }, "-W 0"},
        {{"-W"}, false, nullptr, "-W last"},
        {{"-Q"}, false, nullptr, "-Q"},
        {{"-"}, false, nullptr, "dash alone"},
        {{"-3"}, false, nullptr, "digit"},
        {{"-V", "3", "-encrypt"}, false, [](O o) { return !o.encryptSources(); }, "walk stops"},
        {{"-vx", "a.va"}, true, [](O o) { return o.inputFiles().size() == 1; },
            "other -v word then input"},
        {{"-vx"}, false, nullptr, "other -v word last"},
        {{"-libext", ".va"}, true, [](O o) { return o.librarySearch().extensions().size() == 1; },
            "-libext"},
        {{"-libext"}, false, nullptr, "-libext last"},
        {{"-lib"}, false, nullptr, "other -l word"},
        {{"-v", "/nope/x.va"}, false, nullptr, "-v missing file"},
        {{"-Xnothing", "a.va"}, true, [](O o) { return o.inputFiles().size() == 1; },
            "unknown -X ignored"},
    };
    for (const OptionCase& c : cases) {
        auto parsed = parseWords(c.words);
        EXPECT_EQ(parsed->valid, c.valid) << c.what;
        // The check also runs after a refused command line. The "walk stops" row needs this: -V 3
        // is refused, and encryptSources must still be false because the later -encrypt was not
        // reached.
        if (c.check) {
            EXPECT_TRUE(c.check(parsed->options)) << c.what;
        }
    }
}

TEST(CompilerOptions, DefaultsAndAbsolutePaths)
{
    auto parsed = parseWords({"-I", "inc/../inc2", "-P", "out.txt"});
    const CompilerOptions& o = parsed->options;
    ASSERT_TRUE(parsed->valid);
    // None of -U, -V or -W is among the words, so these are the defaults after a successful parse.
    EXPECT_EQ(o.unrollDepth(), 10000);
    EXPECT_EQ(o.statusLevel(), 1);
    EXPECT_EQ(o.warningLevel(), 1);
    EXPECT_EQ(o.reservedLevel(), 2);
    // An assertion rather than an expectation, because the next lines index element 0.
    ASSERT_EQ(o.includeDirs().size(), 1u);
    // The ".." step must be folded away, so "inc/../inc2" has to give the same path as "inc2".
    EXPECT_EQ(o.includeDirs()[0], makeAbsolutePath("inc2"));
    // Both sides of the comparison above use makeAbsolutePath, so they would still agree if it
    // returned a relative path. The leading slash is therefore tested on its own.
    EXPECT_EQ(o.includeDirs()[0][0], '/');
    // No -E was given: -P with its file name is enough to turn on preprocessing only.
    EXPECT_TRUE(o.preprocessOnly());
    EXPECT_EQ(o.preprocessOutputFile(), makeAbsolutePath("out.txt"));
}

TEST(CompilerOptions, LibrarySearchErrorsGoToStandardOutput)
{
    // The input file comes after the failing -v, so an empty input list at the end shows that
    // parsing stopped at the error.
    const char* argv[] = {"vlxc", "-v", "/nope", "a.va"};
    CompilerOptions options;
    // Captured here instead of through parseWords, which throws the printed text away.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(options.parse(4, argv));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "file '/nope' does not exist.\n");
    // Once the parser has returned, the message is on standard output only and the search object
    // no longer holds it.
    EXPECT_TRUE(options.librarySearch().errorText().empty());
    EXPECT_TRUE(options.inputFiles().empty());
}

// The definition is split at its last '=', so "x=y=z" gives the name "x=y" and the value "z".
// Without a '=', or with one only at the very start, the whole word is the name and the value is
// "1". Surrounding quotes are dropped, and blanks around name and value are trimmed only when a
// split takes place: " x " keeps its blanks. Characters attached to -D are ignored, so "-Dfoo bar"
// defines bar.
TEST(CompilerOptions, MacroDefinitionSplitting)
{
    struct Case {
        std::vector<std::string> words;
        std::string name, value;
    } cases[] = {
        {{"-D", "x"}, "x", "1"},
        {{"-D", "x=y"}, "x", "y"},
        {{"-D", "x=y=z"}, "x=y", "z"},
        {{"-D", "x="}, "x", ""},
        {{"-D", "\"a = b\""}, "a", "b"},
        {{"-D", "=abc"}, "=abc", "1"},
        {{"-D", "\""}, "", "1"},
        {{"-D", " x \t= \t y "}, "x", "y"},
        {{"-Dfoo", "bar"}, "bar", "1"},
        {{"-D", " x "}, " x ", "1"},
    };
    for (const Case& c : cases) {
        auto parsed = parseWords(c.words);
        ASSERT_TRUE(parsed->valid) << c.words.back();
        // Guards the element access below; a failed assertion here ends the whole test, not just
        // this row.
        ASSERT_EQ(parsed->options.macroDefinitions().size(), 1u) << c.words.back();
        EXPECT_EQ(parsed->options.macroDefinitions()[0].first, c.name) << c.words.back();
        EXPECT_EQ(parsed->options.macroDefinitions()[0].second, c.value) << c.words.back();
    }
    // With no word after it, -D has nothing to define and the command line is refused.
    EXPECT_FALSE(parseWords({"-D"})->valid);
}

TEST(CompilerSettings, XSwitchTable)
{
    using S = const CompilerSettings&;
    // The check must hold with the switch given and fail without it, so it has to ask for the
    // value that is not the default, such as !inlineAnalogFunctions() for -Xno-inline.
    struct Case {
        const char* word;
        std::function<bool(S)> check;
    } cases[] = {
        {"-Xno-alias", [](S s) { return s.noNodeAliasing(); }},
        {"-Xsmooth", [](S s) { return s.smooth(); }},
        {"-Xsmart-smooth", [](S s) { return s.smartSmooth(); }},
        {"-Xno-inline", [](S s) { return !s.inlineAnalogFunctions(); }},
        {"-Xno-opt", [](S s) { return !s.invarianceOptimization(); }},
        {"-Xdbg-mang", [](S s) { return s.debugMangling(); }},
        {"-Xmang-read", [](S s) { return s.mangleMode() == 1; }},
        {"-Xmang-path", [](S s) { return s.mangleMode() == 2; }},
        {"-Xdisable-ams", [](S s) { return !s.amsEnabled(); }},
        {"-Xallow-temp-in-param-init", [](S s) { return s.allowTempInParamInit(); }},
        {"-Xallow-contrib-in-global-event", [](S s) { return s.allowContribInGlobalEvent(); }},
        {"-Xallow-contrib-in-event", [](S s) { return s.allowContribInEvent(); }},
        {"-Xallow-inline-assn", [](S s) { return s.allowInlineAssignments(); }},
        {"-Xinfo", [](S s) { return s.outputModuleSummary(); }},
        {"-Xcminfo", [](S s) { return s.cmInfo(); }},
        {"-Xno-hp", [](S s) { return !s.hierarchicalSystemParams(); }},
        {"-Xsv_idtmod", [](S s) { return s.idtmodRangeReduction(); }},
        {"-XdisableFM", [](S s) { return s.disableFileMarkers(); }},
        {"-Xdbg-strobe", [](S s) { return s.debugStrobe(); }},
    };
    for (const Case& c : cases) {
        auto parsed = parseWords({c.word});
        ASSERT_TRUE(parsed->valid) << c.word;
        EXPECT_TRUE(c.check(parsed->options.settings())) << c.word;
        // Without this second look, a switch that did nothing would still pass if its check
        // already held by default.
        CompilerOptions fresh;
        EXPECT_FALSE(c.check(fresh.settings())) << c.word << " must differ from the default";
    }
    // Exact, case-sensitive matches only.
    CompilerOptions options;
    // Called directly because the parser accepts unknown -X words without complaint, as the
    // -Xnothing row of the option table shows; only the return value here reveals that the word
    // was not recognised.
    EXPECT_FALSE(options.applyXOption("-XNO-ALIAS"));
    EXPECT_FALSE(options.applyXOption("-Xno-aliasx"));
    EXPECT_FALSE(options.settings().noNodeAliasing());
    // Both switches write the same mode, 1 and then 2. The later one wins, and the two values are
    // not combined into 3.
    EXPECT_TRUE(parseWords({"-Xmang-read", "-Xmang-path"})->options.settings().mangleMode() == 2);
}

TEST(CompilerSettings, PrefixedOverrides)
{
    // The part after the colon is the key and the following word is the value. Parameters given
    // for the same key add up, so "top" ends with both w and "a=b", again split at the last '='.
    // An empty key is accepted. A repeated suffix replaces the earlier one, leaving "_v2" for amp.
    auto parsed = parseWords({"-Xparam:top", "w=1e-6", "-Xparam:top", "a=b=c", "-Xparam:", "w=1",
        "-Xctrlprm:top", "k=2", "-Xmodsfx:amp", "_v1", "-Xmodsfx:amp", "_v2"});
    ASSERT_TRUE(parsed->valid);
    // A reference into the parsed object, which must stay alive for the checks below.
    const CompilerSettings& s = parsed->options.settings();
    EXPECT_EQ(s.paramOverrides().at("top").at("w"), "1e-6");
    EXPECT_EQ(s.paramOverrides().at("top").at("a=b"), "c");
    EXPECT_EQ(s.paramOverrides().at("").at("w"), "1");
    EXPECT_EQ(s.controlParamOverrides().at("top").at("k"), "2");
    EXPECT_EQ(s.moduleSuffixes().at("amp"), "_v2");

    // Overrides are stricter than -D: a word without '=' or with an empty name is refused here,
    // where -D would take it as a name with the value "1". A missing following word is refused
    // too.
    for (std::vector<std::string> bad :
        {std::vector<std::string> {"-Xparam:top", "=3"}, {"-Xparam:top", "w"}, {"-Xparam:top", ""},
            {"-Xparam:top"}, {"-Xctrlprm:top", "novalue"}, {"-Xmodsfx:amp"}})
        EXPECT_FALSE(parseWords(bad)->valid) << bad[0];
}

TEST(CompilerSettings, FingerprintOfDefaults)
{
    CompilerSettings settings;
    // Starts non-empty to show that the fingerprint replaces the old text instead of appending to
    // it.
    std::string text = "junk";
    settings.fingerprint(text);
    ASSERT_EQ(text.size(), 28u);
    for (size_t i = 0; i < text.size(); ++i) {
        // Positions count from 1, so the loop index is shifted by one before it is compared.
        bool one = i + 1 == 7 || i + 1 == 14 || i + 1 == 23;
        EXPECT_EQ(text[i], one ? '1' : '0') << "position " << i + 1;
    }
}

TEST(CompilerOptions, FingerprintOfDefaultsAndChanges)
{
    CompilerOptions options;
    std::string text;
    options.fingerprint(text);
    // The pieces follow each other without separators: 28 characters of settings, four flags, the
    // unroll depth, the status, warning and reserved levels, and the library search. Include
    // directories and macros are empty here and add nothing.
    EXPECT_EQ(text,
        "0000001000000100000000100000"
        "0000"
        "10000"
        "1"
        "1"
        "2"
        "{\"libext\":[],\"paths\":[]}");

    // Chosen to show how values are written. The depth "-0" is read as a number and comes out as
    // "0", the repeated extension is kept twice, and the macro's name and value run together as
    // "xy". The -f switch shows up as the last of the four flags.
    auto a = parseWords(
        {"-V", "2", "-I", "/", "-D", "x=y", "-libext", ".va", "-libext", ".va", "-f", "-U", "-0"});
    std::string changed;
    a->options.fingerprint(changed);
    EXPECT_EQ(changed,
        "0000001000000100000000100000"
        "0001"
        "0"
        "2"
        "1"
        "2"
        "/"
        "{\"libext\":[\".va\",\".va\"],\"paths\":[]}"
        "xy");

    // Overrides of control parameters, parameters and suffixes do not enter the fingerprint.
    auto b = parseWords({"-Xctrlprm:m", "a=1", "-Xparam:m", "b=2", "-Xmodsfx:m", "_s"});
    std::string withOverrides;
    b->options.fingerprint(withOverrides);
    EXPECT_EQ(withOverrides, text);

    // -X switches do.
    auto c = parseWords({"-Xno-alias", "-Xdbg-lex", "-Xvarcheck", "-Xmang-path"});
    std::string switched;
    c->options.fingerprint(switched);
    // Only the settings part is compared. Against the defaults, positions 1, 3, 16 and 24 change;
    // the 2 at position 3 is the mangle mode set by -Xmang-path.
    EXPECT_EQ(switched.substr(0, 28), "1020001000000101000000110000");
}

TEST(LibrarySearch, FingerprintAndEntries)
{
    std::string text;
    LibrarySearch plain;
    plain.fingerprint(text);
    EXPECT_EQ(text, "{\"libext\":[],\"paths\":[]}");

    // Each refused call replaces the error text of the one before, so it has to be read before the
    // next call.
    EXPECT_FALSE(plain.addLibraryDirectory("/nope"));
    EXPECT_EQ(plain.errorText(), "directory '/nope' does not exist.");
    EXPECT_FALSE(plain.addLibraryFile("/"));
    EXPECT_EQ(plain.errorText(), "'/' is not a file.");
    // This source file serves as a path that exists but is not a directory, so
    // VLXC_TEST_SOURCE_DIR must point at the real test tree when the test runs.
    EXPECT_FALSE(plain.addLibraryDirectory(VLXC_TEST_SOURCE_DIR "/driver/CompilerOptionsTest.cpp"));
    EXPECT_EQ(plain.errorText(),
        "'" VLXC_TEST_SOURCE_DIR "/driver/CompilerOptionsTest.cpp' is not a directory.");
    // None of the three refused paths may leave an entry behind.
    EXPECT_TRUE(plain.entries().empty());

    LibrarySearch mixed;
    mixed.addExtension(".va");
    mixed.addExtension(".v");
    // Needs an existing /tmp. The path is stored in folded form, as the fingerprint below shows.
    ASSERT_TRUE(mixed.addLibraryDirectory("/tmp/../tmp"));
    ASSERT_TRUE(
        mixed.addLibraryFile(VLXC_TEST_SOURCE_DIR "/driver/../driver/CompilerOptionsTest.cpp"));
    mixed.fingerprint(text);
    // Extensions and paths keep the order in which they were added. The number after a path is 0
    // for a directory and 1 for a file.
    EXPECT_EQ(text,
        "{\"libext\":[\".va\",\".v\"],\"paths\":[(\"/tmp\",0),(\"" VLXC_TEST_SOURCE_DIR
        "/driver/CompilerOptionsTest.cpp\",1)]}");
}

} // namespace

} // namespace compiler_options_test
