// The generated parser is the complete grammar: its table sizes and markers, and token codes
// equal to the scanner's codes of TokenList.def.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "parser/Grammar.hpp"
#include "lexer/Tokens.h"

namespace grammar_tables_test {

namespace {

// The generated parser source followed by its header (which holds the class constants).
std::string generatedParserText()
{
    std::string source = VLXC_GRAMMAR_SOURCE;
    std::string header = source.substr(0, source.rfind('.')) + ".hpp";
    std::stringstream text;
    for (const std::string& name : {source, header}) {
        std::ifstream in(name);
        text << in.rdbuf() << "\n";
    }
    return text.str();
}

// The first entries of a generated table.
std::vector<long> tableEntries(const std::string& text, const std::string& name, size_t count)
{
    std::vector<long> entries;
    size_t start = text.find(name + "[] =");
    if (start == std::string::npos) return entries;
    std::string body = text.substr(text.find('{', start) + 1, 200);
    std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), number);
         it != std::sregex_iterator() && entries.size() < count; ++it)
        entries.push_back(std::stol(it->str()));
    return entries;
}

// The integer that the generated source assigns to a named constant ("name = value").
long constantValue(const std::string& text, const std::string& name)
{
    std::smatch match;
    std::regex pattern("\\b" + name + "\\s*=\\s*(-?[0-9]+)");
    if (!std::regex_search(text, match, pattern)) return 0x7fffffff;
    return std::stol(match[1].str());
}

// The number of entries of a generated table ("name[] = { ... };").
size_t tableSize(const std::string& text, const std::string& name)
{
    size_t start = text.find(name + "[] =");
    if (start == std::string::npos) return 0;
    size_t open = text.find('{', start);
    size_t close = text.find("};", open);
    std::string body = text.substr(open + 1, close - open - 1);
    if (name.find("yytname_") != std::string::npos) {
        // Entries are quoted names; count the separating commas outside quotes.
        size_t count = 0;
        bool quoted = false;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\\') {
                ++i;
                continue;
            }
            if (body[i] == '"') quoted = !quoted;
            if (!quoted && body[i] == ',') ++count;
        }
        return count; // the list ends with a terminating null entry
    }
    size_t count = 0;
    std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), number);
         it != std::sregex_iterator(); ++it)
        ++count;
    return count;
}

// Every entry of a generated table ("name[] = { ... };").
std::vector<long> allTableEntries(const std::string& text, const std::string& name)
{
    std::vector<long> entries;
    size_t start = text.find(name + "[] =");
    if (start == std::string::npos) return entries;
    size_t open = text.find('{', start);
    std::string body = text.substr(open + 1, text.find("};", open) - open - 1);
    std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), number);
         it != std::sregex_iterator(); ++it)
        entries.push_back(std::stol(it->str()));
    return entries;
}

// The number of the rule whose action the generated source labels with the comment
// "lhs: rhs"; -1 when no action carries that label.
long actionRuleNumber(const std::string& text, const std::string& rule)
{
    std::smatch match;
    std::regex pattern("case ([0-9]+): // " + rule + "\n");
    if (!std::regex_search(text, match, pattern)) return -1;
    return std::stol(match[1].str());
}

} // namespace

TEST(GrammarTablesTest, FiguresOfTheCompleteGrammar)
{
    std::string text = generatedParserText();
    ASSERT_FALSE(text.empty()) << "generated parser not found at " << VLXC_GRAMMAR_SOURCE;
    EXPECT_EQ(constantValue(text, "YYNTOKENS"), 408);
    EXPECT_EQ(constantValue(text, "yynnts_"), 218);
    EXPECT_EQ(constantValue(text, "yyfinal_"), 8);
    EXPECT_EQ(constantValue(text, "yylast_"), 7439);
    EXPECT_EQ(constantValue(text, "yypact_ninf_"), -1444);
    EXPECT_EQ(constantValue(text, "yytable_ninf_"), -896);
    // Rules are numbered from 1 (entry 0 is unused); rule 1 is $accept: top_level, end of file.
    EXPECT_EQ(tableSize(text, "Parser::yyr1_"), 953u + 1u);
    EXPECT_EQ(tableSize(text, "Parser::yyr2_"), 953u + 1u);
    EXPECT_EQ(tableEntries(text, "Parser::yyr1_", 3), (std::vector<long> {0, 408, 409}));
    EXPECT_EQ(tableEntries(text, "Parser::yyr2_", 2), (std::vector<long> {0, 2}));
    EXPECT_EQ(tableSize(text, "Parser::yytable_"), 7440u);
    EXPECT_EQ(tableSize(text, "Parser::yycheck_"), 7440u);
    EXPECT_EQ(tableSize(text, "Parser::yytname_"), 408u + 218u);
    // The generator of this build counts one state fewer than the older one: 1762 for 1763.
    size_t states = tableSize(text, "Parser::yypact_");
    EXPECT_TRUE(states == 1762u || states == 1763u) << states;
    EXPECT_EQ(tableSize(text, "Parser::yydefact_"), states);
}

// The reductions that only hand their one symbol on take the fast path that changes the state of
// the top stack entry alone. A rule with an action of its own must never be among them, since
// its action would not run.
TEST(GrammarTablesTest, PassOnRulesAreTheRulesThatHandTheirSymbolOn)
{
    std::string text = generatedParserText();
    std::vector<long> passOn = allTableEntries(text, "yypass_on_rule_");
    ASSERT_EQ(passOn.size(), 953u + 1u);
    long count = 0;
    for (long flag : passOn) count += flag;
    // The chains of the expression levels and of the item kinds, and the rules without action.
    EXPECT_EQ(count, 408);
    EXPECT_EQ(passOn[0], 0);

    // Generated "$$ = $1" actions of one symbol.
    for (const char* rule : {"expr_logor: expr_logand", "term: term_pow", "primary: prim_basic",
             "expr: expr_qc", "module_item: non_port_module_item"}) {
        long number = actionRuleNumber(text, rule);
        ASSERT_GT(number, 0) << rule;
        EXPECT_EQ(passOn[number], 1) << rule;
    }
    // Actions of one symbol that build or check something.
    for (const char* rule : {"top_item_list: top_item", "primary: pvalue",
             "prim_basic: LXN_REALNUM", "statement_list: statement"}) {
        long number = actionRuleNumber(text, rule);
        ASSERT_GT(number, 0) << rule;
        EXPECT_EQ(passOn[number], 0) << rule;
    }
    // Rules 6 to 10 are the alternatives of top_item without an action; rule 5 has two symbols.
    EXPECT_EQ(passOn[5], 0);
    for (int rule = 6; rule <= 10; ++rule) EXPECT_EQ(passOn[rule], 1) << rule;
}

TEST(GrammarTablesTest, TokenCodesAreTheScannerCodes)
{
#define VLX_TOKEN(name)                                                                            \
    EXPECT_EQ(static_cast<int>(VLX::Parser::token::name), static_cast<int>(VLX::name)) << #name;
#include "lexer/TokenList.def"
#undef VLX_TOKEN
    EXPECT_EQ(static_cast<int>(VLX::Parser::token::LXKW_ABOVE), 258);
    EXPECT_EQ(static_cast<int>(VLX::Parser::token::LXT_ID), 629);
    EXPECT_EQ(static_cast<int>(VLX::Parser::token::LXKW_INF_ERROR), 635);
}

TEST(GrammarTablesTest, SymbolNamesFollowTheTokenList)
{
    using Kind = VLX::Parser::symbol_kind_type;
    EXPECT_EQ(VLX::Parser::symbol_name(static_cast<Kind>(0)), "end of file");
    EXPECT_EQ(VLX::Parser::symbol_name(static_cast<Kind>(1)), "error");
    for (int code = VLX::TOKEN_FIRST_NAMED; code <= VLX::TOKEN_LAST_NAMED; ++code)
        EXPECT_EQ(VLX::Parser::symbol_name(static_cast<Kind>(code - 255)), VLX::tokenName(code))
            << code;
    const char characters[] = "#(),;.{}[]=:'@<>?|^&+-*/%!~";
    for (int i = 0; i < 27; ++i) {
        // The generator writes the apostrophe token escaped.
        std::string name = characters[i] == '\'' ? "'\\''" : VLX::tokenName(characters[i]);
        EXPECT_EQ(VLX::Parser::symbol_name(static_cast<Kind>(381 + i)), name) << i;
    }
    EXPECT_EQ(VLX::Parser::symbol_name(static_cast<Kind>(408)), "$accept");
    EXPECT_EQ(VLX::Parser::symbol_name(static_cast<Kind>(409)), "top_level");
}

} // namespace grammar_tables_test
