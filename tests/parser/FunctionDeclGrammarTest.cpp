// Analog-function declarations read by the grammar (the item with its lines, body and return
// type) and module instance arrays.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramFuncDecl.h"
#include "parser/GramModuleInst.h"

namespace function_decl_grammar_test {

using scannertest::ScanSession;
using scannertest::TempDir;

namespace {

// The items stay as the grammar built them.
std::string parseError(ScanSession& session, const std::string& name)
{
    return testsupport::parseError(session, name, true);
}

// Walks the item list of module "top" in its order and keeps the items whose dynamic type is Item
// or derives from it. The pointers refer to objects of the session's design, so the result must
// not outlive the session.
template <typename Item>
std::vector<const Item*> itemsOf(ScanSession& session)
{
    std::vector<const Item*> result;
    const VLX::ModuleRep* top = session.unit().design()->findModule("top");
    // A missing module or a null item list gives an empty vector, so the callers' size assertions
    // fail instead of a null pointer being dereferenced.
    if (top == nullptr || top->items() == nullptr) return result;
    for (const VLX::DeclarationItem* item : *top->items())
        if (auto* found = dynamic_cast<const Item*>(item)) result.push_back(found);
    return result;
}

// "keyword:name,name[2]" per item line, the number in brackets counting the ranges.
std::string describeItems(const VLX::FunctionItemList& items)
{
    std::string text;
    for (const VLX::FunctionItem& item : items) {
        if (!text.empty()) text += " ";
        text += item.keyword + ":";
        // Reset for each item line, so commas separate only names of the same line: "input x, y;
        // integer x;" becomes "input:x,y integer:x".
        bool first = true;
        for (const VLX::VarDeclEntry& entry : item.names) {
            if (!first) text += ",";
            first = false;
            text += entry.name;
            // Null ranges mean a plain name. The number counts dimensions and not elements, so
            // a[0:1][0:2] gives "a[2]".
            if (entry.ranges) text += "[" + std::to_string(entry.ranges->size()) + "]";
        }
    }
    return text;
}

struct FunctionCase {
    const char* header; // between "analog function" and ";"
    const char* lines;
    const char* items; // describeItems of the declaration
    // In the rows below, 0 goes with "real f" and also with a bare "f", and 1 with "integer f".
    int returnType;
};

class FunctionDeclTest : public ::testing::TestWithParam<FunctionCase> { };

} // namespace

TEST_P(FunctionDeclTest, ItemLinesAndReturnType)
{
    const FunctionCase& test = GetParam();
    TempDir dir;
    dir.write("a.va",
        std::string("module top(a);\n  analog function ") + test.header + ";\n" + test.lines +
            "    begin f = x; end\n  endfunction\n  real after;\nendmodule\n");
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    ASSERT_EQ(error, "");
    auto declarations = itemsOf<VLX::GramFuncDecl>(session);
    ASSERT_EQ(declarations.size(), 1u);
    const VLX::GramFuncDecl& declaration = *declarations[0];
    EXPECT_STREQ(declaration.name(), "f");
    EXPECT_EQ(declaration.returnType(), test.returnType);
    ASSERT_NE(declaration.items(), nullptr);
    EXPECT_EQ(describeItems(*declaration.items()), test.items);
    EXPECT_NE(declaration.body(), nullptr);
    // The declaration keeps two positions: the line of its header and the line of its endfunction.
    EXPECT_EQ(declaration.declarationLocation().beginLine, 2);
    EXPECT_EQ(declaration.location().beginLine, 5); // endfunction
}

// A range after the keyword applies to each name of the line, so "real [0:1] z, x" gives
// z[1],x[1]. A range after a name stays with that name, so b has none in "a[0:1][0:2], b".
INSTANTIATE_TEST_SUITE_P(Forms, FunctionDeclTest,
    ::testing::Values(FunctionCase {"real f", "    input x; real x;\n", "input:x real:x", 0},
        FunctionCase {"f", "    input x; real x;\n", "input:x real:x", 0},
        FunctionCase {
            "integer f", "    input x, y; integer x; real y;\n", "input:x,y integer:x real:y", 1},
        FunctionCase {"real f",
            "    input x; output o; inout io; real x, o, io; real a[0:1][0:2], b;\n",
            "input:x output:o inout:io real:x,o,io real:a[2],b", 0},
        FunctionCase {"real f", "    input x; real [0:1] z, x; string s;\n",
            "input:x real:z[1],x string:s", 0}));

TEST(FunctionDeclGrammarTest, ItemLinesNeedTheirSemicolon)
{
    TempDir dir;
    dir.write("a.va",
        "module top(a);\n  analog function real f;\n    input x real x;\n    f = x;\n"
        "  endfunction\nendmodule\n");
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    // Only the first line of the message is compared. Without a newline, find returns npos and
    // substr yields the whole text.
    EXPECT_EQ(error.substr(0, error.find('\n')),
        "Error: syntax error, unexpected 'real', expecting ',' or ';'");
}

TEST(FunctionDeclGrammarTest, InstanceArrayKeepsItsRange)
{
    TempDir dir;
    dir.write("a.va", "module top(a);\n  m u[0:3](a);\nendmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    auto items = itemsOf<VLX::GramModuleInst>(session);
    ASSERT_EQ(items.size(), 1u);
    const VLX::InstanceEntry& entry = *items[0]->instances()[0];
    EXPECT_STREQ(entry.name, "u");
    ASSERT_NE(entry.range, nullptr);
    ASSERT_NE(entry.range->left, nullptr);
    ASSERT_NE(entry.range->right, nullptr);
    // The bounds keep their written order, left 0 and right 3, and are still expressions that have
    // to be evaluated.
    EXPECT_EQ(entry.range->left->evaluateConstant(), 0.0);
    EXPECT_EQ(entry.range->right->evaluateConstant(), 3.0);
    ASSERT_NE(entry.ordered, nullptr);
    EXPECT_EQ(entry.ordered->size(), 1u);
}

} // namespace function_decl_grammar_test
