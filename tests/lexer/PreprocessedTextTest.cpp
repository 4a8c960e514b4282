// The preprocessed text and the token stream that the parse reads from it, where a rule of the
// preprocessor could lose or misplace the author's text: comments after an include name,
// directives that drop the rest of their line, several includes on one line, macro calls that
// never close, and lines full of NUL bytes.
#include "ScannerTestSupport.h"

#include <chrono>

namespace preprocessed_text_test {

using namespace scannertest;
using namespace VLX;

namespace {

struct Located {
    int code;
    int line;
    std::string file; // the file name's last component

    bool operator==(const Located& other) const
    {
        return code == other.code && line == other.line && file == other.file;
    }
};

std::ostream& operator<<(std::ostream& out, const Located& token)
{
    return out << "{" << tokenName(token.code) << ", " << token.line << ", " << token.file << "}";
}

std::string lastComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The tokens of a parse context with the line and file of each.
std::vector<Located> locatedTokens(ParseContext& ctx)
{
    std::vector<Located> result;
    ctx.rootScanner()->open();
    for (;;) {
        SemanticValue value;
        value.pointer = nullptr;
        SourceLocation location;
        int code = ctx.nextToken(&value, &location);
        if (code == TOKEN_END) break;
        result.push_back({code, location.beginLine, lastComponent(location.beginFileName())});
    }
    ctx.rootScanner()->close();
    return result;
}

// The tokens as the parse reads them straight from the files.
std::vector<Located> tokensFromFiles(ScanSession& session, const std::string& name)
{
    return locatedTokens(session.context(name));
}

// The tokens as the parse reads them after a hash pass, from the preprocessed text that the
// hash pass kept for every file.
std::vector<Located> tokensAfterHashPass(ScanSession& session, const std::string& name)
{
    ParseContext& ctx = session.context(name, true);
    session.unit().beginHash();
    EXPECT_EQ(ctx.hashPass(false), 1);
    return locatedTokens(ctx);
}

// The text of the compile error raised while the file is preprocessed, or "" when none is.
std::string preprocessError(ScanSession& session, const std::string& name)
{
    try {
        session.preprocessed(name);
    } catch (const CompilerError& error) {
        return error.what();
    }
    return "";
}

} // namespace

// ---- A comment after an include name ---------------------------------------------------------

TEST(IncludeLineComment, EndsItsLineBeforeTheIncludedText)
{
    struct {
        const char* top;
        const char* text;
    } cases[] = {
        {"`include \"a.vams\" // std\nx\n", "// std\nmodule m;\nendmodule\nx\n"},
        {"`include \"a.vams\" // std\r\nx\r\n", "// std\r\nmodule m;\nendmodule\nx\r\n"},
        {"`include \"a.vams\"// std", "// std\nmodule m;\nendmodule\n"},
        {"`include \"a.vams\" /* c */ // std\nx\n", "// std\nmodule m;\nendmodule\nx\n"},
        // Without a comment the include line and its newline still vanish.
        {"`include \"a.vams\"\nx\n", "module m;\nendmodule\nx\n"},
        {"`include \"a.vams\" /* c */\nx\n", "module m;\nendmodule\nx\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("top.va", c.top);
        dir.write("a.vams", "module m;\nendmodule\n");
        ScanSession session(dir);
        EXPECT_EQ(session.preprocessed("top.va"), c.text) << c.top;
    }
}

TEST(IncludeLineComment, TheParseSeesEveryLineInPlace)
{
    TempDir dir;
    dir.write("top.va", "`include \"a.vams\" // std\nx\n");
    dir.write("a.vams", "module m;\nendmodule\n");
    std::vector<Located> expected = {{LXKW_MODULE, 1, "a.vams"}, {LXT_ID, 1, "a.vams"},
        {';', 1, "a.vams"}, {LXKW_ENDMODULE, 2, "a.vams"}, {LXT_ID, 2, "top.va"}};
    ScanSession session(dir);
    EXPECT_EQ(tokensFromFiles(session, "top.va"), expected);
    EXPECT_EQ(tokensAfterHashPass(session, "top.va"), expected);
}

// ---- default_transition inside a module
// ----------------------------------------------------------

TEST(DirectiveLine, DefaultTransitionWithOnlyBlanksKeepsTheNextLine)
{
    TempDir dir;
    dir.write("t.va", "module m;\n`default_transition   \n\nendmodule\n");
    std::vector<Located> expected = {{LXKW_MODULE, 1, "t.va"}, {LXT_ID, 1, "t.va"},
        {';', 1, "t.va"}, {LXKW_ENDMODULE, 4, "t.va"}};
    ScanSession session(dir);
    EXPECT_EQ(tokensFromFiles(session, "t.va"), expected);
    EXPECT_EQ(session.preprocessed("t.va"), "module m;\n\n\nendmodule\n");
    EXPECT_EQ(tokensAfterHashPass(session, "t.va"), expected);
}

TEST(DirectiveLine, DefaultTransitionDropsOnlyTheRestOfItsLine)
{
    struct {
        const char* source;
        std::vector<int> codes;
    } cases[] = {
        {"module m;\n`default_transition 1\nx\n", {LXKW_MODULE, LXT_ID, ';', LXT_ID}},
        {"module m;\n`default_transition\nx\n", {LXKW_MODULE, LXT_ID, ';', LXT_ID}},
        {"module m;\n`default_transition \t\r\nx\n", {LXKW_MODULE, LXT_ID, ';', LXT_ID}},
        {"module m;\n`default_transition 1 // c\nx y\n",
            {LXKW_MODULE, LXT_ID, ';', LXT_ID, LXT_ID}},
        {"module m;\n`default_transition  ", {LXKW_MODULE, LXT_ID, ';'}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("t.va", c.source);
        ScanSession session(dir);
        std::vector<int> codes;
        for (const Located& token : tokensFromFiles(session, "t.va")) codes.push_back(token.code);
        EXPECT_EQ(codes, c.codes) << c.source;
    }
}

// ---- Several includes on one line
// ------------------------------------------------------------------

TEST(IncludesOnOneLine, LaterLinesKeepTheirNumbers)
{
    TempDir dir;
    dir.write("top.va", "`include \"a.vams\" `include \"b.vams\"\nx\ny\n");
    dir.write("a.vams", "a\n");
    dir.write("b.vams", "b\n");
    std::vector<Located> expected = {
        {LXT_ID, 1, "a.vams"}, {LXT_ID, 1, "b.vams"}, {LXT_ID, 2, "top.va"}, {LXT_ID, 3, "top.va"}};
    ScanSession session(dir);
    EXPECT_EQ(tokensFromFiles(session, "top.va"), expected);
    EXPECT_EQ(tokensAfterHashPass(session, "top.va"), expected);
}

TEST(IncludesOnOneLine, TheSameFileTwiceOnALineIsReadTwiceInTheParse)
{
    TempDir dir;
    dir.write("top.va", "`include \"b.vams\" `include \"b.vams\" `include \"b.vams\"\n\nx\n");
    dir.write("b.vams", "b\n");
    std::vector<Located> expected = {
        {LXT_ID, 1, "b.vams"}, {LXT_ID, 1, "b.vams"}, {LXT_ID, 1, "b.vams"}, {LXT_ID, 3, "top.va"}};
    ScanSession session(dir);
    EXPECT_EQ(tokensFromFiles(session, "top.va"), expected);
    EXPECT_EQ(tokensAfterHashPass(session, "top.va"), expected);
}

TEST(IncludesOnOneLine, MessagesShowTheirOwnLine)
{
    TempDir dir;
    dir.write("top.va", "`include \"a.vams\" `include \"a.vams\"\nx $\n");
    dir.write("a.vams", "a\n");
    ScanSession session(dir);
    EXPECT_EQ(session.scanError("top.va"),
        "Error: Unrecognized char '$'.\n    ['" + makeAbsolutePath(dir.file("top.va")) +
            "',2]\n    x $\n      ^\n");
}

// ---- Macro calls that never close
// ----------------------------------------------------------------

TEST(UnterminatedMacroCall, IsAnErrorAtTheUse)
{
    struct {
        const char* title;
        const char* source;
        const char* expected; // "@" stands for the absolute name of t.va
    } cases[] = {
        {"arguments run to the end", "`define F(a) a\nx `F(1, \ny\nz\n",
            "Error: Unterminated macro call of '`F'.\n    ['@',2]\n    x `F(1, \n      ^^\n"},
        {"open parenthesis inside", "`define F(a) a\n`F((1\n",
            "Error: Unterminated macro call of '`F'.\n    ['@',2]\n    `F((1\n    ^^\n"},
        {"the outer of two calls", "`define F(a) a\n`define G(a) a\ny `F(`G(2), 3\n",
            "Error: Unterminated macro call of '`F'.\n    ['@',3]\n    y `F(`G(2), 3\n      ^^\n"},
        {"inside a definition", "`define F(a) a\n`define H `F(1\n",
            "Error: Unterminated macro call of '`F'.\n    ['@',2]\n    `define H `F(1\n            "
            "  ^^\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("t.va", c.source);
        std::string expected = c.expected;
        std::string name = makeAbsolutePath(dir.file("t.va"));
        expected.replace(expected.find('@'), 1, name);
        ScanSession session(dir);
        EXPECT_EQ(session.scanError("t.va"), expected) << c.title;
        EXPECT_EQ(preprocessError(session, "t.va"), expected) << c.title;
    }
}

TEST(UnterminatedMacroCall, InAnIncludedFileEndsWithThatFile)
{
    TempDir dir;
    dir.write("t.va", "`define F(a) a\n`include \"inc.vams\"\n)\n");
    dir.write("inc.vams", "p\n`F(1\n");
    ScanSession session(dir);
    EXPECT_EQ(session.scanError("t.va"),
        "Error: Unterminated macro call of '`F'.\n    ['inc.vams',2]\n    `F(1\n"
        "    ^^\n");
}

// ---- NUL bytes
// -----------------------------------------------------------------------------------------

TEST(NulBytes, ALongRunOnOneLineTakesLinearTime)
{
    // Each case holds 100,000 NUL bytes on one line; a scan rescanning the line at every NUL
    // byte takes more than half a minute, a linear one a fraction of a second (the bound leaves
    // room for a loaded machine and sanitizer builds).
    const std::string nuls(100000, '\0');
    struct {
        const char* title;
        std::string source;
        std::string text; // the preprocessed text
    } cases[] = {
        {"line comment", "// a" + nuls + "b\nx\n", "// a\nx\n"},
        {"block comment", "/* a" + nuls + "b */x\n", "x\n"},
        {"skipped branch", "`ifdef U\n" + nuls + "\n`endif\nx\n", "\n\n\nx\n"},
        {"timescale", "`timescale 1ns" + nuls + "\nx\n", "`timescale 1ns\nx\n"},
        {"default_transition", "module m;\n`default_transition 1" + nuls + "\nendmodule\n",
            "module m;\n\nendmodule\n"},
        {"include line comment", "`include \"a.vams\" // c" + nuls + "\nx\n", "// c\na\nx\n"},
        {"string", "\"" + nuls + "\"\n", "\"\"\n"},
        {"line marker", "# 1 \"f" + nuls + "\"\nx\n", "# 1 \"f\nx\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("t.va", c.source);
        dir.write("a.vams", "a\n");
        ScanSession session(dir);
        auto start = std::chrono::steady_clock::now();
        std::string text = session.preprocessed("t.va");
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(text, c.text) << c.title;
        EXPECT_LT(seconds, 10.0) << c.title;
    }
}

TEST(NulBytes, ALineKeepsItsTextUpToTheFirstNul)
{
    TempDir dir;
    dir.write("t.va", std::string("y /* a\0b */ $\n", 14));
    ScanSession session(dir);
    std::string expected = "Error: Unrecognized char '$'.\n    ['" +
        makeAbsolutePath(dir.file("t.va")) + "',1]\n    y /* a\n";
    EXPECT_EQ(session.scanError("t.va").substr(0, expected.size()), expected);
}

} // namespace preprocessed_text_test
