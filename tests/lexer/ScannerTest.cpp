// The scanner's tokens, keyword sets, includes, preprocessed text and messages, read through the
// parse context of a source file in a private directory.
#include "ParamNames.h"
#include "ScannerTestSupport.h"

#include "../support/RaisedError.h"

#include <sys/wait.h>
#include <unistd.h>

#include "driver/ground/Md5.h"

namespace scanner_test {

using namespace scannertest;
using namespace VLX;

namespace {

// Both the directory and the session are new for each call, so neither files nor scanner state
// carry over between cases. The file is named t.va, so with a null version the text is scanned
// under the keyword set of a .va file. Tokens come back by value and outlive the session.
std::vector<Token> scanText(
    const std::string& text, const char* version = nullptr, std::vector<std::string> options = {})
{
    // Declared before the session, so it is destroyed after it: the session never outlives the
    // directory its source file lies in.
    TempDir dir;
    dir.write("t.va", text);
    ScanSession session(dir, options);
    return session.tokens("t.va", version);
}

// The token codes alone.
std::vector<int> codes(const std::vector<Token>& tokens)
{
    // Drops the text and value of the tokens, for cases where only the classification matters. The
    // order and number of tokens still count in the comparison.
    std::vector<int> result;
    for (const Token& token : tokens) result.push_back(token.code);
    return result;
}

} // namespace

// ---- Token stream of a representative module -------------------------------------------------

TEST(ScannerTokens, RepresentativeModule)
{
    // Covers in one scan the classes that the later suites take one by one. "cos" is a keyword
    // here because a parenthesis follows it, while "V" before a parenthesis stays a name, and so
    // does "electrical", a discipline name and no reserved word.
    std::vector<Token> tokens = scanText("module m(a);\n"
                                         "  electrical a;\n"
                                         "  parameter real r = 2.5k;\n"
                                         "  analog V(a) <+ cos(r) * 1_000 + .5;\n"
                                         "endmodule\n");
    // The fields are code, matched text and value. A keyword's text takes in the blanks after it
    // ("module "), a plain name's does not, and operators have an empty value. Numbers are
    // rewritten in the value: 1_000 loses its separator, .5 gains a leading zero, and 2.5k becomes
    // the product ((2.5)*(1e3)).
    std::vector<Token> expected = {
        {LXKW_MODULE, "module ", "module"},
        {LXT_ID, "m", "m"},
        {'(', "(", ""},
        {LXT_ID, "a", "a"},
        {')', ")", ""},
        {';', ";", ""},
        {LXT_ID, "electrical", "electrical"},
        {LXT_ID, "a", "a"},
        {';', ";", ""},
        {LXKW_PARAMETER, "parameter ", "parameter"},
        {LXKW_REAL, "real ", "real"},
        {LXT_ID, "r", "r"},
        {'=', "=", ""},
        {LXN_REALNUM, "2.5k", "((2.5)*(1e3))"},
        {';', ";", ""},
        {LXKW_ANALOG, "analog ", "analog"},
        {LXT_ID, "V", "V"},
        {'(', "(", ""},
        {LXT_ID, "a", "a"},
        {')', ")", ""},
        {LXOP_CONTRIB, "<+", ""},
        {LXKW_COS, "cos", "cos"},
        {'(', "(", ""},
        {LXT_ID, "r", "r"},
        {')', ")", ""},
        {'*', "*", ""},
        {LXN_UNSIGNED_INT, "1_000", "1000"},
        {'+', "+", ""},
        {LXN_REALNUM, ".5", "0.5"},
        {';', ";", ""},
        {LXKW_ENDMODULE, "endmodule", "endmodule"},
    };
    EXPECT_EQ(tokens, expected);
}

// ---- Comments, strings, numbers and operators -------------------------------------------------

struct LexCase {
    // Serves three times: as the printed form of the parameter, as the failure message and,
    // through testNameOf, as part of the test's name. Two rows therefore need titles that still
    // differ once turned into names.
    const char* title;
    const char* source;
    std::vector<Token> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LexCase. Without it the parameter would be printed as raw bytes, pointers included.
void PrintTo(const LexCase& c, std::ostream* out)
{
    lexertest::printReadable(c.title, out);
}

class ScannerLexical : public ::testing::TestWithParam<LexCase> { };

TEST_P(ScannerLexical, Tokens)
{
    const LexCase& c = GetParam();
    // No version is passed, so the rows are read with the keyword set a .va file starts with.
    EXPECT_EQ(scanText(c.source), c.expected) << c.title;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannerLexical,
    ::testing::Values(LexCase {"line comment is skipped", "a // b c\nd",
                          {{LXT_ID, "a", "a"}, {LXT_ID, "d", "d"}}},
        LexCase {"block comment over lines", "a /* b\n c */ d",
            {{LXT_ID, "a", "a"}, {LXT_ID, "d", "d"}}},
        LexCase {"block comments do not nest", "a /* /* b */ c */",
            {{LXT_ID, "a", "a"}, {LXT_ID, "c", "c"}, {'*', "*", ""}, {'/', "/", ""}}},
        LexCase {"string keeps escapes and quotes", "\"a\\\"b\\\\\"",
            {{LXT_STRING, "\"", "\"a\\\"b\\\\\""}}},
        LexCase {
            "string continued by a backslash", "\"ab\\\ncd\"", {{LXT_STRING, "\"", "\"abcd\""}}},
        LexCase {"string holds a comment opener", "\"a/*b\"", {{LXT_STRING, "\"", "\"a/*b\""}}},
        LexCase {"string keeps blanks, tabs and other bytes", "\"a  b\t#c;d \" x",
            {{LXT_STRING, "\"", "\"a  b\t#c;d \""}, {LXT_ID, "x", "x"}}},
        LexCase {"string continued onto a line starting with a hash", "\"ab\\\n#1 c\"",
            {{LXT_STRING, "\"", "\"ab#1 c\""}}},
        LexCase {"integer with separators", "1_000", {{LXN_UNSIGNED_INT, "1_000", "1000"}}},
        LexCase {"integer then point", "5.", {{LXN_UNSIGNED_INT, "5", "5"}, {'.', ".", ""}}},
        LexCase {"reals", "1e3 1_000.25 .5e-2",
            {{LXN_REALNUM, "1e3", "1e3"}, {LXN_REALNUM, "1_000.25", "1000.25"},
                {LXN_REALNUM, ".5e-2", "0.5e-2"}}},
        LexCase {"scale factors", "3M 1.5u 2f",
            {{LXN_REALNUM, "3M", "((3)*(1e6))"}, {LXN_REALNUM, "1.5u", "((1.5)*(1e-6))"},
                {LXN_REALNUM, "2f", "((2)*(1e-15))"}}},
        LexCase {"sized based literal", "8'hFF",
            {{LXN_UNSIGNED_INT, "8", "8"}, {LXN_LOGIC, "'hFF", ""}}},
        LexCase {"based literal with blank", "'b 1x0", {{LXN_LOGIC, "'b 1x0", ""}}},
        LexCase {"two-character operators", "<= >= == != && || << >> -> <+",
            {{LXOP_LESSEQ, "<=", ""}, {LXOP_GRTREQ, ">=", ""}, {LXOP_EQ, "==", ""},
                {LXOP_NOTEQ, "!=", ""}, {LXOP_LOGICAL_AND, "&&", ""}, {LXOP_LOGICAL_OR, "||", ""},
                {LXOP_SHIFT_LEFT, "<<", ""}, {LXOP_SHIFT_RIGHT, ">>", ""},
                {LXOP_EVENT_TRIG, "->", ""}, {LXOP_CONTRIB, "<+", ""}}},
        LexCase {"negations and attributes", "~| ~& ~^ ^~ (* *) (*)",
            {{LXOP_NOR, "~|", ""}, {LXOP_NAND, "~&", ""}, {LXOP_NXOR, "~^", ""},
                {LXOP_NXOR, "^~", ""}, {LXOP_ATT_LEFT, "(*", ""}, {LXOP_ATT_RIGHT, "*)", ""},
                {LXOP_EVENT_ALL, "(*)", ""}}},
        LexCase {"part selects and paths", "+ : -: => *> &&& .. ...",
            {{LXOP_PLUS_COLON, "+ :", ""}, {LXOP_MINUS_COLON, "-:", ""}, {LXOP_EQGRTR, "=>", ""},
                {LXOP_AST_GRTR, "*>", ""}, {LXOP_TRIPLE_AND, "&&&", ""},
                {LXOP_PARENT_SEARCH, "..", ""}, {LXOP_PROBE_SEARCH, "...", ""}}},
        LexCase {"escaped identifier", "\\bus+index x",
            {{LXT_ID, "\\bus+index", "bus+index"}, {LXT_ID, "x", "x"}}},
        LexCase {"system names", "$temperature $limit $table_model",
            {{LXT_SYSID, "$temperature", "$temperature"}, {LXT_SYSID_LIMIT, "$limit", "$limit"},
                {LXT_SYSID_TABLE_MODEL, "$table_model", "$table_model"}}},
        LexCase {"keyword wins over the call rule", "always (",
            {{LXKW_ALWAYS, "always ", "always"}, {'(', "(", ""}}},
        LexCase {"name before parenthesis", "foo (", {{LXT_ID, "foo ", "foo"}, {'(', "(", ""}}},
        LexCase {"end word absorbs semicolons", "endmodule ; ;",
            {{LXKW_ENDMODULE, "endmodule ; ;", "endmodule ; ;"}}},
        LexCase {"endtask keeps its semicolon", "endtask;",
            {{LXKW_ENDTASK, "endtask", "endtask"}, {';', ";", ""}}},
        LexCase {"last line without line end", "a\nb", {{LXT_ID, "a", "a"}, {LXT_ID, "b", "b"}}},
        LexCase {"CRLF line ends", "a\r\nb\r\n", {{LXT_ID, "a", "a"}, {LXT_ID, "b", "b"}}},
        LexCase {"library statement", "library lib1 /a/b/*.v;",
            {{LXKW_LIBRARY, "library ", "library"}, {LXT_ID, "lib1", "lib1"}, {'/', "/", ""},
                {LXT_ID, "a", "a"}, {'/', "/", ""}, {LXT_ID, "b", "b"}, {'/', "/", ""},
                {'*', "*", ""}, {'.', ".", ""}, {LXT_ID, "v", "v"}, {';', ";", ""}}}),
    [](const ::testing::TestParamInfo<LexCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised name and
        // refuses duplicates, so the free-form title goes through testNameOf first.
        return lexertest::testNameOf(info.param.title);
    });

// ---- Keyword sets --------------------------------------------------------------------------

struct KeywordCase {
    const char* source;
    // Must not be null in this suite: the printer, the failure message and the name generator all
    // append it to a string. ErrorCase, by contrast, allows null.
    const char* version; // begin_keywords version in force
    std::vector<int> expected;
};

// The source alone would not identify a case, because one source such as "generate uwire" appears
// under several versions with different expectations.
void PrintTo(const KeywordCase& c, std::ostream* out)
{
    lexertest::printReadable(std::string(c.source) + " under " + c.version, out);
}

class ScannerKeywords : public ::testing::TestWithParam<KeywordCase> { };

TEST_P(ScannerKeywords, Codes)
{
    const KeywordCase& c = GetParam();
    EXPECT_EQ(codes(scanText(c.source, c.version)), c.expected)
        << c.source << " under " << c.version;
}

// Rows with the same source under two versions show what the version decides. For math functions
// the context decides too: under VAMS-2.3 "cos" is a keyword before a parenthesis with blanks or a
// tab between, but a plain name alone or when a line end comes first. "connect" becomes a keyword
// only after connectrules. Inside a module `default_transition disappears together with the rest
// of its line, so the 1 yields no token; after macromodule it is still a token.
INSTANTIATE_TEST_SUITE_P(Cases, ScannerKeywords,
    ::testing::Values(KeywordCase {"logic assert", "VAMS-2.3", {LXT_ID, LXT_ID}},
        KeywordCase {"logic assert", "1800-2005", {LXKW_LOGIC, LXKW_ASSERT}},
        KeywordCase {"sync_accept_on sync_reject_on", "1800-2005",
            {LXKW_SYNC_ACCEPT_ON, LXKW_SYNC_REJECT_ON}},
        KeywordCase {"sync_accept_on sync_reject_on", "VAMS-2.3", {LXT_ID, LXT_ID}},
        KeywordCase {"wreal", "VAMS-2.3", {LXKW_WREAL}},
        KeywordCase {"dynamicparam", "VAMS-2.3", {LXKW_PARAMETER}},
        KeywordCase {"===", "VAMS-2.3", {LXOP_LIT_EQ}},
        KeywordCase {"posedge", "1364-1995", {LXKW_POSEDGE}},
        KeywordCase {"cos(x)", "VA-1.0", {LXKW_COS, '(', LXT_ID, ')'}},
        KeywordCase {"cos\t(", "VAMS-2.3", {LXKW_COS, '('}},
        KeywordCase {"cos (", "1364-2005", {LXT_ID, '('}},
        KeywordCase {"cos\n(", "VAMS-2.3", {LXT_ID, '('}},
        KeywordCase {"cos", "VAMS-2.3", {LXT_ID}},
        KeywordCase {"$cos(", "1364-2005", {LXKW_COS, '('}},
        KeywordCase {"$cos(", "1364-2001", {LXT_ID, '('}},
        KeywordCase {"$cos", "VA-1.0", {LXT_SYSID}},
        KeywordCase {"log10( $log10(", "VAMS-2.3", {LXKW_LOG, '(', LXKW_LOG, '('}},
        KeywordCase {"initial", "VA-1.0", {LXKW_A_INITIAL}},
        KeywordCase {"initial", "1364-2001", {LXKW_INITIAL}},
        KeywordCase {"connect", "VAMS-2.3", {LXT_ID}},
        KeywordCase {"connectrules connect endconnectrules", "VAMS-2.3",
            {LXKW_CONNECTRULES, LXKW_CONNECT, LXKW_ENDCONNECTRULES}},
        KeywordCase {"abstol units access domain discrete", "VAMS-2.3",
            {LXT_ID, LXT_ID, LXT_ID, LXT_ID, LXT_ID}},
        KeywordCase {"generate uwire", "1364-1995", {LXT_ID, LXT_ID}},
        KeywordCase {"generate uwire", "1364-2005", {LXKW_GENERATE, LXKW_UWIRE}},
        KeywordCase {"analog ddt(", "1364-2005", {LXT_ID, LXT_ID, '('}},
        KeywordCase {
            "`begin_keywords `end_keywords", "VA-1.0", {LXKW_BEGIN_KEYWORD, LXKW_END_KEYWORD}},
        KeywordCase {"`default_transition", "VAMS-2.3", {LXKW_DEFAULT_TRANSITION}},
        KeywordCase {"`default_transition", "1364-2005", {LXT_ID}},
        KeywordCase {"module m; `default_transition 1\n x endmodule", "VAMS-2.3",
            {LXKW_MODULE, LXT_ID, ';', LXT_ID, LXKW_ENDMODULE}},
        KeywordCase {"macromodule m; `default_transition", "VAMS-2.3",
            {LXKW_MACROMODULE, LXT_ID, ';', LXKW_DEFAULT_TRANSITION}}),
    [](const ::testing::TestParamInfo<KeywordCase>& info) {
        // Sources repeat under several versions and differ only in blanks: the position keeps
        // the names apart.
        return lexertest::testNameOf(
                   std::string(info.param.source) + " under " + info.param.version) +
            "_" + std::to_string(info.index);
    });

// Scans one list twice: under 1800-2005 the words must give their own keyword codes, under
// VAMS-2.3 the same words must all be plain names. A word added to the wrong set fails one half or
// the other.
TEST(ScannerKeywords, SystemVerilogWordsAreKeywordsOnlyUnder1800)
{
    // The 107 words reserved by 1800-2005 alone; each yields the keyword token of its name.
    const std::vector<std::string> words = {"assert", "accept_on", "alias", "always_comb",
        "always_ff", "always_latch", "assume", "before", "bind", "bins", "binsof", "bit", "break",
        "byte", "chandle", "checker", "class", "clocking", "const", "constraint", "context",
        "continue", "cover", "covergroup", "coverpoint", "dist", "do", "endclocking", "endprogram",
        "endproperty", "endsequence", "enum", "expect", "export", "extends", "extern", "final",
        "first_match", "foreach", "forkjoin", "iff", "ignore_bins", "illegal_bins", "implies",
        "import", "inside", "int", "interface", "intersect", "join_any", "join_none", "let",
        "local", "logic", "longint", "matches", "modport", "new", "nexttime", "null", "package",
        "packed", "priority", "program", "property", "pure", "rand", "randc", "randcase",
        "randsequence", "ref", "reject_on", "restrict", "return", "s_always", "s_eventually",
        "s_nexttime", "s_until", "s_until_with", "sequence", "shortint", "shortreal", "solve",
        "static", "strong", "struct", "super", "sync_accept_on", "sync_reject_on", "tagged", "this",
        "throughout", "timeprecision", "timeunit", "type", "typedef", "union", "unique", "unique0",
        "var", "virtual", "void", "wait_order", "weak", "wildcard", "with", "within"};
    // Guards the list itself. Both comparisons below are built from it, so a word dropped by
    // accident would otherwise go unnoticed.
    ASSERT_EQ(words.size(), 107u);
    std::string source;
    std::vector<int> keywords;
    for (const std::string& word : words) {
        // One word to a line keeps the words apart and lets none of them stand before a
        // parenthesis, which could change how it is classified.
        source += word + "\n";
        std::string name = "LXKW_";
        // The cast to unsigned char is required because toupper has undefined behaviour for
        // negative values other than EOF, and plain char may be signed.
        for (char c : word) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The expected code is looked up by name instead of being listed, so s_until_with asks for
        // LXKW_S_UNTIL_WITH. The token's name therefore has to be the upper-case spelling of the
        // word.
        keywords.push_back(tokenCode(name.c_str()));
    }
    EXPECT_EQ(codes(scanText(source, "1800-2005")), keywords);
    EXPECT_EQ(codes(scanText(source, "VAMS-2.3")), std::vector<int>(words.size(), LXT_ID));
}

// Checks the set directly on the context, with no scanning. A .va file starts with the Verilog-AMS
// set, and the version given to beginKeywords then replaces it, whether the version comes with its
// quotation marks or without.
TEST(ScannerKeywords, KeywordSetFollowsVersionAndFileKind)
{
    TempDir dir;
    dir.write("a.va", "");
    dir.write("b.v", "");
    ScanSession session(dir);
    ParseContext& va = session.context("a.va");
    EXPECT_EQ(va.keywordSet(), KeywordsVAMS23);
    struct {
        const char* version;
        int set;
        // The expected return value of beginKeywords, which is true for a version it does not
        // know. Such a version still selects a set: "1364-2009" ends up with 16, the same as
        // VAMS-2.3.
        bool unsupported;
    } cases[] = {{"\"1364-1995\"", 2, false}, {"1364-2001", 4, false}, {"1364-2005", 8, false},
        {"VAMS-2.3", 16, false}, {"1800-2005", 32, false}, {"VA-1.0", 1, false},
        {"\"1364-2009\"", 16, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(va.beginKeywords(c.version), c.unsupported) << c.version;
        EXPECT_EQ(va.keywordSet(), c.set) << c.version;
    }
    // endKeywords has to undo the 1364-2001 section just begun. The set is then the one the
    // context reported before the first beginKeywords call.
    va.beginKeywords("1364-2001");
    va.endKeywords();
    EXPECT_EQ(va.keywordSet(), KeywordsVAMS23);
    // A Verilog file takes 1364-2005 from the default compatibility option.
    EXPECT_EQ(session.context("b.v").keywordSet(), Keywords1364_2005);
}

// With -Xdisable-ams the set is pinned: the file starts as Verilog-A, and a later beginKeywords
// for another version does not move it.
TEST(ScannerKeywords, AmsDisabledIsVerilogA)
{
    TempDir dir;
    dir.write("a.va", "");
    ScanSession session(dir, {"-Xdisable-ams"});
    ParseContext& ctx = session.context("a.va");
    EXPECT_EQ(ctx.keywordSet(), KeywordsVA10);
    ctx.beginKeywords("1364-2001");
    EXPECT_EQ(ctx.keywordSet(), KeywordsVA10);
}

// A "(" right after a keyword (blanks between allowed) makes the keyword win over a call of
// that name; the "(" is the next token, and the keyword's columns end before it.
TEST(ScannerKeywords, ParenthesisAfterAKeywordIsTheNextToken)
{
    // A token together with its columns, which count from 1 and include both ends. In "analog  (x"
    // the keyword takes its two blanks along and covers columns 1 to 8, so the parenthesis stands
    // at 9 and x at 10.
    struct Placed {
        int code;
        std::string text;
        int beginColumn;
        int endColumn;
        // Needed by the vector comparison at the end of the test, which compares element by
        // element.
        bool operator==(const Placed& o) const
        {
            return code == o.code && text == o.text && beginColumn == o.beginColumn &&
                endColumn == o.endColumn;
        }
    };
    struct {
        const char* source;
        std::vector<Placed> expected;
    } cases[] = {
        {"begin(x", {{LXKW_BEGIN, "begin", 1, 5}, {'(', "(", 6, 6}, {LXT_ID, "x", 7, 7}}},
        {"analog  (x", {{LXKW_ANALOG, "analog  ", 1, 8}, {'(', "(", 9, 9}, {LXT_ID, "x", 10, 10}}},
        {"end ;(", {{LXKW_END, "end ;", 1, 5}, {'(', "(", 6, 6}}},
        {"if (a) ;", {{LXKW_IF, "if ", 1, 3}, {'(', "(", 4, 4}, {LXT_ID, "a", 5, 5},
                         {')', ")", 6, 6}, {';', ";", 8, 8}}},
        {"above (x)", {{LXKW_ABOVE, "above ", 1, 6}, {'(', "(", 7, 7}, {LXT_ID, "x", 8, 8},
                          {')', ")", 9, 9}}},
        // A longer name is no keyword, with or without its "(".
        {"begins(", {{LXT_ID, "begins", 1, 6}, {'(', "(", 7, 7}}},
        {"begin begin", {{LXKW_BEGIN, "begin ", 1, 6}, {LXKW_BEGIN, "begin", 7, 11}}},
    };
    // The tokens are pulled from the context directly, since the columns are delivered through the
    // location argument and are not part of Token. Driving it by hand means the root scanner must
    // be opened before the first token and closed after the last.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("t.va", c.source);
        ScanSession session(dir);
        ParseContext& ctx = session.context("t.va");
        ctx.rootScanner()->open();
        std::vector<Placed> tokens;
        for (;;) {
            VLX::SemanticValue value;
            // The semantic value is cleared before every call, so a token that sets none does not
            // leave an indeterminate pointer behind.
            value.pointer = nullptr;
            SourceLocation location;
            int code = ctx.nextToken(&value, &location);
            if (code == VLX::TOKEN_END) break;
            // The text is fetched straight after its token, before the next call moves the scan
            // on. It is the text with absorbed blanks and semicolons, as in "end ;", whose columns
            // 1 to 5 include both.
            tokens.push_back({code, ctx.currentScanner()->deliveredText(), location.beginColumn,
                location.endColumn});
        }
        ctx.rootScanner()->close();
        // Compared through EXPECT_TRUE because Placed has no printer; on failure the source string
        // identifies the case.
        EXPECT_TRUE(tokens == c.expected) << c.source;
    }
}

// ---- Includes ----------------------------------------------------------------------------

TEST(ScannerIncludes, TokensContinueAfterTheIncludedFile)
{
    // Two levels of include. The inner name "s.va" exists only under sub, so it is found only if
    // the search starts from the directory of r.va. The text of r.va ends without a line end, and
    // r2 must still not run together with the q that follows in top.va.
    TempDir dir;
    dir.write("top.va", "p\n`include \"sub/r.va\"\nq\n");
    dir.write("sub/r.va", "r1\n`include \"s.va\"\nr2");
    dir.write("sub/s.va", "s\n");
    ScanSession session(dir);
    // Started elsewhere: relative names are found from the including file's directory.
    fs::current_path(dir.path() / "home");
    std::vector<Token> expected = {{LXT_ID, "p", "p"}, {LXT_ID, "r1", "r1"}, {LXT_ID, "s", "s"},
        {LXT_ID, "r2", "r2"}, {LXT_ID, "q", "q"}};
    // Scanned from the home directory, which holds none of the sources. The next check makes sure
    // that following the includes leaves the working directory where it was.
    EXPECT_EQ(session.tokens("top.va"), expected);
    EXPECT_EQ(fs::current_path(), dir.path() / "home");
}

TEST(ScannerIncludes, IncludeOnLastLineWithoutLineEnd)
{
    TempDir dir;
    // The directive ends at the end of the file with no line end. The included file must still be
    // entered, which gives the two names p and r.
    dir.write("top.va", "p\n`include \"r.va\"");
    dir.write("r.va", "r\n");
    ScanSession session(dir);
    EXPECT_EQ(codes(session.tokens("top.va")), (std::vector<int> {LXT_ID, LXT_ID}));
}

// ---- Saved source lines ------------------------------------------------------------------

// The lines a scan keeps for messages, read before the scanner closes.
std::vector<std::string> savedLines(ParseContext& ctx)
{
    // Works in three steps whose order matters: scan to the end so that the lines have been seen,
    // copy them out, and only then close the scanner.
    Scanner* scanner = ctx.rootScanner();
    scanner->open();
    for (;;) {
        SemanticValue value;
        value.pointer = nullptr;
        SourceLocation location;
        if (ctx.nextToken(&value, &location) == TOKEN_END) break;
    }
    std::vector<std::string> lines;
    // Line numbers start at 1, and the first null answer marks the end. Each line is copied into a
    // string of its own, so the result does not depend on the scanner's storage after it closes.
    for (int n = 1; scanner->sourceLine(n) != nullptr; ++n) lines.push_back(scanner->sourceLine(n));
    scanner->close();
    return lines;
}

TEST(ScannerLines, SavedLinesKeepTheirText)
{
    struct LineCase {
        const char* title;
        // A std::string and not a C string, because one case holds a NUL byte. That case passes
        // the length 9 explicitly; without it the constructor would stop at the NUL and lose the
        // rest of the source.
        std::string source;
        std::vector<std::string> lines;
    };
    // A line's own end is dropped, be it LF or CRLF, unless the line is otherwise empty. A string
    // continued over a backslash is kept as the two lines it was written on, although its token
    // joins them, and comments stay in the saved text although they give no tokens.
    const LineCase cases[] = {
        {"plain lines", "a\nbb c\n", {"a", "bb c"}},
        // An empty line keeps its line end, a line with text loses it.
        {"empty lines", "\n\na\n\nb\n", {"\n", "\n", "a", "\n", "b"}},
        {"CRLF line ends", "a\r\n\r\nb c\r\n", {"a", "\r\n", "b c"}},
        {"last line without a line end", "a\nb", {"a", "b"}},
        {"NUL byte ends the text kept", std::string("// a\0b\nc\n", 9), {"// a", "c"}},
        {"continued string", "s = \"a\\\nb\";\nx\n", {"s = \"a\\", "b\";", "x"}},
        {"comments and blanks", "  // c\n\t/* d */ e\n", {"  // c", "\t/* d */ e"}},
    };
    for (const LineCase& c : cases) {
        TempDir dir;
        dir.write("t.va", c.source);
        ScanSession session(dir);
        EXPECT_EQ(savedLines(session.context("t.va")), c.lines) << c.title;
    }
}

TEST(ScannerLines, LinesAcrossReadsOfTheInput)
{
    // The input is read in pieces of some KiB: lines that straddle a read keep their whole
    // text (the source spans several reads).
    std::string source;
    std::vector<std::string> expected;
    // Line lengths cycle through 0 to 96 fill characters, so line ends fall at ever different
    // offsets within the pieces read. With the one long line the source comes to about half a
    // megabyte.
    for (int n = 0; n < 6000; ++n) {
        std::string line =
            "x" + std::to_string(n) + " = " + std::string(static_cast<size_t>(n % 97), 'y');
        // One line longer than several reads.
        if (n == 3000) line = "// " + std::string(200000, 'z');
        if (n % 5 == 0) line += "\r";
        source += line + "\n";
        // The expected line leaves the carriage return out, as it belongs to the line end. No line
        // here is empty, so the rule that an empty line keeps its end does not come into play.
        expected.push_back(n % 5 == 0 ? line.substr(0, line.size() - 1) : line);
    }
    TempDir dir;
    dir.write("t.va", source);
    ScanSession session(dir);
    EXPECT_EQ(savedLines(session.context("t.va")), expected);
}

// ---- Preprocessed text -------------------------------------------------------------------

TEST(ScannerEcho, PreprocessedText)
{
    // Pairs a source with the text written out for it. An include is replaced by the file's
    // content. A block comment is dropped but its line end stays, so later lines keep their
    // numbers, while a line comment is passed through. A backslash at the line end joins the
    // lines: "a\" and "b" give "ab".
    struct {
        const char* source;
        const char* text;
    } cases[] = {
        {"p\n`include \"r.va\"\nq\n", "p\nr\nq\n"},
        {"a  /* x\ny */ b // c\n", "a  \n b // c\n"},
        {"s = \"x y\";\r\n", "s = \"x y\";\r\n"},
        {"`timescale 1ns/1ps\nx\n", "`timescale 1ns/1ps\nx\n"},
        {"a\\\nb\n", "ab\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("top.va", c.source);
        // Written for all the cases, though only the first one includes it.
        dir.write("r.va", "r\n");
        ScanSession session(dir);
        EXPECT_EQ(session.preprocessed("top.va"), c.text) << c.source;
    }
}

// Here the included text is not merged, as it is in the written output: the root buffer keeps the
// directive itself, and the content of r.va goes into a child buffer of its own.
TEST(ScannerEcho, EchoBufferKeepsLinesForTheParse)
{
    TempDir dir;
    dir.write("top.va", "p\n`include \"r.va\"\nq\n");
    dir.write("r.va", "r\n");
    ScanSession session(dir);
    ParseContext& ctx = session.context("top.va", true);
    // The hash is begun before the pass that feeds it; hashPass then fills the text buffers that
    // the later parse reads.
    session.unit().beginHash();
    ASSERT_EQ(ctx.hashPass(false), 1);
    TextBufferNode* root = ctx.sourceFile().textBuffer();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), "p\n`include \"r.va\" \nq\n");
    ASSERT_EQ(root->childCount(), 1u);
    SourceLocation where;
    where.beginFile = std::make_shared<const std::string>(ctx.sourceFileName());
    where.beginLine = 2;
    TextBufferNode* child = TextBufferNode::findOrCreateChild(root, where, "r.va", false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name(), ctx.sourceFileName() + ":2(r.va)");
    EXPECT_EQ(child->text(), "r\n");
    // The parse reads the buffers and sees the same tokens.
    EXPECT_EQ(codes(ScanSession::drain(ctx)), (std::vector<int> {LXT_ID, LXT_ID, LXT_ID}));
}

// The hash pass digests exactly the text it keeps for a file without includes, however the
// echoed pieces are cut: one-byte pieces by the thousand, pieces longer than a gathered block,
// and blanks, names and line ends between them. The kept text is also the -E text.
TEST(ScannerEcho, HashCoversTheKeptTextWhateverThePieces)
{
    // The sources are built from extremes: a comment of 40,000 characters, 24,000 single-character
    // tokens in a row, and a string literal of 20,000. The last case of the list ends without a
    // line end and mixes CRLF, tabs and brackets.
    std::string longComment = "// " + std::string(40000, 'c') + "\n";
    std::string shortPieces;
    for (int i = 0; i < 12000; ++i) shortPieces += "a+";
    shortPieces += "\n";
    std::string longLiteral = "x = \"" + std::string(20000, 's') + "\";\n";
    const std::string cases[] = {
        "p\nq\n",
        longComment + "r\n",
        shortPieces,
        "a " + longLiteral + shortPieces + longComment + "b\n",
        "m\r\n  n\t;\r\n(k) [j]",
    };
    for (const std::string& source : cases) {
        TempDir dir;
        dir.write("top.va", source);
        ScanSession session(dir);
        ParseContext& ctx = session.context("top.va", true);
        session.unit().beginHash();
        ASSERT_EQ(ctx.hashPass(false), 1);
        // The buffer's text is compared with the preprocessed output first, so a mismatch in the
        // digest below can only come from the digesting and not from the text.
        std::string kept = ctx.sourceFile().textBuffer()->text();
        EXPECT_EQ(kept, session.preprocessed("top.va")) << source.substr(0, 40);
        // Rebuilds the digest's input independently: the options fingerprint first, then the kept
        // text. No path goes in at this level, unlike the hash printed by the compiler and checked
        // in ScannerHash.
        std::string digested;
        session.session().options().fingerprint(digested);
        digested += kept;
        Md5Context md5;
        md5Init(&md5);
        md5Update(&md5, digested.data(), static_cast<uint32_t>(digested.size()));
        // An MD5 digest has 16 bytes, which makes 32 hex digits, and one more byte holds the
        // terminating NUL.
        char hex[33];
        md5FinalHex(&md5, hex);
        EXPECT_EQ(session.unit().finishHash(), std::string(hex)) << source.substr(0, 40);
    }
}

// The hash pass hands the names of modules and functions to its collector of function names,
// while it echoes every other name, and every number, where the scan stands.
TEST(ScannerEcho, HashPassCollectsFunctionNamesAmongNamesEchoedInPlace)
{
    TempDir dir;
    // One analog function, exp, and one digital function, count, each declared and called within
    // the module. The name exp is also that of a standard math function, so it must be recognised
    // as the user's own. The other names include inputs and locals of the functions, which are
    // easily mistaken for function names.
    dir.write("top.va",
        "module m(a);\ninout a;\nreal x, y;\n"
        "analog function real exp;\ninput z;\nreal z;\nbegin\nexp = z * 2;\nend\nendfunction\n"
        "function integer count;\ninput k;\ninteger k;\ncount = k + 1;\nendfunction\n"
        "analog begin\nx = exp(y) + 2.5e3 * count(3);\nend\nendmodule\n");
    ScanSession session(dir);
    ParseContext& ctx = session.context("top.va", true);
    session.unit().beginHash();
    ASSERT_EQ(ctx.hashPass(true), 1);
    VLX::Scanner& scanner = *ctx.rootScanner();
    // The lookups are made through the scanner, and both functions are declared inside m, so the
    // scope has to be set before asking for them.
    scanner.setModuleScope("m");
    EXPECT_TRUE(ctx.isUserFunctionName(scanner, "exp"));
    EXPECT_TRUE(ctx.isDigitalFunctionName(scanner, "count"));
    // Neither lookup may answer for ordinary names. The list covers the module's own name, its
    // port, its variables and the inputs z and k of the two functions.
    for (const char* name : {"m", "a", "x", "y", "z", "k"}) {
        EXPECT_FALSE(ctx.isUserFunctionName(scanner, name)) << name;
        EXPECT_FALSE(ctx.isDigitalFunctionName(scanner, name)) << name;
    }
}

// ---- Messages ----------------------------------------------------------------------------

struct ErrorCase {
    const char* title;
    const char* source; // t.va
    const char* version; // keywords version, or null
    std::string expected; // the error text; "@" stands for the absolute name of t.va
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    lexertest::printReadable(c.title, out);
}

class ScannerErrors : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(ScannerErrors, ExactText)
{
    const ErrorCase& c = GetParam();
    TempDir dir;
    dir.write("t.va", c.source);
    // Includes t.va back, which closes the loop for the "recursive include" row. The other rows do
    // not refer to it.
    dir.write("loop.vams", "`include \"t.va\"\n");
    ScanSession session(dir);
    std::string expected = c.expected;
    std::string name = makeAbsolutePath(dir.file("t.va"));
    // The search resumes behind the inserted name. Were it to restart at the same place, a
    // directory name containing "@" would be replaced again and again without end.
    for (size_t at = expected.find('@'); at != std::string::npos;
         at = expected.find('@', at + name.size()))
        expected.replace(at, 1, name);
    EXPECT_EQ(session.scanError("t.va", c.version), expected) << c.title;
    // The error leaves the scan midway, in some rows inside an included file, and the working
    // directory must have been put back all the same.
    EXPECT_EQ(fs::current_path(), dir.path()) << c.title;
}

// The texts are compared in full: message, file and line, the source line indented by four, and
// carets under the token's columns. "wreal " has six carets, as the keyword includes its blank.
// After a macro use both line and caret refer to the expansion: in "y = `W $" the $ is written at
// column 8, but the shown line is "y =   1.5  $" and the caret stands at column 12.
INSTANTIATE_TEST_SUITE_P(Cases, ScannerErrors,
    ::testing::Values(ErrorCase {"unterminated string", "s = \"abc\n", nullptr,
                          "Error: Unterminated string constant '\"abc'.\n    ['@',1]\n    s = "
                          "\"abc\n           ^\n"},
        ErrorCase {"unterminated comment", "a /* b\n", nullptr,
            "Error: Input ends with unterminated comment.\n    ['@',1]\n    a /* b\n         ^\n"},
        ErrorCase {"unrecognised character", "x = `;\n", nullptr,
            "Error: Unrecognized char '`'.\n    ['@',1]\n    x = `;\n        ^\n"},
        ErrorCase {"missing include", "`include \"none.vams\"\n", nullptr,
            "Error: File not found 'none.vams' in search path '.'.\n    ['@',1]\n"
            "    `include \"none.vams\"\n                       ^\n"},
        ErrorCase {"recursive include", "`include \"loop.vams\"\n", nullptr,
            "Error: 'loop.vams' is a recursive include. The include path is "
            "'@->loop.vams->t.va->loop.vams'.\n"
            "    ['t.va',1]\n    `include \"loop.vams\"\n                       ^\n"},
        ErrorCase {"Verilog-AMS keyword in Verilog-A", "wreal w;\n", "VA-1.0",
            "Error: 'wreal' is a Verilog-AMS keyword. It is a reserved word in Verilog-A.\n    "
            "['@',1]\n"
            "    wreal w;\n    ^^^^^^\n"},
        ErrorCase {"Verilog-AMS 2.0 operator in Verilog-A", "x === y\n", "VA-1.0",
            "Error: '===' is a Verilog-AMS 2.0 operator. It is not supported in Verilog-A.\n    "
            "['@',1]\n"
            "    x === y\n      ^^^\n"},
        ErrorCase {"message after a macro use shows the expanded line", "`define W 1.5\ny = `W $\n",
            nullptr,
            "Error: Unrecognized char '$'.\n    ['@',2]\n    y =   1.5  $\n               ^\n"},
        ErrorCase {"the expanded line after two uses of one macro",
            "`define W 1.5\ny = `W + `W $\n", nullptr,
            "Error: Unrecognized char '$'.\n    ['@',2]\n    y =   1.5  +   1.5  $\n"
            "                        ^\n"},
        ErrorCase {"the expanded line after a use whose name starts another's",
            "`define W 1.5\n`define WX 2\ny = `W + `WX $\n", nullptr,
            "Error: Unrecognized char '$'.\n    ['@',3]\n    y =   1.5  +   2  $\n"
            "                      ^\n"},
        ErrorCase {"the expanded line after a use whose name another's starts",
            "`define WX 2\n`define W 1.5\ny = `WX + `W $\n", nullptr,
            "Error: Unrecognized char '$'.\n    ['@',3]\n    y =   2  +   1.5  $\n"
            "                      ^\n"},
        ErrorCase {"the expanded line after a use with a use in its argument",
            "`define W 1.5\n`define F(a) (a)\ny = `W+`F(`W)$\n", nullptr,
            "Error: Unrecognized char '$'.\n    ['@',3]\n    y =   1.5 +  (  1.5 ) $\n"
            "                          ^\n"},
        ErrorCase {"the expanded line after a use whose arguments continue on the next line",
            "`define F(a) (a)\ny = `F(\n1) $\n", nullptr,
            "Error: Unrecognized char '$'.\n    ['@',3]\n      ( 1 )  $\n             ^\n"},
        ErrorCase {"edge keyword in Verilog-A", "posedge\n", "VA-1.0",
            "Error: 'posedge' is a Verilog-AMS keyword. It is a reserved word in Verilog-A.\n    "
            "['@',1]\n"
            "    posedge\n    ^^^^^^^\n"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
        return lexertest::testNameOf(info.param.title);
    });

// Errors are compared by identifier here and not by wording. The unterminated comment must carry
// its catalogue id, while the unrecognised character must give a text but no id.
TEST(ScannerMessages, CatalogueMessagesKeepTheirId)
{
    // A message the catalogue writes as it stands keeps its row; a text built around the
    // offending characters has none.
    TempDir dir;
    dir.write("comment.va", "a /* b\n");
    dir.write("char.va", "x = `;\n");
    ScanSession comment(dir);
    EXPECT_EQ(testsupport::errorIdOf([&] { comment.tokens("comment.va"); }),
        MessageId::InputEndsUnterminatedComment);
    ScanSession character(dir);
    EXPECT_NE(character.scanError("char.va"), "");
    // A further session for the same file, so that the second scan starts without the state left
    // by the failed one.
    ScanSession again(dir);
    EXPECT_EQ(testsupport::errorIdOf([&] { again.tokens("char.va"); }), std::nullopt);
}

TEST(ScannerMessages, HdlKeywordInVerilogAWarns)
{
    TempDir dir;
    dir.write("t.va", "wire w;\n");
    ScanSession session(dir);
    std::vector<Token> tokens = session.tokens("t.va", "VA-1.0");
    ASSERT_FALSE(tokens.empty());
    // The word is reported but then treated as a name, so the scan goes on. This differs from
    // Verilog-AMS words such as wreal, which are an error in Verilog-A.
    EXPECT_EQ(tokens[0].code, LXT_ID);
    EXPECT_EQ(collectedMessages(),
        "Warning: 'wire' is a Verilog HDL keyword. It is a reserved word in Verilog-A.\n"
        "    ['" +
            makeAbsolutePath(dir.file("t.va")) + "',1]\n");
}

TEST(ScannerMessages, WarningInAnIncludedFileNamesTheSourceFile)
{
    // The source file's name with the included file's line, text and columns.
    TempDir dir;
    dir.write("t.va", "a\nb\n`include \"inc.vams\"\n");
    dir.write("inc.vams", "`undef Q\n");
    ScanSession session(dir);
    session.tokens("t.va");
    EXPECT_EQ(collectedMessages(),
        "Warning: Macro not defined, `undef ignored 'Q'.\n    ['" +
            makeAbsolutePath(dir.file("t.va")) + "',1]\n    `undef Q\n           ^\n");
}

TEST(ScannerMessages, HdlKeywordInVerilogAIsAnErrorUnderStrict)
{
    TempDir dir;
    dir.write("t.va", "x\nwire w;\n");
    ScanSession session(dir, {"-strict"});
    EXPECT_EQ(session.scanError("t.va", "VA-1.0"),
        "Error: 'wire' is a Verilog HDL keyword. It is a reserved word in Verilog-A.\n    ['" +
            makeAbsolutePath(dir.file("t.va")) + "',2]\n");
}

// The tokens show that the whole line is skipped: neither the directive nor its 1 arrives, and x
// on the next line does.
TEST(ScannerMessages, DefaultTransitionInsideModuleWarnsAndSkipsTheLine)
{
    TempDir dir;
    dir.write("t.va", "module m;\n`default_transition 1\nx\n");
    ScanSession session(dir);
    EXPECT_EQ(codes(session.tokens("t.va", "VAMS-2.3")),
        (std::vector<int> {LXKW_MODULE, LXT_ID, ';', LXT_ID}));
    EXPECT_EQ(collectedMessages(),
        "Warning: `default_transition directives are prohibited inside modules; ignoring.\n    ['" +
            makeAbsolutePath(dir.file("t.va")) + "',2]\n");
}

TEST(ScannerMessages, UnopenableFile)
{
    TempDir dir;
    ScanSession session(dir);
    // No source line has been read yet, so the message carries no location and ends in an empty
    // line.
    EXPECT_EQ(session.scanError("missing.va"),
        "Error: unable to open file '" + makeAbsolutePath(dir.file("missing.va")) + "'\n\n");
}

// On POSIX systems a directory can be opened for reading and fails only when read, so it has to be
// refused explicitly. This is checked for a directory given as the source and for one named in an
// include.
TEST(ScannerMessages, DirectoryIsNoFileToScan)
{
    TempDir dir;
    fs::create_directories(dir.path() / "d.va");
    // Given as an absolute name, so the include needs no search path and the expected text is the
    // same for both scans.
    std::string directory = makeAbsolutePath(dir.file("d.va"));
    dir.write("t.va", "`include \"" + directory + "\"\n");
    ScanSession session(dir);
    EXPECT_EQ(session.scanError("d.va"), "Error: unable to open file '" + directory + "'\n\n");
    EXPECT_EQ(session.scanError("t.va"), "Error: unable to open file '" + directory + "'\n\n");
}

// A line longer than the first buffer makes it grow: a comment line and a name longer than the
// buffer scan as any other; a line past the limit is an error at its file and line, which shows
// the line's beginning.
TEST(ScannerMessages, LongLinesScanUpToTheLineLimit)
{
    TempDir dir;
    // Over a million characters, all one token, so the value check proves that a token survives
    // the buffer's growth whole. The comment line before it is longer still.
    const std::string name(1100000, 'n');
    dir.write("t.va", "// " + std::string(2000000, 'a') + "\n" + name + " x\n");
    ScanSession session(dir);
    std::vector<Token> tokens = session.tokens("t.va");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].code, LXT_ID);
    EXPECT_EQ(tokens[0].value, name);
    EXPECT_EQ(tokens[1].value, "x");

    // With the three characters of "// " this line is three bytes over the limit. The message
    // shows its first 80 characters, "// " and 77 b's, followed by " ...", with the caret at the
    // first column.
    dir.write("long.va", "x\n// " + std::string(VLX::Scanner::kMaxLineBytes, 'b') + "\ny\n");
    EXPECT_EQ(session.scanError("long.va"),
        "Error: Line longer than 16777216 bytes (16 MiB): a source line may be at most that "
        "long.\n    ['" +
            makeAbsolutePath(dir.file("long.va")) + "',2]\n    // " + std::string(77, 'b') +
            " ...\n    ^\n");
}

// A line of exactly the limit's length (without its end) scans, whatever ends it; one byte
// more is the error at its file and line.
TEST(ScannerMessages, LineLimitIsExact)
{
    const size_t limit = VLX::Scanner::kMaxLineBytes;
    // The three characters of "// " count towards the line, so limit - 3 letters make a line of
    // exactly the limit.
    const std::string comment = "// " + std::string(limit - 3, 'b');
    const std::string name(limit, 'n');
    struct Case {
        const char* name;
        std::string text;
        // The number of tokens expected: x and y around a comment give 2, x alone gives 1, and x,
        // the long name and y give 3. The value 0 is free to mean a refused line, because each
        // source has at least its x.
        size_t tokens; // 0: refused
    } cases[] = {
        {"comment line ended by a line feed", "x\n" + comment + "\ny\n", 2},
        {"comment line ended by a carriage return and a line feed", "x\r\n" + comment + "\r\ny\n",
            2},
        {"comment line at the end of the file", "x\n" + comment, 1},
        {"name as long as the limit", "x\n" + name + "\ny\n", 3},
        {"comment line a byte longer", "x\n" + comment + "b\ny\n", 0},
        {"comment line a byte longer before a carriage return", "x\n" + comment + "b\r\ny\n", 0},
        {"comment line a byte longer at the end of the file", "x\n" + comment + "b", 0},
    };
    TempDir dir;
    ScanSession session(dir);
    // The session is shared by all the cases, so each gets a file name of its own and is never
    // mistaken for one already scanned.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "l" + std::to_string(serial++) + ".va";
        dir.write(file, c.text);
        if (c.tokens == 0) {
            std::string error = session.scanError(file);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(error.rfind("Error: Line longer than 16777216 bytes (16 MiB)", 0), 0u)
                << error.substr(0, 200);
            // The long line is the second one in all the refused cases. Only the tail of the
            // location is searched for, which leaves the directory out, and the error text is cut
            // in the failure output.
            EXPECT_NE(error.find(file + "',2]\n"), std::string::npos) << error.substr(0, 200);
            continue;
        }
        std::vector<Token> tokens = session.tokens(file);
        ASSERT_EQ(tokens.size(), c.tokens);
        EXPECT_EQ(tokens.front().value, "x");
        if (c.tokens == 3) {
            // Confirms that the name arrived at full length and was not cut or split at the limit.
            EXPECT_EQ(tokens[1].value.size(), limit);
        }
    }
}

// ---- Marker file ---------------------------------------------------------------------------

TEST(ScannerMarkerFile, CreatedOnlyWhereNoneExists)
{
    // Two sources differ only in whether a file with ".v" added to the name is there beforehand.
    // With -XdisableFM, obtaining the context is enough to create that file; nothing is scanned.
    // An existing one must keep its content.
    TempDir dir;
    dir.write("a.va", "x\n");
    dir.write("b.va", "x\n");
    dir.write("b.va.v", "keep me\n");
    ScanSession session(dir, {"-XdisableFM"});
    session.context("a.va");
    session.context("b.va");
    EXPECT_TRUE(fs::exists(dir.path() / "a.va.v"));
    std::ifstream kept(dir.path() / "b.va.v");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me\n");
}

// ---- The hash covers the options fingerprint, the path and the preprocessed text ----------

namespace {

// Runs a program with an argument vector in a directory; answers its standard output.
std::string runProgram(const fs::path& dir, const std::vector<std::string>& args, int* status)
{
    int fds[2];
    if (::pipe(fds) != 0) return "";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // From the fork on, the child leaves only through exec or _exit. A normal exit would run
        // the test process's exit handlers and flush its buffered output a second time. The code
        // 127 stands for a failed chdir or exec.
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        // The variable is set in the child alone, after the fork, so the environment of the test
        // process stays as it was.
        std::string home = (dir / "home").string();
        ::setenv("SORVANE_HOME", home.c_str(), 1);
        std::vector<char*> argv;
        // execvp takes pointers to non-const char but does not write through them. The strings
        // belong to args, which lives until the exec, and the list has to end with a null pointer.
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    // Reads to the end of the output before waiting for the child. The other order could block for
    // good: a child that fills the pipe waits for a reader while the parent waits for the child.
    // The end is seen only because the parent has closed its own copy of the write end.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    // Turned into the exit code for a normal end, and into -1 when a signal ended the program, so
    // a crash does not look like success.
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string compilerBinary()
{
    // The environment variable takes precedence over the path compiled in as the macro of the same
    // name, so another binary can be tested without rebuilding.
    const char* binary = std::getenv("VLXC_BINARY");
    return binary ? binary : VLXC_BINARY;
}

} // namespace

// Takes the preprocessed text and the hash listing from two separate runs of the compiler, then
// computes the digest with md5sum, so that the expected value does not rest on the project's own
// MD5 code. The source has a macro, both kinds of comment and an include, so the hash is seen to
// cover the text after preprocessing.
TEST(ScannerHash, HashIsMd5OfFingerprintPathAndPreprocessedText)
{
    TempDir dir;
    dir.write(
        "a.va", "`define W 2\nmodule a; // c\n  real x = `W;\n`include \"b.vams\"\nendmodule\n");
    dir.write("b.vams", "/* block */ real y;\n");
    int status = 0;
    std::string text = runProgram(dir.path(), {compilerBinary(), "-N", "-E", "a.va"}, &status);
    ASSERT_EQ(status, 0) << text;
    std::string listing = runProgram(dir.path(), {compilerBinary(), "-N", "-H", "a.va"}, &status);
    ASSERT_EQ(status, 0) << listing;

    std::string fingerprint;
    {
        ScanSession session(dir);
        // The fingerprint comes from a session in this process, opened without extra options. It
        // has to equal the one the compiler uses, so -N and -H must not change it.
        session.session().options().fingerprint(fingerprint);
    }
    std::string path = makeAbsolutePath(dir.file("a.va"));
    // The three parts follow one another directly, with no separators, in the order in which they
    // are hashed. The path is the absolute one, although the compiler was given the bare name
    // a.va.
    dir.write("hashed.bin", fingerprint + path + text);
    std::string sum = runProgram(dir.path(), {"md5sum", "hashed.bin"}, &status);
    ASSERT_EQ(status, 0);
    // md5sum prints the 32 hex digits and then the file name, so only the digits are taken.
    EXPECT_EQ(listing, "Hash Code : " + sum.substr(0, 32) + "\n");
}

// The faulty file lies in sub, so the error is raised while an include from another directory is
// being read. This goes through writePreprocessed, so that the echoing path is covered as well as
// the token path.
TEST(ScannerIncludes, WorkingDirectoryRestoredAfterAnErrorInAnIncludedFile)
{
    TempDir dir;
    dir.write("top.va", "`include \"sub/bad.vams\"\n");
    dir.write("sub/bad.vams", "x = `;\n");
    ScanSession session(dir);
    std::ostringstream out;
    ParseContext& ctx = session.context("top.va");
    EXPECT_THROW(ctx.writePreprocessed(out), VLX::CompilerError);
    EXPECT_EQ(fs::current_path(), dir.path());
}

// ---- Long message texts and large numbers ---------------------------------------------------

TEST(ScannerMessages, IncludeNotFoundShowsTheWholeSearchPath)
{
    // Forty include directories of 150 bytes each: a search path of over 6,000 bytes.
    TempDir dir;
    dir.write("t.va", "`include \"none.vams\"\n");
    std::vector<std::string> options;
    std::string searchPath;
    for (int i = 0; i < 40; ++i) {
        // Names of 153 or 154 characters, 40 of them, come to 6,150 characters before their
        // directory is added.
        std::string name = "d" + std::to_string(i) + "_" + std::string(150, 'x');
        fs::create_directories(dir.path() / name);
        options.push_back("-I");
        options.push_back(name);
        if (!searchPath.empty()) searchPath += ";";
        // The options give relative names, but the message lists absolute ones, in the order of
        // the -I options and joined by semicolons.
        searchPath += makeAbsolutePath(dir.file(name));
    }
    ScanSession session(dir, options);
    std::string error = session.scanError("t.va");
    std::string message = error.substr(0, error.find('\n'));
    // The current directory comes first; the installation's directories may follow the last one.
    std::string expected = "Error: File not found 'none.vams' in search path '.;" + searchPath;
    // Makes sure the case is as long as intended, whatever the length of the temporary directory's
    // name.
    ASSERT_GT(expected.size(), 6000u);
    // Only the beginning is compared, since further directories may follow. The check after it
    // then confirms that the message still ends with its closing quote and period, that is, was
    // not cut off.
    EXPECT_EQ(message.substr(0, expected.size()), expected);
    EXPECT_EQ(message.substr(message.size() - 2), "'.");
}

TEST(ScannerMessages, KeywordMessageQuotesAnEndWordWithAllItsSemicolons)
{
    // The end word absorbs the semicolons after it, and the message quotes the whole text.
    std::string word = "endconnectrules" + std::string(400, ';');
    TempDir dir;
    dir.write("t.va", word + "\n");
    ScanSession session(dir);
    std::string error = session.scanError("t.va", "VA-1.0");
    EXPECT_EQ(error.substr(0, error.find('\n')),
        "Error: '" + word + "' is a Verilog-AMS keyword. It is a reserved word in Verilog-A.");
}

// The same for the warning, whose text is built for words of the Verilog HDL set. The scan carries
// on after it, so the text is read from the collected messages and not from an error.
TEST(ScannerMessages, HdlWarningQuotesAnEndWordWithAllItsSemicolons)
{
    std::string word = "endprimitive" + std::string(400, ';');
    TempDir dir;
    dir.write("t.va", word + "\n");
    ScanSession session(dir);
    session.tokens("t.va", "VA-1.0");
    std::string messages = collectedMessages();
    EXPECT_EQ(messages.substr(0, messages.find('\n')),
        "Warning: '" + word + "' is a Verilog HDL keyword. It is a reserved word in Verilog-A.");
}

TEST(ScannerNumbers, DecimalLiteralsBeyond32BitsKeepTheirLowBits)
{
    struct {
        const char* text;
        // The low 32 bits of the literal read as a signed int. For example 4294967295 has all 32
        // bits set and gives -1, and 4294967296 has only bit 32 set and gives 0. The lowest value
        // is written as -2147483647 - 1 because 2147483648 does not fit an int.
        int value;
    } cases[] = {
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967295", -1},
        {"4294967296", 0},
        {"99999999999", 1215752191}, // 99999999999 mod 2^32
        {"99_999_999_999_999_999_999_999", -159383553}, // 4135583743 as a 32-bit int
        {"000000000000000000000000000000000000000012", 12},
    };
    for (const auto& c : cases) {
        std::vector<Token> tokens = scanText(c.text);
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].code, LXN_UNSIGNED_INT) << c.text;
        // The value is compared as decimal text, so a literal with bit 31 set appears with a minus
        // sign: 2147483648 gives "-2147483648". Leading zeros go, and the 42-digit literal gives
        // "12".
        EXPECT_EQ(tokens[0].value, std::to_string(c.value)) << c.text;
    }
}

} // namespace scanner_test
