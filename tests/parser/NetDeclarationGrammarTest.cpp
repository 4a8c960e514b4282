// Digital net declarations read by the grammar: `ground` items and the `wire` forms that are
// syntax errors.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"

#include <gtest/gtest.h>

#include <string>

#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramGroundDecl.h"

namespace net_declaration_grammar_test {

using scannertest::ScanSession;
using scannertest::TempDir;

namespace {

using testsupport::parseError;

} // namespace

// One `ground` statement must become a single module item that holds both names, not one item per
// name. The item is reached through the filed module, so the parse has to succeed first.
TEST(NetDeclarationGrammarTest, GroundGivesOneItemWithEveryName)
{
    TempDir dir;
    dir.write("a.va", "module m(a);\n  ground g1, g2;\nendmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const VLX::ModuleRep* m = session.unit().design()->findModule("m");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->items(), nullptr);
    ASSERT_EQ(m->items()->size(), 1u);
    // The item list holds base pointers, so the cast both checks the kind of item and gives access
    // to its names.
    auto* ground = dynamic_cast<const VLX::GramGroundDecl*>(m->items()->front());
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->names()->size(), 2u);
    EXPECT_STREQ((*ground->names())[0], "g1");
    EXPECT_STREQ((*ground->names())[1], "g2");
    // The location is that of the `ground` keyword: second line, and column 3 after two blanks,
    // with columns counted from 1.
    EXPECT_EQ(ground->location().beginLine, 2);
    EXPECT_EQ(ground->location().beginColumn, 3);
}

struct WireSyntaxCase {
    const char* item;
    // Unlike a bare parser message, this includes the "Error: " prefix, because it is compared
    // with the whole first line.
    const char* message; // first line
};

class WireSyntaxErrorTest : public ::testing::TestWithParam<WireSyntaxCase> { };

TEST_P(WireSyntaxErrorTest, IsRejected)
{
    TempDir dir;
    // The item is placed inside an otherwise valid module, so the item alone causes the error.
    dir.write("a.va", std::string("module m(a);\n  ") + GetParam().item + "\nendmodule\n");
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    // Without a newline in the text, find gives npos and substr returns the whole string.
    EXPECT_EQ(error.substr(0, error.find('\n')), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Forms, WireSyntaxErrorTest,
    ::testing::Values(
        // vectored and scalared need a range.
        WireSyntaxCase {"wire vectored a;",
            "Error: syntax error, unexpected 'IDENTIFIER', expecting 'signed' or '['"},
        // Drive strengths and delays are not accepted.
        WireSyntaxCase {
            "wire #1 a;", "Error: syntax error, unexpected '#', expecting 'IDENTIFIER'"}));

} // namespace net_declaration_grammar_test
