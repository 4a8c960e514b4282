// Macro definitions, uses and expansion at the macro processor's interface, driven the way the
// scanner's rules drive it (token by token, argument text character by character).
#include "ParamNames.h"

#include "lexer/MacroDefinition.h"
#include "lexer/MacroItem.h"
#include "lexer/Preprocessor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace preprocessor_expansion_test {

namespace {

// The cast matters because the ctype functions are undefined for a negative char other than EOF,
// which a byte above 0x7f can be.
bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// A "$" may continue a name but not start one, so define() hands "$strobe" in a body to the
// preprocessor as the text "$" followed by the identifier "strobe".
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Feeds source text to a preprocessor with the scanner's calls: define lines, macro uses and
// their arguments, nothing else (plain text is collected as is). No message is expected, so no
// parse context is given.
class Feeder {
public:
    explicit Feeder(Preprocessor& pp) : pp_(pp) { }

    // Scans the text; answers the plain text with every top-level use replaced by
    // " " + expansion + " ".
    std::string run(const std::string& text)
    {
        // Only the text and the position start afresh. Macros live in the preprocessor, so a later
        // run, even by another Feeder on the same preprocessor, still sees earlier definitions.
        text_ = text;
        pos_ = 0;
        std::string out;
        while (pos_ < text_.size()) {
            // The blank is part of the match, so a word such as "`defineX" goes to use() like
            // other macro names.
            if (text_.compare(pos_, 8, "`define ") == 0) {
                pos_ += 8;
                define();
            } else if (text_[pos_] == '`') {
                out += use();
            } else {
                out += text_[pos_++];
            }
        }
        return out;
    }

private:
    // Reads the longest run of name characters at pos_ and stops on the first character after it.
    // Where no name character stands, it answers an empty string and leaves pos_ alone.
    std::string name()
    {
        size_t start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // Plays one define line into the preprocessor in the order its states expect: beginDefine,
    // startDefinition, the formals, the body, endDefinition. It adds nothing to the output of
    // run(), and pos_ ends after the newline.
    void define()
    {
        pp_.beginDefine();
        while (text_[pos_] == ' ') ++pos_;
        std::string macro = name();
        pp_.startDefinition(nullptr, macro);
        // Only a "(" directly after the name opens a formal list. In "`define B (x)" the blank
        // comes first, so "(x)" is body text.
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            for (;;) {
                char c = text_[pos_];
                if (c == ' ') {
                    ++pos_;
                } else if (c == ',') {
                    ++pos_;
                    pp_.formalComma(nullptr);
                } else if (c == ')') {
                    ++pos_;
                    pp_.closeFormalList(nullptr);
                    break;
                } else {
                    std::string formal = name();
                    pp_.addFormalArgument(nullptr, formal, formal);
                }
            }
        }
        // Body up to the end of the line.
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            // No blank is skipped before the body. "`define B body" therefore has the body "
            // body", which is why its expansion starts with two blanks: one from use() and one
            // from the body.
            char c = text_[pos_];
            if (c == '`') {
                ++pos_;
                std::string used = name();
                bool paren = pos_ < text_.size() && text_[pos_] == '(';
                if (paren) ++pos_;
                // Arguments follow only when the call leaves a use open. Otherwise the rest of the
                // line is still body and must stay with this loop.
                if (pp_.useInDefinition(used, nullptr, "`" + used, paren) && pp_.currentUse())
                    arguments(true);
            } else if (isNameStart(c)) {
                // The name goes over whole so that the preprocessor can compare it with the
                // formals. Sent letter by letter, a formal "ab" could not be recognised.
                pp_.addBodyIdentifier(name());
            } else if (c == ' ' || c == '\t') {
                size_t start = pos_;
                while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
                pp_.addBodyText(text_.substr(start, pos_ - start));
            } else {
                pp_.addBodyText(std::string(1, c));
                ++pos_;
            }
        }
        if (pos_ < text_.size()) ++pos_; // the newline ends the definition
        pp_.endDefinition(nullptr);
    }

    // A use in ordinary text; answers what the scanner pushes back.
    std::string use()
    {
        ++pos_;
        std::string used = name();
        bool paren = pos_ < text_.size() && text_[pos_] == '(';
        if (paren) ++pos_;
        VLX::Macro::InstanceItem* item =
            pp_.useMacro(used, nullptr, "`" + used + (paren ? "(" : ""), paren);
        // With no item to expand, the backquote and the name go to the output unexpanded.
        if (!item) return "`" + used;
        // With a "(" the item from useMacro is not yet complete; arguments() answers the outermost
        // use once it is closed. If the text ends first, the use contributes nothing to the
        // output.
        if (paren) item = arguments(false);
        if (!item) return "";
        // The blanks around the expansion keep it from joining its neighbours: "`B;" with the body
        // " body" gives "  body ;".
        std::string out = " ";
        VLX::Macro::expandWithoutBindings(item, nullptr, out);
        return out + " ";
    }

    // The argument rules; answers the closed outermost use (null when the text ran out).
    VLX::Macro::InstanceItem* arguments(bool defining)
    {
        // Counts parentheses opened inside an argument, not the one that opens a use. One counter
        // serves nested uses too, because a new use is recognised only while the count is 0.
        int parens = 0;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            // Both kinds of use share this loop; only the receiver differs, since the arguments of
            // a use in a body belong to the definition being collected.
            auto add = [&](const std::string& t) {
                defining ? pp_.addDefinitionArgumentText(t) : pp_.addArgumentText(nullptr, t);
            };
            // Inside parentheses commas, quotes and backquotes are plain text, and blanks are
            // dropped. In "`A((p,q),r)" the inner "(" raises the count to 1, so "p,q" stays
            // together; its ")" is kept as text and brings the count back to 0. The next comma
            // then separates arguments, and the last ")" closes the use.
            if (parens > 0) {
                ++pos_;
                if (c == ' ' || c == '\t') continue;
                add(std::string(1, c));
                if (c == '(')
                    ++parens;
                else if (c == ')')
                    --parens;
                continue;
            }
            if (c == '`') {
                ++pos_;
                std::string used = name();
                bool paren = pos_ < text_.size() && text_[pos_] == '(';
                if (paren) ++pos_;
                if (defining)
                    pp_.useInDefinition(used, nullptr, "`" + used, paren);
                else
                    pp_.useMacro(used, nullptr, "`" + used, paren);
            } else if (c == ',') {
                ++pos_;
                pp_.argumentComma(nullptr);
            } else if (c == ')') {
                ++pos_;
                VLX::Macro::InstanceItem* closed = nullptr;
                // A ")" may close only a nested use. In "`A(`A(2))" the first one closes the inner
                // use while the outer is still current, so the loop goes on; the second leaves no
                // current use and ends it.
                if (pp_.closeUse(nullptr, &closed) && !pp_.currentUse()) return closed;
            } else if (c == '(') {
                ++pos_;
                add("(");
                ++parens;
            } else if (c == ' ' || c == '\t') {
                // Passes one character for the whole run of blanks, so "a  b" reaches the
                // preprocessor as "a b".
                defining ? pp_.addDefinitionArgumentChar(c) : pp_.addArgumentChar(nullptr, c);
                while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
            } else if (c == '"') {
                // A string literal goes over in one piece, so the comma in "a, b" does not
                // separate arguments.
                size_t end = text_.find('"', pos_ + 1);
                add(text_.substr(pos_, end + 1 - pos_));
                pos_ = end + 1;
            } else {
                ++pos_;
                add(std::string(1, c));
            }
        }
        return nullptr;
    }

    // Held by reference and not owned, so the preprocessor must outlive the Feeder.
    Preprocessor& pp_;
    std::string text_;
    // The read position shared by all the methods: each one takes over at the first unread
    // character and leaves pos_ behind what it consumed.
    size_t pos_ = 0;
};

// The title serves as test name, printed value and failure message. Titles must still differ after
// caseName() has replaced their punctuation, because GoogleTest requires unique names.
struct ExpansionCase {
    const char* title;
    const char* source;
    const char* expected;
};

class MacroExpansionTable : public ::testing::TestWithParam<ExpansionCase> { };

TEST_P(MacroExpansionTable, ExpandsAsTheScannerWouldRescan)
{
    Preprocessor pp;
    pp.definePredefinedMacros();
    pp.setHashPass(true); // quiet: no parse context for the redefinition warning
    Feeder feeder(pp);
    EXPECT_EQ(feeder.run(GetParam().source), GetParam().expected) << GetParam().title;
}

// Blanks in the expected texts are exact. use() puts one at each end and each reference to a
// formal adds one on each side, while a nested use adds none of its own. For "`B(1)" with the
// bodies "<x>" and "`A(y)y", the 1 inside the brackets gets two blanks on each side, one for y and
// one for x. In "   7+1 " the three leading blanks come from use(), the body of B and the body of
// L.
const ExpansionCase kExpansionCases[] = {
    {"formal reference gets one blank each side", "`define A(x)[x]\n`A(1)", " [ 1 ] "},
    {"blank after the formal list belongs to the body", "`define A(x) [x]\n`A(1)", "  [ 1 ] "},
    {"comma inside parentheses is argument text", "`define A(x,y)x+y\n`A((p,q),r)",
        "  (p,q) + r  "},
    {"blank runs become one blank; blanks in parentheses dropped",
        "`define A(x)x\n`A(  a  b ( c , d ))", "   a b (c,d)  "},
    {"macro without formals used with a list", "`define B body\n`B(1,2)", "  body(1,2) "},
    {"macro without formals used alone", "`define B body\n`B;", "  body ;"},
    {"comma then name gives a single argument", "`define A(x)<x>\n`A(,y)", " < y > "},
    {"empty parentheses close with no argument", "`define B b\n`B()", "  b "},
    {"trailing comma closes at the parenthesis, its empty argument not recorded",
        "`define A(x)<x>\n`A(x,)q)", " < x > q)"},
    {"nested use inside a body binds the outer argument",
        "`define A(x)<x>\n`define B(y)`A(y)y\n`B(1)", " <  1  > 1  "},
    {"use inside a body of a macro defined later", "`define B `L+1\n`define L 7\n`B", "   7+1 "},
    {"nested use inside top-level arguments", "`define A(x)[x]\n`define C 3\n`A(`C)", " [  3 ] "},
    {"nested use with arguments inside arguments", "`define A(x)[x]\n`A(`A(2))", " [ [ 2 ] ] "},
    {"string literal argument kept whole", "`define S(x)$strobe(x)\n`S(\"a, b\")",
        " $strobe( \"a, b\" ) "},
    {"formal inside the argument of a use in a body", "`define P(a)(a)\n`define Q(b)`P(b*2)\n`Q(k)",
        " (  k *2 ) "},
    {"predefined version", "`__VERSION__", " 2.91 "},
    {"predefined full version", "`__SUBVERSION__", " 2.91.101 "},
    {"redefinition replaces the macro", "`define R 1\n`define R(x) x\n`R(2)", "   2  "},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ExpansionCase.
void PrintTo(const ExpansionCase& c, std::ostream* out)
{
    lexertest::printReadable(c.title, out);
}

// GoogleTest accepts only letters, digits and underscores here. Each other character becomes its
// own "_", so "blank; blanks" turns into "blank__blanks".
std::string caseName(const ::testing::TestParamInfo<ExpansionCase>& info)
{
    std::string name;
    for (const char* p = info.param.title; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Macros, MacroExpansionTable, ::testing::ValuesIn(kExpansionCases), caseName);

TEST(PreprocessorTables, PredefinedMacrosAreInBothTables)
{
    Preprocessor pp;
    pp.definePredefinedMacros();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"__VAMS_ENABLE__", "1"},
        {"__SORVANEDA__", "1"},
        {"__VERSION__", "2.91"},
        {"__SUBVERSION__", "2.91.101"},
        {"__VAMS_STD__", "2.2"},
        {"__VAMS_MAJOR__", "2"},
        {"__VAMS_MINOR__", "2"},
        {"__VAMS_COMPACT_MODELING__", "1"},
    };
    // selectMacroTable() also makes the table current for findMacro(), so each round looks the
    // names up in its own table. The size check catches a surplus macro, the lookups a missing
    // one.
    for (bool unit : {true, false}) {
        EXPECT_EQ(pp.selectMacroTable(unit).size(), expected.size());
        for (const auto& entry : expected) {
            VLX::Macro::Definition* def = pp.findMacro(entry.first);
            ASSERT_NE(def, nullptr) << entry.first;
            EXPECT_EQ(def->kind(), VLX::Macro::Definition::Predefined);
            ASSERT_EQ(def->body().size(), 1u);
            EXPECT_EQ(def->body()[0]->describe(), "Text(" + entry.second + ")");
        }
    }
    // The two tables hold separate definitions.
    VLX::Macro::Definition* scratch = pp.selectMacroTable(false)["__VERSION__"];
    VLX::Macro::Definition* unit = pp.selectMacroTable(true)["__VERSION__"];
    EXPECT_NE(scratch, unit);
}

// Follows macros of three origins, predefined, command line and source, through undefine and a
// clearing of the tables. All three vanish from findMacro(), but only the first two come back.
TEST(PreprocessorTables, UndefHidesPredefinedUntilTablesAreCleared)
{
    Preprocessor pp;
    pp.definePredefinedMacros();
    pp.defineMacro("W", "1.5"); // as -D W=1.5
    Feeder(pp).run("`define S src\n");
    ASSERT_NE(pp.findMacro("S"), nullptr);

    pp.undefine("__VAMS_ENABLE__", nullptr, "__VAMS_ENABLE__");
    pp.undefine("W", nullptr, "W");
    pp.undefine("S", nullptr, "S");
    EXPECT_EQ(pp.findMacro("__VAMS_ENABLE__"), nullptr);
    EXPECT_EQ(pp.findMacro("W"), nullptr);
    EXPECT_EQ(pp.findMacro("S"), nullptr);
    EXPECT_EQ(pp.selectMacroTable(true).count("S"), 0u); // a source macro is erased
    EXPECT_EQ(pp.selectMacroTable(true).count("W"), 1u); // a command-line macro is hidden

    // A second undef of a hidden macro changes nothing.
    pp.undefine("W", nullptr, "W");
    // One clearing must bring W back although it was undefined twice, so hiding is not counted.
    pp.clearMacroTables();
    EXPECT_NE(pp.findMacro("__VAMS_ENABLE__"), nullptr);
    EXPECT_NE(pp.findMacro("W"), nullptr);
    EXPECT_EQ(pp.findMacro("S"), nullptr);
}

// Definitions go to whichever table is selected at the time: H is made while the scratch table is
// current and cannot be found once the unit table is.
TEST(PreprocessorTables, HashPassDefinitionsStayInTheScratchTable)
{
    Preprocessor pp;
    pp.definePredefinedMacros();
    pp.selectMacroTable(false);
    Feeder(pp).run("`define H 1\n");
    EXPECT_NE(pp.findMacro("H"), nullptr);
    pp.selectMacroTable(true);
    EXPECT_EQ(pp.findMacro("H"), nullptr);
    // Hiding in one table leaves the other alone.
    pp.undefine("__VERSION__", nullptr, "__VERSION__");
    pp.selectMacroTable(false);
    EXPECT_NE(pp.findMacro("__VERSION__"), nullptr);
}

// No table is selected before the clearing, so this also fixes that a new preprocessor starts on
// the unit table. With true, clearTable() removes even the predefined macros, which
// clearMacroTables() keeps.
TEST(PreprocessorTables, ClearTableAllEmptiesOnlyTheCurrentTable)
{
    Preprocessor pp;
    pp.definePredefinedMacros();
    pp.clearTable(true);
    EXPECT_TRUE(pp.selectMacroTable(true).empty());
    EXPECT_FALSE(pp.selectMacroTable(false).empty());
}

TEST(PreprocessorTables, EachPreprocessorOwnsItsDefinitions)
{
    // Two units of one run: the first unit's preprocessor going away must leave the second
    // unit's definitions usable.
    auto first = std::make_unique<Preprocessor>();
    Preprocessor second;
    first->definePredefinedMacros();
    second.definePredefinedMacros();
    Feeder(*first).run("`define M one\n");
    Feeder(second).run("`define M two\n");
    first.reset();
    // Three blanks stand between the words: the one that closes the first use, the one in the
    // source and the one that opens the second use.
    EXPECT_EQ(Feeder(second).run("`M `__VERSION__"), "  two   2.91 ");
}

// Calls the preprocessor directly, without a Feeder, so that the state can be checked between
// single steps of defining F(a, b) with the body "a+cd".
TEST(PreprocessorState, CollectionStatesFollowTheDefinition)
{
    Preprocessor pp;
    EXPECT_EQ(pp.state(), Preprocessor::Idle);
    pp.beginDefine();
    EXPECT_EQ(pp.state(), Preprocessor::DefineSeen);
    pp.startDefinition(nullptr, "F");
    EXPECT_TRUE(pp.isDefining());
    EXPECT_EQ(pp.state(), Preprocessor::Named);
    pp.addFormalArgument(nullptr, "a", "a");
    EXPECT_EQ(pp.state(), Preprocessor::FormalRead);
    pp.formalComma(nullptr);
    EXPECT_EQ(pp.state(), Preprocessor::FormalComma);
    pp.addFormalArgument(nullptr, "b", "b");
    EXPECT_TRUE(pp.closeFormalList(nullptr));
    EXPECT_EQ(pp.state(), Preprocessor::FormalsClosed);
    EXPECT_TRUE(pp.addBodyIdentifier("a"));
    EXPECT_EQ(pp.state(), Preprocessor::BodyFormal);
    EXPECT_TRUE(pp.addBodyText("+"));
    EXPECT_EQ(pp.state(), Preprocessor::BodyText);
    // Since c is not a formal, it counts as text and joins the "+" before it and the "d" after it.
    // The body ends up with two items, the reference to a and "+cd".
    EXPECT_TRUE(pp.addBodyIdentifier("c"));
    EXPECT_TRUE(pp.addBodyText("d"));
    pp.endDefinition(nullptr);
    EXPECT_FALSE(pp.isDefining());
    EXPECT_EQ(pp.state(), Preprocessor::DefinitionEnded);

    VLX::Macro::Definition* def = pp.findMacro("F");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->formalCount(), 2);
    // Formals are numbered from 0 in the order they were added, so b has index 1.
    EXPECT_EQ(def->findFormal("b")->index(), 1);
    // Consecutive text merges into one item.
    ASSERT_EQ(def->body().size(), 2u);
    EXPECT_EQ(def->body()[1]->describe(), "Text(+cd)");
    // Body operations outside a definition are refused.
    EXPECT_FALSE(pp.addBodyText("x"));
}

} // namespace

} // namespace preprocessor_expansion_test
