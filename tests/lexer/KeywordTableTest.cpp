// Every word of the keyword table scanned under every keyword set: the token it yields, and the
// warning or error it raises, from the word's kind and keyword mask alone.
#include "ParamNames.h"
#include "ScannerTestSupport.h"

#include <cctype>

namespace keyword_table_test {

using namespace scannertest;
using namespace VLX;

namespace {

// The keyword sets, with the begin_keywords version that selects each.
struct KeywordSet {
    int bit;
    const char* version;
};

const KeywordSet kSets[] = {{1, "VA-1.0"}, {2, "1364-1995"}, {4, "1364-2001"}, {8, "1364-2005"},
    {16, "VAMS-2.3"}, {32, "1800-2005"}};

// How the rule of a word decides (the kinds of the keyword table).
enum class Kind {
    Plain, // keyword where reserved, else an identifier
    Hdl, // as Plain; under VA-1.0 an identifier with the HDL-keyword warning
    AmsOnly, // keyword under VAMS-2.3, else the AMS-keyword error
    Edge, // keyword but under VA-1.0, there the AMS-keyword error
    Operator, // operator but under VA-1.0, there the AMS 2.0 operator error
    Math, // keyword where reserved, else an identifier; only before "("
    SystemName, // its own token where reserved, else a system identifier
};

struct Row {
    Kind kind;
    int mask;
    bool needsParenthesis;
    std::vector<const char*> words;
};

// The keyword table: words by kind and mask.
const std::vector<Row>& keywordTable()
{
    static const std::vector<Row> table = {
        {Kind::Plain, 63, false,
            {"begin", "case", "default", "defparam", "else", "end", "endcase", "endfunction",
                "endmodule", "for", "function", "if", "inout", "input", "integer", "macromodule",
                "module", "nor", "or", "output", "parameter", "real", "realtime", "repeat",
                "while"}},
        {Kind::Plain, 61, false, {"generate", "genvar", "localparam", "noshowcancelled"}},
        {Kind::Plain, 17, false,
            {"aliasparam", "analog", "ddx", "discipline", "enddiscipline", "endnature",
                "endparamset", "exclude", "final_step", "flow", "from", "ground", "inf",
                "initial_step", "nature", "paramset", "potential", "string"}},
        {Kind::Plain, 17, true,
            {"above", "absdelay", "ac_stim", "analysis", "bound_step", "branch", "cross", "ddt",
                "flicker_noise", "idt", "idtmod", "laplace_nd", "laplace_np", "laplace_zd",
                "laplace_zp", "last_crossing", "limexp", "noise_table", "noise_table_log", "slew",
                "timer", "transition", "white_noise", "zi_nd", "zi_np", "zi_zd", "zi_zp"}},
        {Kind::Plain, 32, false, {"assert"}},
        {Kind::Hdl, 62, false,
            {"always", "and", "assign", "buf", "bufif0", "bufif1", "casex", "casez", "cmos",
                "deassign", "disable", "edge", "endprimitive", "endspecify", "endtask", "event",
                "force", "forever", "fork", "highz0", "highz1", "ifnone", "join", "large", "medium",
                "nand", "nmos", "not", "notif0", "notif1", "pmos", "primitive", "pull0", "pull1",
                "pulldown", "pullup", "rcmos", "reg", "release", "rnmos", "rpmos", "rtran",
                "rtranif0", "rtranif1", "scalared", "small", "specify", "specparam", "strong0",
                "strong1", "supply0", "supply1", "task", "time", "tran", "tranif0", "tranif1",
                "tri", "tri0", "tri1", "triand", "trior", "trireg", "vectored", "wait", "wand",
                "weak0", "weak1", "wire", "wor", "xnor", "xor"}},
        {Kind::Hdl, 60, false,
            {"automatic", "cell", "config", "design", "endconfig", "endgenerate", "instance",
                "liblist", "pulsestyle_ondetect", "pulsestyle_onevent", "showcancelled", "signed",
                "unsigned", "use"}},
        {Kind::Hdl, 56, false, {"uwire"}},
        {Kind::Hdl, 32, false,
            {"accept_on", "alias", "always_comb", "always_ff", "always_latch", "assume", "before",
                "bind", "bins", "binsof", "bit", "break", "byte", "chandle", "checker", "class",
                "clocking", "const", "constraint", "context", "continue", "cover", "covergroup",
                "coverpoint", "dist", "do", "endclocking", "endprogram", "endproperty",
                "endsequence", "enum", "expect", "export", "extends", "extern", "final",
                "first_match", "foreach", "forkjoin", "iff", "ignore_bins", "illegal_bins",
                "implies", "import", "inside", "int", "interface", "intersect", "join_any",
                "join_none", "let", "local", "logic", "longint", "matches", "modport", "new",
                "nexttime", "null", "package", "packed", "priority", "program", "property", "pure",
                "rand", "randc", "randcase", "randsequence", "ref", "reject_on", "restrict",
                "return", "s_always", "s_eventually", "s_nexttime", "s_until", "s_until_with",
                "sequence", "shortint", "shortreal", "solve", "static", "strong", "struct", "super",
                "sync_accept_on", "sync_reject_on", "tagged", "this", "throughout", "timeprecision",
                "timeunit", "type", "typedef", "union", "unique", "unique0", "var", "virtual",
                "void", "wait_order", "weak", "wildcard", "with", "within"}},
        {Kind::AmsOnly, 16, false,
            {"connectmodule", "connectrules", "driver_update", "dynamicparam", "endconnectrules",
                "net_resolution", "wreal", "$demod_mag", "$demod_phase", "$demod_I", "$demod_Q"}},
        {Kind::Edge, 62, false, {"negedge", "posedge"}},
        {Kind::Operator, 62, false, {"===", "!==", "**", "<<<", ">>>"}},
        {Kind::Math, 17, true,
            {"abs", "$abs", "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil",
                "clog2", "cos", "cosh", "exp", "floor", "hypot", "ln", "log", "$log", "log10",
                "max", "$max", "min", "$min", "pow", "sin", "sinh", "sqrt", "tan", "tanh"}},
        {Kind::Math, 57, true,
            {"$acos", "$acosh", "$asin", "$asinh", "$atan", "$atan2", "$atanh", "$ceil", "$clog2",
                "$cos", "$cosh", "$exp", "$floor", "$hypot", "$ln", "$log10", "$pow", "$sin",
                "$sinh", "$sqrt", "$tan", "$tanh"}},
        {Kind::SystemName, 17, false, {"$table_model", "$limit", "$root"}},
    };
    return table;
}

// The keyword token of a word: the table's own token where it names one, else LXKW_ and the
// word in upper case without its "$".
int keywordTokenOf(const std::string& word)
{
    static const std::map<std::string, const char*> named = {{"dynamicparam", "LXKW_PARAMETER"},
        {"$demod_mag", "LXT_DEMOD_MAG"}, {"$demod_phase", "LXT_DEMOD_PH"},
        {"$demod_I", "LXT_DEMOD_I"}, {"$demod_Q", "LXT_DEMOD_Q"}, {"===", "LXOP_LIT_EQ"},
        {"!==", "LXOP_LIT_NOTEQ"}, {"**", "LXOP_POWER"}, {"<<<", "LXOP_ASHIFT_LEFT"},
        {">>>", "LXOP_ASHIFT_RIGHT"}, {"log10", "LXKW_LOG"}, {"$log10", "LXKW_LOG"},
        {"$table_model", "LXT_SYSID_TABLE_MODEL"}, {"$limit", "LXT_SYSID_LIMIT"},
        {"$root", "LXT_SYSID_ROOT"}, {"endtable", "LXKW_TABLE"}, {"-incdir", "LXKW_INCDIR"}};
    auto found = named.find(word);
    std::string name;
    if (found != named.end()) {
        name = found->second;
    } else {
        name = "LXKW_";
        for (char c : word)
            if (c != '$') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    int code = tokenCode(name.c_str());
    EXPECT_GT(code, 0) << "no token " << name;
    return code;
}

enum class Outcome { Token, Identifier, Warning, AmsError, OperatorError };

// What the word's rule does under the keyword set: yields its token, an identifier (with or
// without the HDL warning), or raises one of the two errors.
Outcome outcomeOf(Kind kind, int mask, int set)
{
    switch (kind) {
    case Kind::Plain:
    case Kind::Math:
        return (set & mask) ? Outcome::Token : Outcome::Identifier;
    case Kind::Hdl:
        if (set & mask) return Outcome::Token;
        return set == 1 ? Outcome::Warning : Outcome::Identifier;
    case Kind::AmsOnly:
        return set == 16 ? Outcome::Token : Outcome::AmsError;
    case Kind::Edge:
        return set != 1 ? Outcome::Token : Outcome::AmsError;
    case Kind::Operator:
        return set != 1 ? Outcome::Token : Outcome::OperatorError;
    case Kind::SystemName:
        return (set & mask) ? Outcome::Token : Outcome::Identifier;
    }
    return Outcome::Identifier;
}

int identifierTokenOf(Kind kind)
{
    return kind == Kind::SystemName ? LXT_SYSID : LXT_ID;
}

std::vector<int> codesOf(const std::vector<Token>& tokens)
{
    std::vector<int> result;
    for (const Token& token : tokens) result.push_back(token.code);
    return result;
}

void PrintTo(const KeywordSet& set, std::ostream* out)
{
    *out << set.version;
}

class KeywordTable : public ::testing::TestWithParam<KeywordSet> { };

} // namespace

// All words that do not raise an error, one per line in one file, with the token each yields and
// the HDL warning for each Verilog HDL word that the set does not reserve under VA-1.0.
TEST_P(KeywordTable, TokensAndWarnings)
{
    const KeywordSet& set = GetParam();
    std::string source;
    std::vector<int> expected;
    std::vector<std::string> warned;
    for (const Row& row : keywordTable()) {
        for (const char* word : row.words) {
            Outcome outcome = outcomeOf(row.kind, row.mask, set.bit);
            if (outcome == Outcome::AmsError || outcome == Outcome::OperatorError) continue;
            source += word;
            if (outcome == Outcome::Token)
                expected.push_back(keywordTokenOf(word));
            else
                expected.push_back(identifierTokenOf(row.kind));
            if (outcome == Outcome::Warning) warned.push_back(word);
            if (row.needsParenthesis) {
                source += "(";
                expected.push_back('(');
            }
            source += "\n";
        }
    }
    TempDir dir;
    dir.write("t.va", source);
    ScanSession session(dir);
    EXPECT_EQ(codesOf(session.tokens("t.va", set.version)), expected) << set.version;
    const std::string& messages = collectedMessages();
    size_t count = 0;
    for (size_t at = messages.find("Warning: "); at != std::string::npos;
         at = messages.find("Warning: ", at + 1))
        ++count;
    EXPECT_EQ(count, warned.size()) << set.version;
    for (const std::string& word : warned)
        EXPECT_NE(messages.find("Warning: '" + word +
                      "' is a Verilog HDL keyword. It is a reserved word in Verilog-A."),
            std::string::npos)
            << word;
}

// Each word that raises an error under the set, alone in its file: the error quotes it.
TEST_P(KeywordTable, Errors)
{
    const KeywordSet& set = GetParam();
    for (const Row& row : keywordTable()) {
        for (const char* word : row.words) {
            Outcome outcome = outcomeOf(row.kind, row.mask, set.bit);
            if (outcome != Outcome::AmsError && outcome != Outcome::OperatorError) continue;
            TempDir dir;
            dir.write("t.va", std::string(word) + "\n");
            ScanSession session(dir);
            std::string expected = std::string("Error: '") + word +
                (outcome == Outcome::AmsError
                        ? "' is a Verilog-AMS keyword. It is a reserved word in Verilog-A."
                        : "' is a Verilog-AMS 2.0 operator. It is not supported in Verilog-A.");
            std::string error = session.scanError("t.va", set.version);
            EXPECT_EQ(error.substr(0, error.find('\n')), expected)
                << word << " under " << set.version;
        }
    }
}

// The words whose rules depend on a start condition or a flag, under every set: "endtable" in a
// table, "library", "include" and "-incdir" in a library statement, the connect-rule words
// outside (and, under VAMS-2.3, inside) a connectrules block, "initial" and the directive words.
TEST_P(KeywordTable, ContextWords)
{
    const KeywordSet& set = GetParam();
    auto pick = [&](int mask, const char* word) {
        return (set.bit & mask) ? keywordTokenOf(word) : LXT_ID;
    };
    std::string source = "`begin_keywords\n`end_keywords\n`default_transition\n"
                         "table endtable\n"
                         "library lib -incdir inc;\n"
                         "include dir;\n"
                         "connect\nmerged\nresolveto\nsplit\n"
                         "initial\n";
    std::vector<int> expected = {LXKW_BEGIN_KEYWORD, LXKW_END_KEYWORD,
        (set.bit & 17) ? LXKW_DEFAULT_TRANSITION : LXT_ID, pick(62, "endtable"),
        pick(60, "library"), LXT_ID, pick(60, "-incdir"), LXT_ID, ';', pick(60, "include"), LXT_ID,
        ';', LXT_ID, LXT_ID, LXT_ID, LXT_ID, set.bit == 1 ? LXKW_A_INITIAL : LXKW_INITIAL};
    TempDir dir;
    dir.write("t.va", source);
    ScanSession session(dir);
    EXPECT_EQ(codesOf(session.tokens("t.va", set.version)), expected) << set.version;
    if (set.bit == 16) {
        dir.write("c.va", "connectrules\nconnect\nmerged\nresolveto\nsplit\nendconnectrules\n");
        EXPECT_EQ(codesOf(session.tokens("c.va", set.version)),
            (std::vector<int> {LXKW_CONNECTRULES, LXKW_CONNECT, LXKW_MERGED, LXKW_RESOLVETO,
                LXKW_SPLIT, LXKW_ENDCONNECTRULES}));
    }
}

INSTANTIATE_TEST_SUITE_P(KeywordSets, KeywordTable, ::testing::ValuesIn(kSets),
    [](const ::testing::TestParamInfo<KeywordSet>& info) {
        return lexertest::testNameOf(info.param.version);
    });

// The table holds every word of the keyword rules: 353 words and operators with the context
// words and the directive words.
TEST(KeywordTableSize, CountsEveryWord)
{
    size_t words = 0;
    for (const Row& row : keywordTable()) words += row.words.size();
    // endtable, library, include, -incdir, connect, merged, resolveto, split, initial and the
    // three directive words are scanned by the context test.
    EXPECT_EQ(words + 12, 353u);
}

} // namespace keyword_table_test
