// Module instantiations read by the grammar: the instantiation item with its parameter values
// (ordered, min:typ:max, named) and its instances with their connections.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/expr/IntegerConst.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramModuleInst.h"

namespace module_instance_grammar_test {

using scannertest::ScanSession;
using scannertest::TempDir;

namespace {

// The items stay as the grammar built them.
std::string parseError(ScanSession& session, const std::string& name)
{
    return testsupport::parseError(session, name, true);
}

// The instantiation items of module "top" after parsing a file holding `items` in its body.
std::vector<const VLX::GramModuleInst*> instantiations(
    ScanSession& session, TempDir& dir, const std::string& items, const char* file = "a.va")
{
    dir.write(file, "module top(a, b);\n" + items + "endmodule\n");
    std::vector<const VLX::GramModuleInst*> result;
    std::string error = parseError(session, file);
    EXPECT_EQ(error, "");
    const VLX::ModuleRep* top = session.unit().design()->findModule("top");
    // Without this guard a failed parse would lead to a null access. Returning the empty list lets
    // the caller's check of the size stop the test instead.
    if (top == nullptr || top->items() == nullptr) return result;
    // Other kinds of items are skipped, so an index into the result counts instantiations only.
    // The pointers lead into the session's design and must not be used after the session is gone.
    for (const VLX::DeclarationItem* item : *top->items())
        if (auto* inst = dynamic_cast<const VLX::GramModuleInst*>(item)) result.push_back(inst);
    return result;
}

// "e" for an empty position, else the connected expression's net name.
std::string positions(const VLX::ConnTermList& terms)
{
    std::string text;
    for (const auto& term : terms) {
        if (!text.empty()) text += ",";
        // "?" stands for an expression that is not a plain net. For `(a, , b)` the terms give "a",
        // "e" and "b", joined as "a,e,b".
        text += term->expression() == nullptr ? "e" : (term->netName() ? term->netName() : "?");
    }
    return text;
}

} // namespace

TEST(ModuleInstanceGrammarTest, MinTypMaxValueGivesAnEmptyOrderedList)
{
    TempDir dir;
    ScanSession session(dir);
    auto items = instantiations(session, dir, "  m #(1:2:3) u1(a);\n");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0]->moduleName(), "m");
    // The list exists but is empty: the min:typ:max value is not stored in it. That differs from
    // an instantiation with no parameter list, where the pointer itself is null.
    ASSERT_NE(items[0]->orderedValues(), nullptr);
    EXPECT_TRUE(items[0]->orderedValues()->empty());
    EXPECT_TRUE(items[0]->namedValues().empty());
    ASSERT_EQ(items[0]->instances().size(), 1u);
    EXPECT_STREQ(items[0]->instances()[0]->name, "u1");
    EXPECT_EQ(items[0]->location().beginLine, 2);
}

TEST(ModuleInstanceGrammarTest, OrderedValuesKeepEmptyPositions)
{
    TempDir dir;
    ScanSession session(dir);
    // The three items cover a list with a gap, a single value without parentheses and no parameter
    // list at all.
    auto items = instantiations(session, dir, "  m #(1, , 3) w(a);\n  m #5 w2(a);\n  m v(a);\n");
    ASSERT_EQ(items.size(), 3u);
    const VLX::ExprList* values = items[0]->orderedValues();
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->size(), 3u);
    EXPECT_NE((*values)[0], nullptr);
    // The gap is kept as a null entry, so that 3 stays the third value and does not move up to
    // second place. Code that walks the list has to expect null.
    EXPECT_EQ((*values)[1], nullptr);
    EXPECT_NE((*values)[2], nullptr);
    ASSERT_NE(items[1]->orderedValues(), nullptr);
    EXPECT_EQ(items[1]->orderedValues()->size(), 1u);
    EXPECT_EQ(items[2]->orderedValues(), nullptr);
}

TEST(ModuleInstanceGrammarTest, NamedConnectionWithoutTermIsNotRecorded)
{
    TempDir dir;
    ScanSession session(dir);
    auto items = instantiations(session, dir, "  m u1(.a(x), .b());\n");
    ASSERT_EQ(items.size(), 1u);
    const VLX::InstanceEntry& entry = *items[0]->instances()[0];
    EXPECT_EQ(entry.ordered, nullptr);
    ASSERT_NE(entry.named, nullptr);
    // Port names and terms are parallel lists, so `.b()` has to be left out of both; otherwise
    // later names would no longer match their terms.
    ASSERT_EQ(entry.named->ports.size(), 1u);
    EXPECT_STREQ(entry.named->ports[0], "a");
    EXPECT_EQ(positions(entry.named->terms), "x");
}

TEST(ModuleInstanceGrammarTest, InstanceWithoutNameIsLocatedAtItsParenthesis)
{
    TempDir dir;
    ScanSession session(dir);
    auto items = instantiations(session, dir, "  m (a, b);\n");
    ASSERT_EQ(items.size(), 1u);
    const VLX::InstanceEntry& entry = *items[0]->instances()[0];
    EXPECT_EQ(entry.name, nullptr);
    EXPECT_EQ(entry.location.beginLine, 2);
    // Two spaces, `m` in column 3 and one more space put the parenthesis in column 5.
    EXPECT_EQ(entry.location.beginColumn, 5);
    ASSERT_NE(entry.ordered, nullptr);
    EXPECT_EQ(positions(*entry.ordered), "a,b");
}

TEST(ModuleInstanceGrammarTest, NamedParameterMayBeAKeywordWithAWarning)
{
    TempDir dir;
    ScanSession session(dir);
    // `begin` is a keyword that the grammar accepts as a parameter name. The value is stored as
    // usual, and only a warning among the collected messages tells of it.
    auto items = instantiations(session, dir, "  m #(.begin(1)) u(a);\n");
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0]->namedValues().size(), 1u);
    EXPECT_STREQ(items[0]->namedValues()[0].name, "begin");
    EXPECT_NE(items[0]->namedValues()[0].value, nullptr);
    EXPECT_EQ(items[0]->orderedValues(), nullptr);
    EXPECT_NE(
        scannertest::collectedMessages().find("Keyword 'begin' is being used as an identifier."),
        std::string::npos)
        << scannertest::collectedMessages();
}

TEST(ModuleInstanceGrammarTest, KeywordOutsideTheAcceptedSetIsASyntaxError)
{
    TempDir dir;
    // Parsed directly, because `instantiations` expects the text to be free of errors.
    dir.write("a.sv", "module top(a);\n  m #(.checker(1)) u(a);\nendmodule\n");
    ScanSession session(dir);
    std::string error = parseError(session, "a.sv");
    // Only the first line is compared. If the message had no line break, `find` would give npos
    // and `substr` the whole text.
    EXPECT_EQ(error.substr(0, error.find('\n')), "Error: syntax error, unexpected 'checker'");
}

struct ConnectionCase {
    const char* connections;
    // The text after the instance name, including its parentheses.
    const char* positions; // empty text: no ordered list at all
};

class OrderedConnectionTest : public ::testing::TestWithParam<ConnectionCase> { };

TEST_P(OrderedConnectionTest, EveryPositionIsKept)
{
    TempDir dir;
    ScanSession session(dir);
    auto items =
        instantiations(session, dir, std::string("  m u") + GetParam().connections + ";\n");
    ASSERT_EQ(items.size(), 1u);
    const VLX::InstanceEntry& entry = *items[0]->instances()[0];
    EXPECT_EQ(entry.named, nullptr);
    // `()` means no connections and leaves the ordered list null; it is not read as one empty
    // position.
    if (*GetParam().positions == '\0') {
        EXPECT_EQ(entry.ordered, nullptr);
    } else {
        ASSERT_NE(entry.ordered, nullptr);
        EXPECT_EQ(positions(*entry.ordered), GetParam().positions);
    }
}

// There is one position more than there are commas, wherever the gaps are: `(a, )` has one comma
// and gives "a,e", and `(a, b, )` has two and gives "a,b,e".
INSTANTIATE_TEST_SUITE_P(Forms, OrderedConnectionTest,
    ::testing::Values(ConnectionCase {"(a, , b)", "a,e,b"}, ConnectionCase {"(, a)", "e,a"},
        ConnectionCase {"(a, )", "a,e"}, ConnectionCase {"()", ""},
        ConnectionCase {"(, , a)", "e,e,a"}, ConnectionCase {"(a, b, )", "a,b,e"}));

TEST(ModuleInstanceGrammarTest, SeveralInstancesInOneItem)
{
    TempDir dir;
    ScanSession session(dir);
    // A name is optional for each instance separately, and named and ordered connections may be
    // mixed between the instances of one item.
    auto items = instantiations(session, dir, "  m v1(a), (b), v3(.p(a));\n");
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0]->instances().size(), 3u);
    EXPECT_STREQ(items[0]->instances()[0]->name, "v1");
    EXPECT_EQ(items[0]->instances()[1]->name, nullptr);
    EXPECT_STREQ(items[0]->instances()[2]->name, "v3");
}

TEST(ModuleInstanceGrammarTest, InstantiationLeftOpenByAFailedParseDoesNotReachTheNextOne)
{
    TempDir dir;
    dir.write("a.va", "module top(a);\nendmodule\n");
    ScanSession session(dir);
    ParseContext& context = session.context("a.va");
    // What a syntax error inside a parameter value list leaves behind.
    context.setSpecialParameterInstance(true);
    // The module body is empty, so no instantiation comes along that could reset the flag; the
    // parse itself has to clear it.
    EXPECT_EQ(context.parse(), 0);
    EXPECT_FALSE(context.specialParameterInstance());
}

} // namespace module_instance_grammar_test
