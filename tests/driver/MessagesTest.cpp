// Message formatting with the location block and caret line, level filtering through the
// session, and compile errors.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"

namespace messages_test {

namespace {

std::string format(const char* prefix, const DiagnosticLocation* location, const char* fmt, ...)
{
    std::string out;
    va_list args;
    va_start(args, fmt);
    formatMessage(out, prefix, location, fmt, args);
    va_end(args);
    return out;
}

TEST(MessageFormat, LocationBlock)
{
    DiagnosticLocation fileAndLine("a.va", 12);
    DiagnosticLocation lineZero("a.va", 0);
    DiagnosticLocation nothing("", 7);
    struct Case {
        const DiagnosticLocation* location;
        const char* expected;
    } cases[] = {
        {nullptr, "Warning: msg 3\n"},
        {&fileAndLine, "Warning: msg 3\n    ['a.va',12]\n"},
        {&lineZero, "Warning: msg 3\n    ['a.va']\n"},
        {&nothing, "Warning: msg 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(format("Warning: ", c.location, "msg %d", 3), c.expected);
}

TEST(MessageFormat, CaretLine)
{
    struct Case {
        const char* source;
        uint32_t start, end;
        const char* caret;
    } cases[] = {
        {"  x = ;", 7, 7, "      ^"},
        {"abcdef", 0, 3, "^^^"},
        {"abc", 9, 12, "  ^"},
        {"\t\tx", 3, 3, "\t\t^"},
        {"abcdef", 2, 4, " ^^^"},
        {"abc", 2, 1, " "},
    };
    for (const Case& c : cases) {
        DiagnosticLocation where("f.va", 4, c.source, c.start, c.end);
        std::string expected =
            std::string("Error: bad\n    ['f.va',4]\n    ") + c.source + "\n    " + c.caret + "\n";
        EXPECT_EQ(format("Error: ", &where, "bad"), expected) << c.source;
    }
    DiagnosticLocation sourceOnly("", 0, "text", 1, 2);
    // Without a file name the source line follows the message directly.
    EXPECT_EQ(format("", &sourceOnly, "m"), "m    text\n    ^^\n");
}

TEST(MessageFormat, LongTextsAreWhole)
{
    // A missing include with a long search path, for example, must print all of it.
    std::string longText(20000, 'x');
    std::string out = format("", nullptr, "%s", longText.c_str());
    EXPECT_EQ(out, longText + "\n");
    DiagnosticLocation where("a.va", 2);
    std::string located =
        format("Error: ", &where, "File not found 'x.vams' in search path '%s'.", longText.c_str());
    EXPECT_EQ(located,
        "Error: File not found 'x.vams' in search path '" + longText + "'.\n    ['a.va',2]\n");
    // Outside text is an argument, never a format.
    EXPECT_EQ(format("", nullptr, "%s", "100%d"), "100%d\n");
}

// A source line past 512 bytes (a generated line, a line of many macro expansions) is shown as
// 512 bytes of it from 64 before the start column, "..." marking what is left out, the carets
// under the same text; a UTF-8 character is not cut.
TEST(MessageFormat, LongSourceLinesAreShownAroundTheLocation)
{
    const std::string x1000(1000, 'x');
    const std::string y600(600, 'y');
    const std::string eAcute = "\xc3\xa9";
    struct Case {
        const char* name;
        std::string source;
        uint32_t start, end;
        std::string shown;
        std::string caret;
    } cases[] = {
        {"at the limit", std::string(512, 'a'), 500, 501, std::string(512, 'a'),
            std::string(499, ' ') + "^^"},
        {"near the start", "ab" + x1000, 2, 3, "ab" + x1000.substr(0, 510) + "...", " ^^"},
        {"in the middle", x1000 + "END" + x1000, 1001, 1003,
            "..." + x1000.substr(0, 64) + "END" + x1000.substr(0, 445) + "...",
            std::string(67, ' ') + "^^^"},
        {"near the end", x1000 + "END", 1001, 1003, "..." + x1000.substr(0, 509) + "END",
            std::string(512, ' ') + "^^^"},
        {"start beyond the line", y600, 900, 905, "..." + y600.substr(0, 512),
            std::string(514, ' ') + "^"},
        {"cut within a character", std::string(135, 'z') + eAcute + y600, 201, 201,
            "..." + eAcute + y600.substr(0, 510) + "...", std::string(68, ' ') + "^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticLocation where("f.va", 4, c.source, c.start, c.end);
        EXPECT_EQ(format("Error: ", &where, "bad"),
            "Error: bad\n    ['f.va',4]\n    " + c.shown + "\n    " + c.caret + "\n");
    }
}

TEST(CompilerError, RaisedTexts)
{
    SourceLocation location;
    location.beginFile = std::make_shared<const std::string>("m.va");
    location.beginLine = 5;
    try {
        raiseCompileError(location, "bad %s", "thing");
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: bad thing\n    ['m.va',5]\n");
        VLX::CompilerError copy(error);
        EXPECT_STREQ(copy.what(), error.what());
    }
    SourceLocation noFile; // no begin file: formats as an empty file name
    try {
        raiseCompileError(noFile, "no file");
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: no file");
    }
    try {
        raiseError("Unable to open %s for write.", "/x/y");
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: Unable to open /x/y for write.\n");
    }
    try {
        raiseErrorAtName(nullptr, nullptr, "unnamed");
        FAIL();
    } catch (const VLX::CompilerError& error) {
        EXPECT_STREQ(error.what(), "Error: unnamed\n");
    }
}

std::vector<std::string>* g_messages = nullptr;
void collect(const std::string& text)
{
    g_messages->push_back(text);
}

TEST(SessionMessages, LevelFiltering)
{
    std::vector<std::string> messages;
    g_messages = &messages;
    HostCallbacks host;
    host.message = collect;
    struct Case {
        std::vector<const char*> words;
        int statusShown, warningShown; // bit i: level i shown
    } cases[] = {
        {{"vlxc"}, 0b011, 0b011},
        {{"vlxc", "-V", "0"}, 0b001, 0b011},
        {{"vlxc", "-V", "2", "-W", "2"}, 0b111, 0b111},
        {{"vlxc", "-W", "0"}, 0b011, 0b001},
    };
    for (const Case& c : cases) {
        Session session(std::make_unique<AmsConfig>(), "/nohome", &host, false, false);
        ASSERT_TRUE(session.options().parse(static_cast<int>(c.words.size()), c.words.data()));
        for (int level = 0; level <= 2; ++level) {
            messages.clear();
            session.status(level, "s%d", level);
            EXPECT_EQ(messages.size(), (c.statusShown >> level) & 1u) << level;
            if (!messages.empty()) {
                EXPECT_EQ(messages[0], "s" + std::to_string(level) + "\n");
            }
            // A warning is shown from the level of its catalogue row.
            messages.clear();
            DiagnosticLocation where("a.va", 12);
            const MessageEntry row {MessageId {}, "Test", MessageKind::Warning, level, "w"};
            session.warningText(&row, &where, "w");
            EXPECT_EQ(messages.size(), (c.warningShown >> level) & 1u) << level;
            if (!messages.empty()) {
                EXPECT_EQ(messages[0], "Warning: w\n    ['a.va',12]\n");
            }
        }
    }
    // An empty entry 0 drops every message.
    HostCallbacks silent;
    Session quiet(std::make_unique<AmsConfig>(), "/nohome", &silent, false, false);
    quiet.status(0, "dropped");
    g_messages = nullptr;
}

// A warning raised with a catalogue text is shown from its row's level: the row of the format,
// of the one text a "%s" format is handed (also a copy of it, and the warning row of a text that
// is an error too), and level 1 for a text put together from pieces, which has no row.
TEST(SessionMessages, WarningLevelComesFromTheCatalogueRow)
{
    std::vector<std::string> messages;
    g_messages = &messages;
    HostCallbacks host;
    host.message = collect;
    const std::string copied = VLX_MSG(RedefiningMacro);
    const std::string twin = VLX_MSG(InlineAssignmentsProhibitedWarning);
    ASSERT_EQ(messageEntry(MessageId::ModuleTimeVaryingConstructs).level, 2);
    ASSERT_EQ(messageEntry(MessageId::RedefiningMacro).level, 1);
    ASSERT_EQ(catalogueEntryOf(twin.c_str())->kind, MessageKind::Error);
    const std::vector<std::string> levelOne = {"Warning: Redefining macro\n",
        "Warning: Redefining macro\n", "Warning: Redefining macro\n", "Warning: " + twin + "\n",
        "Warning: pieces 7\n"};
    const std::string varying =
        "Warning: " + formatText(VLX_MSG(ModuleTimeVaryingConstructs), "m") + "\n";
    std::vector<std::string> levelTwo = levelOne;
    levelTwo.insert(levelTwo.end(), {varying, varying});
    struct Case {
        const char* level;
        std::vector<std::string> shown;
    } cases[] = {{"0", {}}, {"1", levelOne}, {"2", levelTwo}};
    for (const Case& c : cases) {
        const char* words[] = {"vlxc", "-W", c.level};
        Session session(std::make_unique<AmsConfig>(), "/nohome", &host, false, false);
        ASSERT_TRUE(session.options().parse(3, words));
        messages.clear();
        session.warning(nullptr, VLX_MSG(RedefiningMacro));
        session.warning(nullptr, "%s", VLX_MSG(RedefiningMacro));
        session.warning(nullptr, "%s", copied.c_str());
        session.warning(nullptr, "%s", twin.c_str());
        session.warning(nullptr, "pieces %d", 7);
        session.warning(nullptr, VLX_MSG(ModuleTimeVaryingConstructs), "m");
        session.warningText(&messageEntry(MessageId::ModuleTimeVaryingConstructs), nullptr,
            formatText(VLX_MSG(ModuleTimeVaryingConstructs), "m"));
        EXPECT_EQ(messages, c.shown) << "-W " << c.level;
    }
    g_messages = nullptr;
}

} // namespace

} // namespace messages_test
