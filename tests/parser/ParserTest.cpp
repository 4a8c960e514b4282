// Parsing source files into modules: module creation and naming at `endmodule`, header port
// lists in both forms, the syntax-error messages with readable token names, begin_keywords,
// library map files, and a parser that starts clean after an error.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/SyntaxErrorText.h"

namespace parser_test {

using scannertest::ScanSession;
using scannertest::TempDir;

namespace {

using testsupport::parseError;

using testsupport::firstLine;

// Looks a module up by its design name, which differs from the name in the source when options add
// to it: with the suffix option `_x`, module m is found as "m  _x", with two blanks. The pointer
// comes straight from the design's lookup, so check it for null where the module might not be
// filed.
const VLX::ModuleRep* module(ScanSession& session, const std::string& name)
{
    return session.unit().design()->findModule(name);
}

} // namespace

// --- Modules ---------------------------------------------------------------------------------

TEST(ParserModuleTest, ModuleIsFiledUnderItsNameWithItsCName)
{
    TempDir dir;
    dir.write("a.va", "module m(a, b); endmodule\nmodule n; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const VLX::ModuleRep* m = module(session, "m");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->plainName(), "m");
    // C names are numbered in the order the modules are filed, starting at 1, and do not contain
    // the source name: m gets _module1 and n gets _module2.
    EXPECT_EQ(m->cName(), "_module1");
    // Form 0 goes with a parenthesised list of plain names. The module without parentheses below
    // gives 1, as does a list of port declarations in a later test.
    EXPECT_EQ(m->headerForm(), 0);
    EXPECT_EQ(m->headerLocation().beginLine, 1);
    ASSERT_NE(m->ports(), nullptr);
    ASSERT_EQ(m->ports()->size(), 2u);
    EXPECT_STREQ((*m->ports())[0]->name, "a");
    // A plain name with no port declaration before it counts as explicit; only a name that
    // inherits from an earlier declaration gets 0.
    EXPECT_EQ((*m->ports())[0]->explicitDecl, 1);
    EXPECT_STREQ((*m->ports())[1]->name, "b");
    const VLX::ModuleRep* n = module(session, "n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->cName(), "_module2");
    EXPECT_EQ(n->headerForm(), 1);
    // A header without parentheses has a null port list, not an empty one, so callers must test
    // the pointer before asking for a size.
    EXPECT_EQ(n->ports(), nullptr);
    EXPECT_EQ(n->headerLocation().beginLine, 2);
}

TEST(ParserModuleTest, RedefinedModuleIsRejectedAtItsHeader)
{
    TempDir dir;
    dir.write("a.va", "module m(a, b); endmodule\n\nmodule m;\nendmodule\n");
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    EXPECT_EQ(firstLine(error), "Error: Module name conflict. The module 'm' is redefined");
    EXPECT_NE(error.find("a.va',3]"), std::string::npos) << error;
    // The rejected module leaves no trace: the design still holds one module, and its C name shows
    // that it is the first.
    ASSERT_EQ(session.unit().design()->modules().size(), 1u);
    EXPECT_EQ(module(session, "m")->cName(), "_module1");
}

TEST(ParserModuleTest, MacromoduleIsAnOrdinaryModule)
{
    TempDir dir;
    dir.write("a.va", "macromodule m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    EXPECT_NE(module(session, "m"), nullptr);
}

struct DesignNameCase {
    // Values come in pairs: an option that carries the module's source name after a colon, then
    // its argument.
    std::vector<std::string> options;
    // The name the module is filed under, after overrides and suffix have been applied.
    std::string designName;
};

class ParserDesignNameTest : public ::testing::TestWithParam<DesignNameCase> { };

TEST_P(ParserDesignNameTest, OverridesAndSuffixesNameTheModule)
{
    TempDir dir;
    dir.write("a.va", "module m(p); endmodule\n");
    ScanSession session(dir, GetParam().options);
    ASSERT_EQ(parseError(session, "a.va"), "");
    ASSERT_EQ(session.unit().design()->modules().size(), 1u);
    // The module is taken by position, so its name can be checked without relying on the lookup by
    // name. The lookup is then checked separately and must give the same object.
    const VLX::ModuleRep* m = session.unit().design()->modules()[0];
    EXPECT_STREQ(m->name(), GetParam().designName.c_str());
    // Options change only the design name; the name written in the source remains available.
    EXPECT_STREQ(m->plainName(), "m");
    EXPECT_EQ(module(session, GetParam().designName), m);
}

// The design name is the source name, two blanks, then `_name_value` for each override, then the
// suffix. So a=1 with suffix _x gives "m  " + "_a_1" + "_x". Giving b=2 before a=1 yields the same
// name as the reverse, so the order on the command line does not create distinct modules. Options
// addressed to another module leave "m" without even the blanks.
INSTANTIATE_TEST_SUITE_P(Names, ParserDesignNameTest,
    ::testing::Values(DesignNameCase {{}, "m"},
        DesignNameCase {{"-Xparam:m", "a=1", "-Xparam:m", "b=2"}, "m  _a_1_b_2"},
        DesignNameCase {{"-Xparam:m", "b=2", "-Xparam:m", "a=1"}, "m  _a_1_b_2"},
        DesignNameCase {{"-Xmodsfx:m", "_x"}, "m  _x"},
        DesignNameCase {{"-Xparam:m", "a=1", "-Xmodsfx:m", "_x"}, "m  _a_1_x"},
        DesignNameCase {{"-Xparam:other", "a=1", "-Xmodsfx:other", "_x"}, "m"}));

// The suffix applies to both definitions alike, so they still collide. The message quotes the
// design name 'm  _x', which shows that the conflict check works on that name and not on the plain
// one.
TEST(ParserModuleTest, OverriddenNamesOfTwoModulesStayApart)
{
    TempDir dir;
    dir.write("a.va", "module m; endmodule\nmodule m; endmodule\n");
    ScanSession session(dir, {"-Xmodsfx:m", "_x"});
    EXPECT_EQ(firstLine(parseError(session, "a.va")),
        "Error: Module name conflict. The module 'm  _x' is redefined");
}

// --- Header port lists -----------------------------------------------------------------------

TEST(ParserPortTest, BareNameAfterPortDeclarationInheritsIt)
{
    TempDir dir;
    dir.write("a.va", "module m(input wire a, b, output c); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const PortList* ports = module(session, "m")->ports();
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(ports->size(), 3u);
    const PortNode& a = *(*ports)[0];
    const PortNode& b = *(*ports)[1];
    const PortNode& c = *(*ports)[2];
    // Declarations inside the parentheses give form 1, where a list of bare names gives 0.
    EXPECT_EQ(module(session, "m")->headerForm(), 1);
    EXPECT_EQ(a.direction, PortDirInput);
    EXPECT_EQ(a.type, PortTypeWire);
    EXPECT_EQ(a.explicitDecl, 1);
    EXPECT_STREQ(b.name, "b");
    EXPECT_EQ(b.direction, PortDirInput);
    EXPECT_EQ(b.type, PortTypeWire);
    EXPECT_EQ(b.range, a.range);
    // This flag is the only field checked here that tells b from a written declaration: direction
    // and type are copied from a, but 0 records that they were inherited.
    EXPECT_EQ(b.explicitDecl, 0);
    EXPECT_EQ(c.direction, PortDirOutput);
    // A new direction keyword starts a fresh declaration. The `wire` of the earlier ports is not
    // carried over, so c has no type.
    EXPECT_EQ(c.type, PortTypeNone);
    EXPECT_EQ(c.explicitDecl, 1);
}

TEST(ParserPortTest, PortDeclarationTypesAndDirections)
{
    TempDir dir;
    dir.write(
        "a.va", "module m(inout a, output reg b, input integer c, input time d); endmodule\n");
    dir.write("b.sv", "module n(input logic e); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    // The list is bound by reference and belongs to the module; it stays valid while the session's
    // design lives.
    const PortList& ports = *module(session, "m")->ports();
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0]->direction, PortDirInout);
    EXPECT_EQ(ports[0]->type, PortTypeNone);
    EXPECT_EQ(ports[1]->type, PortTypeReg);
    EXPECT_EQ(ports[2]->type, PortTypeInteger);
    EXPECT_EQ(ports[3]->type, PortTypeTime);
    // `logic` is a keyword of SystemVerilog only.
    ASSERT_EQ(parseError(session, "b.sv"), "");
    // Both files are parsed in one session, so n is filed in the same design as m. The file
    // extension selects the language, which is why this port needs a file of its own.
    EXPECT_EQ((*module(session, "n")->ports())[0]->type, PortTypeLogic);
}

TEST(ParserPortTest, EmptyParenthesesGiveNoPortList)
{
    TempDir dir;
    dir.write("a.va", "module m(); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    // `module m();` and `module m;` both give a null list. Only the header form tells them apart:
    // 0 here, 1 without parentheses.
    EXPECT_EQ(module(session, "m")->ports(), nullptr);
    EXPECT_EQ(module(session, "m")->headerForm(), 0);
}

// Ports are addressed by position, so an empty place must keep its slot as a null entry. For `(a,
// , b,)` the list has four entries: a, null, b, null, the last one coming from the trailing comma.
// Code that walks a port list has to check each entry before following it.
TEST(ParserPortTest, EmptyPositionsAreKept)
{
    TempDir dir;
    dir.write("a.va", "module m(, a); endmodule\nmodule n(a, , b,); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const PortList& m = *module(session, "m")->ports();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], nullptr);
    ASSERT_NE(m[1], nullptr);
    EXPECT_STREQ(m[1]->name, "a");
    const PortList& n = *module(session, "n")->ports();
    ASSERT_EQ(n.size(), 4u);
    EXPECT_NE(n[0], nullptr);
    EXPECT_EQ(n[1], nullptr);
    EXPECT_NE(n[2], nullptr);
    EXPECT_EQ(n[3], nullptr);
}

// A named port wraps what stands in its parentheses as an inner node. For `.p({a, b})` that inner
// node is a concatenation with two members, while for `.r(c)` it is a plain name. A concatenation
// written directly in the list has no wrapper: its members hang on the port itself.
TEST(ParserPortTest, NamedPortsAndConcatenations)
{
    TempDir dir;
    dir.write("a.va", "module m(.p({a, b}), .q(), .r(c), {d, e}); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const PortList& ports = *module(session, "m")->ports();
    ASSERT_EQ(ports.size(), 4u);
    const PortNode& p = *ports[0];
    EXPECT_STREQ(p.name, "p");
    EXPECT_TRUE(p.named);
    EXPECT_EQ(p.explicitDecl, 1);
    ASSERT_NE(p.inner, nullptr);
    // A concatenation has an empty name rather than a null one, so the name can be compared as a
    // string.
    EXPECT_STREQ(p.inner->name, "");
    ASSERT_NE(p.inner->members, nullptr);
    ASSERT_EQ(p.inner->members->size(), 2u);
    EXPECT_STREQ((*p.inner->members)[0]->name, "a");
    EXPECT_STREQ((*p.inner->members)[1]->name, "b");
    const PortNode& q = *ports[1];
    EXPECT_TRUE(q.named);
    // `.q()` names a port connected to nothing. It keeps its place and its name but has no inner
    // node, and it does not count as explicitly declared.
    EXPECT_EQ(q.inner, nullptr);
    EXPECT_EQ(q.explicitDecl, 0);
    ASSERT_NE(ports[2]->inner, nullptr);
    EXPECT_STREQ(ports[2]->inner->name, "c");
    EXPECT_FALSE(ports[3]->named);
    ASSERT_NE(ports[3]->members, nullptr);
    EXPECT_EQ(ports[3]->members->size(), 2u);
}

TEST(ParserPortTest, SignedIsNoPartOfAPortDeclaration)
{
    TempDir dir;
    dir.write("a.va", "module m(input signed a); endmodule\n");
    ScanSession session(dir);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with". The list of expected tokens that may follow is deliberately left open.
    EXPECT_EQ(
        firstLine(parseError(session, "a.va")).rfind("Error: syntax error, unexpected 'signed'", 0),
        0u);
}

TEST(ParserPortTest, AttributesInFrontOfPortDeclarationsHaveNoEffect)
{
    TempDir dir;
    dir.write("a.va", "module m((* x *) input a); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const PortList& ports = *module(session, "m")->ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_STREQ(ports[0]->name, "a");
    EXPECT_EQ(ports[0]->direction, PortDirInput);
    // The attribute must not drift to the enclosing module either; it is read and then dropped.
    EXPECT_TRUE(module(session, "m")->attributes().empty());
}

// --- Syntax errors ---------------------------------------------------------------------------

struct SyntaxCase {
    const char* source;
    // The whole first line, with the "Error: " prefix.
    const char* firstLine;
};

class ParserSyntaxErrorTest : public ::testing::TestWithParam<SyntaxCase> { };

TEST_P(ParserSyntaxErrorTest, MessageNamesTheTokensReadably)
{
    TempDir dir;
    dir.write("a.va", GetParam().source);
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    EXPECT_EQ(firstLine(error), GetParam().firstLine);
    // The location block names the file and shows the line of the offending token.
    EXPECT_NE(error.find("a.va',"), std::string::npos) << error;
}

// Names and numbers appear as token classes, such as 'IDENTIFIER' for x, while keywords and
// operators appear as written. In `endmodule : m m` the first m is taken as the trailing name, so
// the second one is the offending token. After a finished module only the start of another can
// follow, hence the two words listed there.
INSTANTIATE_TEST_SUITE_P(Messages, ParserSyntaxErrorTest,
    ::testing::Values(
        // Cut off inside a module: more than four tokens could follow, so none is listed.
        SyntaxCase {"module m(a, b);\n", "Error: syntax error, unexpected end of file"},
        SyntaxCase {
            "module m(a, b) x\n", "Error: syntax error, unexpected 'IDENTIFIER', expecting ';'"},
        SyntaxCase {"module m(a, b) endmodule\n",
            "Error: syntax error, unexpected 'endmodule', expecting ';'"},
        SyntaxCase {"module m(a, b) >=\n", "Error: syntax error, unexpected '>=', expecting ';'"},
        SyntaxCase {"module m(a b); endmodule\n",
            "Error: syntax error, unexpected 'IDENTIFIER', expecting ')' or ','"},
        SyntaxCase {"module m; endmodule endmodule\n",
            "Error: syntax error, unexpected 'endmodule', expecting 'macromodule' or 'module'"},
        SyntaxCase {"module 1; endmodule\n",
            "Error: syntax error, unexpected 'UNSIGNED_INT', expecting 'IDENTIFIER'"},
        SyntaxCase {"module m(input a; endmodule\n",
            "Error: syntax error, unexpected ';', expecting ')' or ','"},
        SyntaxCase {"module m(a); wire vectored a; endmodule\n",
            "Error: syntax error, unexpected 'IDENTIFIER', expecting 'signed' or '['"},
        SyntaxCase {"module m; endmodule : m m\n",
            "Error: syntax error, unexpected 'IDENTIFIER', expecting 'macromodule' or 'module'"}));

struct RewriteCase {
    // The message as the parser generator words it, with its internal token names.
    const char* message;
    const char* readable;
};

class ParserTokenNameTest : public ::testing::TestWithParam<RewriteCase> { };

// Calls the rewriting function directly, without a session, so tokens can be covered that are hard
// to provoke from a source text.
TEST_P(ParserTokenNameTest, GeneratorNamesBecomeSourceWords)
{
    EXPECT_EQ(VLX::readableSyntaxMessage(GetParam().message), GetParam().readable);
}

// The prefix decides the rewriting. After LXKW_ the rest is put in lower case, so LXKW_A_INITIAL
// becomes 'a_initial'. After LXOP_ the operator's text is used if there is one, otherwise the
// lower-case name, as for 'power'. After LXT_ or LXN_ the rest keeps its capitals, except that ID
// becomes 'IDENTIFIER'. Quoted characters and "end of file" pass unchanged, and "invalid token"
// turns into $undefined without quotes.
INSTANTIATE_TEST_SUITE_P(Rewritings, ParserTokenNameTest,
    ::testing::Values(RewriteCase {"syntax error, unexpected LXKW_ENDMODULE",
                          "syntax error, unexpected 'endmodule'"},
        RewriteCase {
            "syntax error, unexpected LXKW_A_INITIAL", "syntax error, unexpected 'a_initial'"},
        RewriteCase {"syntax error, unexpected LXOP_GRTREQ", "syntax error, unexpected '>='"},
        RewriteCase {"syntax error, unexpected LXOP_CONTRIB, expecting LXOP_ATT_RIGHT",
            "syntax error, unexpected '<+', expecting '*)'"},
        RewriteCase {"syntax error, unexpected LXOP_PROBE_SEARCH",
            "syntax error, unexpected 'probe_search'"},
        RewriteCase {"syntax error, unexpected LXOP_POWER", "syntax error, unexpected 'power'"},
        RewriteCase {"syntax error, unexpected LXOP_EVENT_ALL", "syntax error, unexpected '(*)'"},
        RewriteCase {"syntax error, unexpected LXT_ID", "syntax error, unexpected 'IDENTIFIER'"},
        RewriteCase {"syntax error, unexpected LXT_STRING", "syntax error, unexpected 'STRING'"},
        RewriteCase {
            "syntax error, unexpected LXT_SYSID_ROOT", "syntax error, unexpected 'SYSID_ROOT'"},
        RewriteCase {"syntax error, unexpected LXN_REALNUM", "syntax error, unexpected 'REALNUM'"},
        RewriteCase {
            "syntax error, unexpected ',', expecting LXT_ID or LXKW_MODULE or LXN_LOGIC or ')'",
            "syntax error, unexpected ',', expecting 'IDENTIFIER' or 'module' or 'LOGIC' or ')'"},
        RewriteCase {
            "syntax error, unexpected end of file", "syntax error, unexpected end of file"},
        RewriteCase {
            "syntax error, unexpected invalid token", "syntax error, unexpected $undefined"},
        RewriteCase {"syntax error", "syntax error"}));

TEST(ParserTokenNameTest, EveryOperatorTokenOfTheTableHasItsText)
{
    // Keys are the token names without their LXOP_ prefix, the form operatorTokenText expects.
    const std::pair<const char*, const char*> table[] = {
        {"CONTRIB", "<+"},
        {"EQ", "=="},
        {"NOTEQ", "!="},
        {"LESSEQ", "<="},
        {"GRTREQ", ">="},
        {"LOGICAL_AND", "&&"},
        {"LOGICAL_OR", "||"},
        {"SHIFT_LEFT", "<<"},
        {"SHIFT_RIGHT", ">>"},
        {"NOR", "~|"},
        {"NAND", "~&"},
        {"NXOR", "~^"},
        {"ATT_LEFT", "(*"},
        {"ATT_RIGHT", "*)"},
        {"EVENT_TRIG", "->"},
        {"EVENT_ALL", "(*)"},
        {"PLUS_COLON", "+:"},
        {"MINUS_COLON", "-:"},
        {"PARENT_SEARCH", ".."},
        {"ANY_HIER", "..."},
        {"LIT_EQ", "==="},
        {"LIT_NOTEQ", "!=="},
        {"ASHIFT_LEFT", "<<<"},
        {"ASHIFT_RIGHT", ">>>"},
        {"EQGRTR", "=>"},
        {"AST_GRTR", "*>"},
        {"TRIPLE_AND", "&&&"},
    };
    for (const auto& entry : table) {
        // A null result must end the test here, before it reaches the string comparison.
        ASSERT_NE(VLX::operatorTokenText(entry.first), nullptr) << entry.first;
        EXPECT_STREQ(VLX::operatorTokenText(entry.first), entry.second);
        // tokenCode takes the full name, so the prefix is put back. This ties the text table to
        // the parser's real tokens: renaming a token in the grammar without updating the table
        // would fail at this line.
        EXPECT_NE(VLX::tokenCode((std::string("LXOP_") + entry.first).c_str()), -1) << entry.first;
    }
    // These two have no entry of their own, and the null makes the message fall back to the
    // lower-case name, as the 'probe_search' and 'power' cases above expect.
    EXPECT_EQ(VLX::operatorTokenText("PROBE_SEARCH"), nullptr);
    EXPECT_EQ(VLX::operatorTokenText("POWER"), nullptr);
}

// --- Not-yet-built constructs and a clean restart -------------------------------------------

TEST(ParserRestartTest, ActionErrorStopsTheFileAtItsLocation)
{
    TempDir dir;
    dir.write("a.va", "module m(a);\n  analog $nosuch;\nendmodule\n");
    ScanSession session(dir);
    std::string error = parseError(session, "a.va");
    EXPECT_EQ(firstLine(error), "Error: Unable to recognize system task $nosuch.");
    EXPECT_NE(error.find("a.va',2]"), std::string::npos) << error;
    // The error comes before `endmodule`, where modules are filed, so the half-read module m never
    // reaches the design.
    EXPECT_TRUE(session.unit().design()->modules().empty());
}

TEST(ParserRestartTest, NextParseAfterAnActionErrorStartsClean)
{
    TempDir dir;
    dir.write("a.va", "module m(a);\n  analog $nosuch;\nendmodule\n");
    ScanSession session(dir);
    ParseContext& context = session.context("a.va");
    // parse is called directly here, because the context has to be used again after the exception.
    EXPECT_THROW(context.parse(), VLX::CompilerError);
    // The same parser reads the file again, now holding a module that can be built.
    dir.write("a.va", "module n(a, b); endmodule\n");
    // The order matters: the file is rewritten first, then the scanner still open on the old text
    // is closed, and only then is the source opened again for the second parse.
    context.rootScanner()->close();
    context.openSource(nullptr);
    EXPECT_EQ(context.parse(), 0);
    ASSERT_NE(module(session, "n"), nullptr);
    // Two ports, exactly those of the new header, show that nothing from the interrupted module m
    // has leaked into the list.
    EXPECT_EQ(module(session, "n")->ports()->size(), 2u);
}

TEST(ParserRestartTest, NextParseAfterASyntaxErrorStartsClean)
{
    TempDir dir;
    // The text ends inside the port list, so the parser is abandoned with a partly built header,
    // unlike the previous test, which fails in the module body.
    dir.write("a.va", "module m(a, b\n");
    ScanSession session(dir);
    ParseContext& context = session.context("a.va");
    EXPECT_THROW(context.parse(), VLX::CompilerError);
    dir.write("a.va", "module m(a); endmodule\n");
    context.rootScanner()->close();
    context.openSource(nullptr);
    EXPECT_EQ(context.parse(), 0);
    // Reusing the name m gives no conflict, since the failed attempt was never filed.
    EXPECT_NE(module(session, "m"), nullptr);
}

TEST(ParserRestartTest, UserFunctionNamesOfAFailedFileDoNotReachTheNextParse)
{
    TempDir dir;
    dir.write("a.va", "module m(a) x\n");
    dir.write("b.va", "module n(a) x\n");
    ScanSession session(dir, {"-Xdisable-ams"});
    ParseContext& first = session.context("a.va");
    // Names left behind by a module whose parse failed.
    first.addUserFunctionName("f");
    // Confirms that the name is known at first; otherwise the negative check at the end would
    // prove nothing.
    ASSERT_TRUE(first.isUserFunctionName(*first.rootScanner(), "f"));
    ParseContext& second = session.context("b.va");
    // The second file fails as well, at the stray x before its `endmodule`, so the check that
    // follows does not depend on a module being completed.
    EXPECT_THROW(second.parse(), VLX::CompilerError);
    EXPECT_FALSE(second.isUserFunctionName(*second.rootScanner(), "f"));
}

// Each run reads its own configuration: the list values of an earlier run in the same process
// (here the modules taken as native) are not among those of the next one.
TEST(ParserRestartTest, ANextRunReadsOnlyItsOwnConfiguration)
{
    TempDir configured;
    configured.write("home/ams.cfg", "NATIVE_MODULES = amp\n");
    configured.write("a.va", "module m(a); endmodule\n");
    {
        // The inner block ends this session before the next one is created, so the two runs follow
        // each other and never overlap.
        ScanSession session(configured);
        EXPECT_TRUE(session.context("a.va").isSpecialParameterModule("amp"));
    }
    TempDir plain;
    plain.write("a.va", "module m(a); endmodule\n");
    ScanSession session(plain);
    // The second directory has no configuration file, so a positive answer could only come from
    // the value read by the first run.
    EXPECT_FALSE(session.context("a.va").isSpecialParameterModule("amp"));
}

// --- Top-level items -------------------------------------------------------------------------

TEST(ParserTopLevelTest, BeginKeywordsBeforeAModuleIsAccepted)
{
    TempDir dir;
    dir.write("a.v", "`begin_keywords \"1364-2001\"\nmodule m(a); endmodule\n`end_keywords\n");
    ScanSession session(dir);
    ParseContext& context = session.context("a.v");
    EXPECT_EQ(context.parse(), 0);
    EXPECT_NE(module(session, "m"), nullptr);
    // The closing directive restores the state from before the opening one, here no version at
    // all.
    EXPECT_EQ(context.keywordsVersion(), KeywordsVersionNone);
}

// The directive has no matching end and stands after the last module, so its effect can be
// observed only on the context once the parse is over.
TEST(ParserTopLevelTest, BeginKeywordsVersionStaysInForce)
{
    TempDir dir;
    dir.write("a.v", "module m(a); endmodule\n`begin_keywords \"VAMS-2.3\"\n");
    ScanSession session(dir);
    ParseContext& context = session.context("a.v");
    EXPECT_EQ(context.parse(), 0);
    EXPECT_EQ(context.keywordsVersion(), KeywordsVersionVAMS23);
}

TEST(ParserTopLevelTest, UnsupportedBeginKeywordsVersionIsReported)
{
    TempDir dir;
    dir.write("a.va", "`begin_keywords \"1364-1999\"\nmodule m(a); endmodule\n");
    ScanSession session(dir);
    ParseContext& context = session.context("a.va");
    // An unsupported version does not stop the parse: it still returns 0, the complaint goes to
    // the collected messages instead of an exception, and the keyword version stays as it was.
    EXPECT_EQ(context.parse(), 0);
    EXPECT_NE(scannertest::collectedMessages().find(
                  "The `begin_keyword directive does not support '\"1364-1999\"'."),
        std::string::npos)
        << scannertest::collectedMessages();
    EXPECT_EQ(context.keywordsVersion(), KeywordsVersionNone);
}

// The module text itself is valid; the file's name, ending in .map, is what makes the parser
// accept only map file statements.
TEST(ParserTopLevelTest, ModuleInALibraryMapFileIsRejected)
{
    TempDir dir;
    dir.write("lib.map", "module m(a); endmodule\n");
    ScanSession session(dir);
    EXPECT_EQ(firstLine(parseError(session, "lib.map")),
        "Error: Only library, include and config statements are allowed in a map file.");
}

TEST(ParserTopLevelTest, EmptyFileAndTimeUnitsParse)
{
    TempDir dir;
    dir.write("a.va", "");
    // Time-unit declarations are SystemVerilog words.
    dir.write("b.sv", "timeunit 1ns;\ntimeprecision 1ps;\nmodule m(a); endmodule\n");
    ScanSession session(dir);
    EXPECT_EQ(parseError(session, "a.va"), "");
    EXPECT_EQ(parseError(session, "b.sv"), "");
    EXPECT_NE(module(session, "m"), nullptr);
}

// The name is accepted in both languages and the parse succeeds, so the only sign of the
// difference is a message. The next test uses the same text in a .sv file, where that message must
// be absent.
TEST(ParserTopLevelTest, TrailingNameAfterEndmoduleWarnsOutsideSystemVerilog)
{
    TempDir dir;
    dir.write("a.va", "module m(a); endmodule : m\n");
    ScanSession session(dir);
    EXPECT_EQ(parseError(session, "a.va"), "");
    EXPECT_NE(scannertest::collectedMessages().find(
                  "The ': id' feature after an end... is only supported in SystemVerilog."),
        std::string::npos)
        << scannertest::collectedMessages();
}

TEST(ParserTopLevelTest, TrailingNameAfterEndmoduleIsQuietInSystemVerilog)
{
    TempDir dir;
    dir.write("a.sv", "module m(a); endmodule : m\n");
    ScanSession session(dir);
    EXPECT_EQ(parseError(session, "a.sv"), "");
    EXPECT_EQ(scannertest::collectedMessages().find("is only supported in SystemVerilog"),
        std::string::npos)
        << scannertest::collectedMessages();
}

TEST(ParserTopLevelTest, TimeUnitsInsideAModuleAreASyntaxError)
{
    TempDir dir;
    // The first line holds a valid declaration with both units, so the error can come only from
    // the one inside the module.
    dir.write("a.sv", "timeunit 1ns / 1ps;\nmodule m(a);\ntimeunit 1ns;\nendmodule\n");
    ScanSession session(dir);
    EXPECT_EQ(firstLine(parseError(session, "a.sv"))
                  .rfind("Error: syntax error, unexpected 'timeunit'", 0),
        0u);
}

// The end of an included file must not look like the end of input to the parser. The header starts
// in a.va, takes `a, b` from the included file, which has no final newline, and goes on with `, c`
// after the directive, giving one list of three ports in that order.
TEST(ParserTopLevelTest, IncludedFileEndingInsideAHeaderContinuesInTheIncludingFile)
{
    TempDir dir;
    dir.write("ports.vh", "a, b");
    dir.write("a.va", "module m(\n`include \"ports.vh\"\n, c); endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseError(session, "a.va"), "");
    const PortList& ports = *module(session, "m")->ports();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_STREQ(ports[0]->name, "a");
    EXPECT_STREQ(ports[1]->name, "b");
    EXPECT_STREQ(ports[2]->name, "c");
}

} // namespace parser_test
