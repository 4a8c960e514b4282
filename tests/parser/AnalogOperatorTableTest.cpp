// The operator table (driver/ground/AnalogOperatorTable.def) against the lists that cannot read it
// and against what the compiler does with each row: the scanner's rule and the token list, the
// grammar's token declaration, keyword alternative and operator alternative, the node the
// grammar builds, its argument-count message, and the runtime names the code generator writes
// from the row's kind.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/ground/AnalogOperatorTable.h"
#include "driver/ground/ReservedCNames.h"
#include "functions/AnalogOperator.h"
#include "lexer/Tokens.h"

namespace analog_operator_table_test {

using namespace VLX;

namespace {

std::string sourceText(const std::string& path)
{
    std::ifstream in(std::string(VLXC_TEST_SOURCE_DIR) + "/../src/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the rule `name` of the grammar, from its name to the `;` that closes it.
std::vector<std::string> grammarRule(const std::string& grammar, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(grammar);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == name;
            continue;
        }
        if (line == "    ;") break;
        lines.push_back(line);
    }
    return lines;
}

// The node classes of the table, each with the test whether a node is one.
const std::map<std::string, std::function<bool(const GenericExpr*)>>& nodeClasses()
{
    static const std::map<std::string, std::function<bool(const GenericExpr*)>> classes = {
#define VLX_ANALOG_OPERATOR_CLASS(name)                                                            \
    {#name, [](const GenericExpr* node) { return dynamic_cast<const name*>(node) != nullptr; }},
#include "driver/ground/AnalogOperatorTable.def"
    };
    return classes;
}

// The written call of a row with the given number of arguments (for a filter: the input, the
// two arrays and the rest).
std::string callWith(const AnalogOperatorRow& row, int count)
{
    std::string text = std::string(row.name) + "(";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        bool array = row.rule == OperatorArgumentRule::Filter && (i == 1 || i == 2);
        text += array ? "{1.0}" : "0.5";
    }
    return text + ")";
}

class Parsed : public testsupport::AttributeCalls {
public:
    explicit Parsed(const std::string& expression)
        : AttributeCalls("(* v = " + expression + " *) module m; endmodule\n",
              testsupport::SourceSetup(std::vector<std::string> {}))
    {
    }
};

} // namespace

TEST(AnalogOperatorTableTest, RowsAreConsistent)
{
    std::set<std::string> names;
    std::map<std::string, unsigned> kindBits;
    std::map<unsigned, std::string> bitKinds;
    for (const AnalogOperatorRow& row : kAnalogOperators) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "listed twice";
        EXPECT_EQ(analogOperatorRow(row.name), &row);
        EXPECT_TRUE(nodeClasses().count(row.nodeClass)) << "class not listed: " << row.nodeClass;
        EXPECT_LE(row.fewest, row.most);
        EXPECT_GE(row.fewest, 1);
        // A kind has one bit (or none); the bits are single and the kinds' own.
        EXPECT_EQ(row.maskBit & (row.maskBit - 1), 0u) << row.maskBit;
        auto known = kindBits.emplace(row.kind, row.maskBit);
        EXPECT_EQ(known.first->second, row.maskBit) << row.kind;
        if (row.maskBit != 0) {
            auto owner = bitKinds.emplace(row.maskBit, row.kind);
            EXPECT_EQ(owner.first->second, row.kind) << row.maskBit;
            // The module's own bits (memory states up to ddx) lie below the operators'.
            EXPECT_GE(row.maskBit, 64u);
        }
        if (row.rule == OperatorArgumentRule::Counted) {
            EXPECT_NE(row.countMessage, nullptr);
        }
    }
    EXPECT_EQ(analogOperatorRow("delay"), nullptr);
    EXPECT_EQ(analogOperatorRow("laplace_"), nullptr);
    EXPECT_EQ(analogOperatorRow(""), nullptr);
}

// Scanned before "(" the name is the row's token, a token of the token list; without the
// parenthesis it is an identifier.
TEST(AnalogOperatorTableTest, ScannerGivesTheRowsToken)
{
    for (const AnalogOperatorRow& row : kAnalogOperators) {
        SCOPED_TRACE(row.name);
        const int code = tokenCode(row.token);
        ASSERT_GT(code, 0) << "not in the token list: " << row.token;
        scannertest::TempDir dir;
        dir.write("a.va", std::string(row.name) + "(x) " + row.name + " x\n");
        scannertest::ScanSession session(dir);
        std::vector<scannertest::Token> tokens = session.tokens("a.va");
        ASSERT_GE(tokens.size(), 5u);
        EXPECT_EQ(tokens[0].code, code) << tokens[0];
        EXPECT_EQ(tokens[4].code, static_cast<int>(LXT_ID)) << tokens[4];
    }
}

// The scanner and grammar sources spell each row as the table does, and the grammar's operator
// rule builds no operator class the table lacks.
TEST(AnalogOperatorTableTest, ScannerAndGrammarSourcesFollowTheTable)
{
    const std::string scanner = sourceText("lexer/Scanner.l");
    const std::string grammar = sourceText("parser/Grammar.y");
    ASSERT_FALSE(scanner.empty());
    ASSERT_FALSE(grammar.empty());
    const std::vector<std::string> keywords = grammarRule(grammar, "keyword");
    const std::vector<std::string> operators = grammarRule(grammar, "analog_op");
    ASSERT_FALSE(keywords.empty());
    ASSERT_FALSE(operators.empty());
    // Token, class and the form a filter's node is built with.
    using Alternative = std::tuple<std::string, std::string, std::string>;
    std::set<Alternative> built;
    const std::regex alternative(R"re((LXKW_\w+) '\('.*?\bnew (\w+)\(parseContext(, "(\w+)")?)re");
    for (size_t i = 0; i < operators.size(); ++i) {
        // An alternative's action may stand on the next line.
        std::string text = operators[i] + (i + 1 < operators.size() ? operators[i + 1] : "");
        std::smatch match;
        if (std::regex_search(text, match, alternative) && nodeClasses().count(match[2]))
            built.emplace(match[1], match[2], match[4]);
    }
    std::set<Alternative> listed;
    for (const AnalogOperatorRow& row : kAnalogOperators) {
        SCOPED_TRACE(row.name);
        const std::string token = row.token;
        const std::string name = row.name;
        const bool filter = row.rule == OperatorArgumentRule::Filter;
        listed.emplace(token, row.nodeClass, filter ? name.substr(name.find('_') + 1) : "");
        const std::string rule = "<INITIAL>\"" + std::string(row.name) + "\"{BL}*/\"(\"";
        const std::string action = "{ return keywordToken(" + token + ", KeywordMask::Analog); }";
        const size_t at = scanner.find(rule);
        ASSERT_NE(at, std::string::npos) << "no scanner rule";
        const size_t end = scanner.find('\n', at);
        EXPECT_NE(scanner.substr(at, end - at).find(action), std::string::npos)
            << scanner.substr(at, end - at);
        EXPECT_NE(grammar.find("%token <text> " + token + "\n"), std::string::npos);
        EXPECT_NE(std::find(keywords.begin(), keywords.end(), "    | " + token), keywords.end());
    }
    EXPECT_EQ(built, listed);
}

// The grammar builds each row's class from the row's name with its fewest arguments, and the
// node answers the row's kind.
TEST(AnalogOperatorTableTest, GrammarBuildsTheRowsNode)
{
    for (const AnalogOperatorRow& row : kAnalogOperators) {
        const std::string call = callWith(row, row.fewest);
        SCOPED_TRACE(call);
        Parsed parsed(call);
        ASSERT_EQ(parsed.error(), "");
        auto* node = dynamic_cast<AnalogOperator*>(parsed.node());
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(nodeClasses().at(row.nodeClass)(node));
        EXPECT_EQ(node->name(), row.name);
        EXPECT_EQ(node->operatorName(), row.kind);
        EXPECT_EQ(&node->row(), &row);
    }
}

// A counted operator refuses one argument more than its most and one fewer than its fewest with
// the row's message; a z-domain filter refuses too many time arguments with its row's message
// when it is bound. The Laplace filters' shape is the grammar's.
TEST(AnalogOperatorTableTest, WrongCountRaisesTheRowsMessage)
{
    for (const AnalogOperatorRow& row : kAnalogOperators) {
        SCOPED_TRACE(row.name);
        if (row.countMessage == nullptr) {
            EXPECT_NE(Parsed(callWith(row, row.most + 1)).error().find("syntax error"),
                std::string::npos);
            continue;
        }
        std::string expected = row.countMessage->format;
        const size_t form = expected.find("%s");
        if (form != std::string::npos)
            expected.replace(
                form, 2, std::string(row.name).substr(std::string(row.name).find('_') + 1));
        expected = "Error: " + expected;
        if (row.rule == OperatorArgumentRule::Filter) {
            Parsed parsed(callWith(row, row.most + 1));
            ASSERT_EQ(parsed.error(), "");
            EXPECT_EQ(parsed.bind(), expected);
            continue;
        }
        EXPECT_EQ(Parsed(callWith(row, row.most + 1)).error(), expected);
        if (row.fewest > 1) {
            EXPECT_EQ(Parsed(callWith(row, row.fewest - 1)).error(), expected);
        }
        EXPECT_EQ(Parsed(callWith(row, row.most)).error(), "");
    }
}

// The runtime names the code generator writes from an operator's kind are reserved, so that no
// symbol of a model takes one.
TEST(AnalogOperatorTableTest, RuntimeNamesOfEachKindAreReserved)
{
    const std::vector<std::pair<std::string, std::string>> families = {{"VLX_OpBranch_", ""},
        {"VLX_OpClone_", ""}, {"VLX_createOpBranch_", ""}, {"VLX_destroyOpBranch_", ""},
        {"VLX_getBranchVar_", ""}, {"VLX_getDerivDoubletOpBranch_", ""},
        {"VLX_", "AcceptTimePoint"}, {"VLX_", "FinalizeTopology"}, {"VLX_", "GenericLoad"},
        {"VLX_", "GenericLoadRHS"}, {"VLX_", "Reset"}, {"VLX_", "SetArgInfo"},
        {"VLX_", "SetStamp"}};
    for (const AnalogOperatorRow& row : kAnalogOperators)
        for (const auto& family : families) {
            const std::string name = family.first + row.kind + family.second;
            EXPECT_TRUE(isReservedCName(name)) << name;
        }
}

} // namespace analog_operator_table_test
