// Expressions, calls and attributes as the grammar builds them: trees read back from the
// attributes of a module, the messages of the call constructors and builders, command-line
// parameter overrides of identifiers, and `default_transition.
#include "../lexer/ScannerTestSupport.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExprTreeText.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"
#include "parser/GramGenvarDecl.h"

namespace expression_grammar_test {

using scannertest::ScanSession;
using scannertest::TempDir;
using treetext::tree;

namespace {

using testsupport::firstLine;

// Parses the file, the items staying as the grammar built them; the first line of the compile
// error, or "" when it parses.
std::string parseFile(ScanSession& session, const std::string& name)
{
    // Keeping just the first line lets the tests compare a whole message with equality, whatever
    // lines follow it.
    return firstLine(testsupport::parseError(session, name, true));
}

// Gives null for no module as well as for several, so a test never reads the first of many by
// mistake.
const VLX::ModuleRep* onlyModule(ScanSession& session)
{
    const auto& modules = session.unit().design()->modules();
    return modules.size() == 1 ? modules[0] : nullptr;
}

// The attributes of the one module of the file.
const VLX::AttributeList* moduleAttributes(ScanSession& session)
{
    // Null is passed on from onlyModule. parseExpression tests for it; the other callers
    // dereference the result at once, which relies on a source with exactly one module and on an
    // earlier ASSERT that the parse succeeded.
    const VLX::ModuleRep* module = onlyModule(session);
    return module != nullptr ? &module->attributes() : nullptr;
}

// The tree of the value of attribute v in `(* v = <expression> *) module m; endmodule`, or the
// first line of the error.
struct ExprRun {
    // Stays empty whenever error is set, so a test that compares just the tree also fails when the
    // parse does.
    std::string tree;
    std::string error;
};

// Writes the expression into a one-line module in a temporary directory, parses it with the given
// options and renders the attribute's value. The rendering happens while the session and directory
// still exist, so the returned strings depend on neither.
ExprRun parseExpression(const std::string& expression, std::vector<std::string> options = {},
    const std::string& fileName = "a.va")
{
    TempDir dir;
    // The expression goes into the source unchanged. A comma at its top level would start a second
    // attribute, so "a, b" would end in the "no single attribute" error below and not in a tree.
    dir.write(fileName, "(* v = " + expression + " *) module m; endmodule\n");
    ScanSession session(dir, options);
    ExprRun run;
    run.error = parseFile(session, fileName);
    if (!run.error.empty()) return run;
    const VLX::AttributeList* attributes = moduleAttributes(session);
    // Covers a parse that succeeds without leaving exactly one module with one attribute. The
    // result is reported through error, so the caller sees a failed comparison and no invalid
    // access.
    if (attributes == nullptr || attributes->size() != 1) {
        run.error = "no single attribute";
        return run;
    }
    run.tree = tree((*attributes)[0]->value());
    return run;
}

// The expected tree is compared character by character, so the spaces, commas and number spellings
// that tree() writes are part of it.
struct TreeCase {
    std::string expression;
    std::string tree;
};

// Holds no state of its own; it gives the Precedence, Primaries and Calls tables below one common
// test body.
class ExpressionTreeTest : public ::testing::TestWithParam<TreeCase> { };

TEST_P(ExpressionTreeTest, BuildsTheTree)
{
    // The empty options are spelled out just to reach the file name. These cases are parsed as
    // a.vams, while the message cases use the default a.va, and an expression can behave
    // differently in the two tables.
    ExprRun run = parseExpression(GetParam().expression, {}, "a.vams");
    // Both members are checked without stopping, so a failed parse shows its message next to the
    // tree that was expected.
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.tree, GetParam().tree);
}

// The long || case climbs from the loosest operator to the tightest. Binary operators group to the
// left and ?: to the right. Unary minus binds tighter than **, so -2**2 multiplies (- 2) by
// itself. ** also groups to the left: 2**3**2 squares 2**3, giving 8 * 8 = 64 and not 2**9 = 512.
// The exponents 2 and 3 unroll into a product that starts at 1, or at 1.0 for pow(x, 2), while 5
// and 2.5 stay calls. Unary plus leaves no node, and (1:2:3) yields its middle value.
INSTANTIATE_TEST_SUITE_P(Precedence, ExpressionTreeTest,
    ::testing::Values(TreeCase {"a - b - c", "(- (- a b) c)"},
        TreeCase {"a ? b : c ? d : e", "(? a b (? c d e))"},
        TreeCase {"a || b && c | d ^ e & f == g < h << i + j * k",
            "(|| a (&& b (| c (^ d (& e (== f (< g (<< h (+ i (* j k))))))))))"},
        TreeCase {"a / b % c", "(% (/ a b) c)"},
        TreeCase {"a !== b === c != d", "(!= (=== (!== a b) c) d)"},
        TreeCase {"a >>> b <<< c >> d", "(>> (<<< (>>> a b) c) d)"},
        TreeCase {"a <= b >= c > d", "(> (>= (<= a b) c) d)"},
        TreeCase {"-2**2", "(* (* 1 (- 2)) (- 2))"},
        TreeCase {"2**3**2", "(* (* 1 (* (* (* 1 2) 2) 2)) (* (* (* 1 2) 2) 2))"},
        TreeCase {"a ** -b", "pow(a,(- b))"}, TreeCase {"x ** 5", "pow(x,5)"},
        TreeCase {"x ** 2", "(* (* 1 x) x)"}, TreeCase {"pow(x, 2)", "(* (* 1.0 x) x)"},
        TreeCase {"pow(x, 0)", "1.0"}, TreeCase {"pow(x, 2.5)", "pow(x,2.5)"},
        TreeCase {"a ~& b", "(~& a b)"}, TreeCase {"a ~| b ~^ c", "(~| a (~^ b c))"},
        TreeCase {"~&a", "(red ~& a)"}, TreeCase {"^a | &b", "(| (red ^ a) (red & b))"},
        TreeCase {"~|a + ~^b", "(+ (red ~| a) (red ~^ b))"},
        TreeCase {"!a - ~b", "(- (! a) (~ b))"}, TreeCase {"+x", "x"}, TreeCase {"(1:2:3)", "2"},
        TreeCase {"(a)", "a"}),
    [](const ::testing::TestParamInfo<TreeCase>& info) {
        // GoogleTest needs unique names made of plain characters, which the expressions are not.
        // The number is the position in the table, so a case inserted in the middle renames those
        // after it.
        return "Case" + std::to_string(info.index);
    });

// An empty argument counts only next to others: f({}) has no arguments, but f(a, {}) has a null
// second one. Method calls put the object first, so s.len() becomes len(<s>). The "instance"
// argument of $random is dropped, inf becomes a finite number, and $vt expands to a product with
// $temperature or with the given argument. $foo(1) reduces to its argument here, in a.vams,
// whereas the message table expects an error for it in a.va.
INSTANTIATE_TEST_SUITE_P(Primaries, ExpressionTreeTest,
    ::testing::Values(TreeCase {"12", "12"}, TreeCase {"1.5e3", "1.5e3"},
        TreeCase {"\"text\"", "\"text\""}, TreeCase {"4'b1010", "'10"}, TreeCase {"'hff", "'255"},
        TreeCase {"inf", "3.40282346638528860e+38"}, TreeCase {"top.sub.n", "<top/sub/n>"},
        TreeCase {".n", "<./n>"}, TreeCase {".top.n", "<./top/n>"},
        TreeCase {"$root.top.n", "<$root/top/n>"}, TreeCase {"..n", "<../n>"},
        TreeCase {"...a.b", "<.../a/b>"}, TreeCase {"a.potential.abstol", "a.potential.abstol"},
        TreeCase {"a[1].flow.units", "a[1].flow.units"}, TreeCase {"delay(x, 1)", "absdelay(x,1)"},
        TreeCase {"Delay(x, 1)", "Delay?(x,1)"}, TreeCase {"V(a,b)", "V?(a,b)"},
        TreeCase {"I(<p>)", "port I(<p>)"}, TreeCase {"f()", "f?()"},
        TreeCase {"f(a, )", "f?(a,null)"}, TreeCase {"f(,)", "f?(null,null)"},
        TreeCase {"f({})", "f?()"}, TreeCase {"f(a, {})", "f?(a,null)"},
        TreeCase {"{a, b}", "{a,b}"}, TreeCase {"{2{a}}", "{2{a}}"},
        TreeCase {"s.len()", "len(<s>)"}, TreeCase {"top.s.substr(1, 2)", "substr(<top/s>,1,2)"},
        TreeCase {"$abstime", "$abstime"}, TreeCase {"$abstime()", "$abstime"},
        TreeCase {"$temperature", "$temperature"},
        TreeCase {"$random(s, \"instance\") + $arandom", "(+ $random(s) $arandom)"},
        TreeCase {"$vt", "(* (SORVANE_k_div_q) $temperature)"},
        TreeCase {"$vt(t)", "(* SORVANE_k_div_q t)"}, TreeCase {"$mfactor", "$mfactor"},
        TreeCase {"$foo(1)", "1"},
        TreeCase {"analysis(\"ac\", \"tran\")", "analysis(\"ac\",\"tran\")"},
        TreeCase {"ac_stim(\"ac\", 2)", "ac_stim(\"ac\";2,null,null,null)"}),
    [](const ::testing::TestParamInfo<TreeCase>& info) {
        // The index starts again at 0 in each table, and the suite prefix, here Primaries, keeps
        // the full test names apart.
        return "Case" + std::to_string(info.index);
    });

// Arguments with a limited domain are wrapped in clamps, the inner max giving the lower bound and
// the outer min the upper. For acos, 2 passes max(2,-1) = 2 and then min(2,1) = 1, and -3 ends at
// -1. The atanh bounds lie just inside -1 and 1, where the function is infinite; acosh needs a
// lower bound alone. The max around the arguments of log and ln carries no clamp mark. Source
// names change too: log becomes log10 and ln becomes log. Numeric path segments keep their
// spelling, as in 007, and noise calls without a name receive a default one.
INSTANTIATE_TEST_SUITE_P(Calls, ExpressionTreeTest,
    ::testing::Values(
        TreeCase {"acos(x)",
            "acos(clamp-min(clamp-max(x,-1.0000000000000000e+00),1.0000000000000000e+00))"},
        TreeCase {"asin(min(x, 1))",
            "asin(clamp-min(clamp-max(min(x,1),-1.0000000000000000e+00),1.0000000000000000e+00))"},
        TreeCase {"atanh(x)",
            "atanh(clamp-min(clamp-max(x,-9.9999999999999989e-01),9.9999999999999989e-01))"},
        TreeCase {"cosh(x) + sinh(y)",
            "(+ cosh(clamp-min(clamp-max(x,-5.0000000000000000e+02),5.0000000000000000e+02)) "
            "sinh(clamp-min(clamp-max(y,-5.0000000000000000e+02),5.0000000000000000e+02)))"},
        TreeCase {"acosh(x)", "acosh(clamp-max(x,1.0000000000000000e+00))"},
        TreeCase {"abs(x) + asinh(x) + atan(x) + atan2(y, x)",
            "(+ (+ (+ abs(x) asinh(x)) atan(x)) atan2(y,x))"},
        TreeCase {"ceil(x) + clog2(x) + cos(x) + floor(x)",
            "(+ (+ (+ ceil(x) clog2(x)) cos(x)) floor(x))"},
        TreeCase {"hypot(x, y) + sin(x) + sqrt(x) + tan(x) + tanh(x)",
            "(+ (+ (+ (+ hypot(x,y) sin(x)) sqrt(x)) tan(x)) tanh(x))"},
        TreeCase {"exp(x) + limexp(x)", "(+ exp(x) limexp(x))"},
        TreeCase {"log(x) + ln(x)", "(+ log10(max(x,1e-300)) log(max(x,1e-300)))"},
        TreeCase {"min(a, b) + max(a, b)", "(+ min(a,b) max(a,b))"},
        TreeCase {"last_crossing(x, 1)", "last_crossing(x,1)"},
        TreeCase {"ddt(x) + ddt(x, 1)", "(+ ddt(x) ddt(x,1))"},
        TreeCase {"idt(x, 0) + idtmod(x, 0, 1)", "(+ idt(x,0) idtmod(x,0,1))"},
        TreeCase {"absdelay(x, 1, 2)", "absdelay(x,1,2)"},
        TreeCase {"transition(x, 0, 1) + slew(x)", "(+ transition(x,0,1) slew(x))"},
        TreeCase {"ddx(x, V(a))", "ddx(x, V(a))"},
        TreeCase {"ddx(x, V(a.b.1))", "ddx(x, V(<a/b/1>))"},
        TreeCase {"ddx(x, V(a.b[2]))", "ddx(x, V(<a/b>[2]))"},
        TreeCase {"ddx(x, I(.1))", "ddx(x, I(<./1>))"},
        TreeCase {"ddx(x, V(..007))", "ddx(x, V(<../007>))"},
        TreeCase {"ddx(x, V(...1.50))", "ddx(x, V(<.../1.50>))"},
        TreeCase {"ddx(x, V(...a.2.5))", "ddx(x, V(<.../a/2/5>))"},
        TreeCase {"ddx(x, V(.3))", "ddx(x, V(<./3>))"},
        TreeCase {"laplace_nd(x, {1}, {1, 1e-3}, 1e-6)", "laplace_nd(x; {1}; {1,1e-3})"},
        TreeCase {"laplace_nd(x, {1}, {1, 1e-3})", "laplace_nd(x; {1}; {1,1e-3})"},
        TreeCase {"laplace_zp(x, n, d) + laplace_np(x, n[0:1], )",
            "(+ laplace_zp(x; n; d) laplace_np(x; n[0:1]; -))"},
        TreeCase {"zi_nd(x, {1}, {1}, 1e-3, 0)", "zi_nd(x; {1}; {1}; 1e-3,0)"},
        TreeCase {"$limit(V(a,c))", "$limit[0 default](V(a,c))"},
        TreeCase {"$limit(V(a,c), \"pnjlim\", vt, vcrit)", "$limit[1 \"pnjlim\"](V(a,c),vt,vcrit)"},
        TreeCase {"$limit(V(a,c), myfn)", "$limit[2 myfn](V(a,c))"},
        TreeCase {"$table_model(x, y, \"data.tbl\", \"1L,1L\")",
            "$table_model(x,y,\"data.tbl\",\"1L,1L\")"},
        TreeCase {"$table_model(x, {1,2,3}, \"f\")", "$table_model(x,array{1,2,3},\"f\")"},
        TreeCase {"$table_model(a,,b)", "$table_model(a,-,b)"},
        TreeCase {"$table_model(,,b)", "$table_model(-,b)"},
        TreeCase {"white_noise(pwr)", "white_noise(pwr,\"__white__\")"},
        TreeCase {"flicker_noise(p, 1, \"f\")", "flicker_noise(p,1,\"f\")"},
        TreeCase {"noise_table_log(\"f.dat\", \"n\")", "noise_table_log(\"f.dat\",\"n\")"},
        TreeCase {"noise_table({1, 2}) + noise_table(tab)",
            "(+ noise_table({1,2},\"__table__\") noise_table(tab,\"__table__\"))"},
        TreeCase {"noise_table(t[0:1]) + noise_table_log(t[a:b + 1], \"n\")",
            "(+ noise_table(t[0:1],\"__table__\") noise_table_log(t[a:(+ b 1)],\"n\"))"}),
    [](const ::testing::TestParamInfo<TreeCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// The message is the complete first line, including the "Error: " in front, because the test
// compares for equality.
struct MessageCase {
    std::string expression;
    std::string message;
};

// Runs with the default options and file name, so the messages below are those of a.va without
// -strict.
class ExpressionMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(ExpressionMessageTest, ReportsTheError)
{
    // The tree is left out of the comparison, since parseExpression leaves it empty on an error.
    EXPECT_EQ(parseExpression(GetParam().expression).error, GetParam().message);
}

// Messages name the function a call was mapped to, not the word in the source: ln() complains
// about log, log(a, b) about log10, delay(x) about absdelay and $abstime(1) about $realtime().
// Empty arguments count once there is a comma, so $abstime(,) is refused although $abstime()
// parses in the table of primaries. In V(a.1) the scanner takes .1 as a real number, which
// explains the REALNUM in the message. Null arguments have their own message: atan2(x, ) has the
// right count and still fails.
INSTANTIATE_TEST_SUITE_P(Messages, ExpressionMessageTest,
    ::testing::Values(MessageCase {"sin()",
                          "Error: Expected 1 argument(s) for function sin; received 0 arguments."},
        MessageCase {
            "sin(a, b)", "Error: Expected 1 argument(s) for function sin; received 2 arguments."},
        MessageCase {"atan2(x, )", "Error: Null arguments are not allowed for 'atan2'."},
        // A lone empty argument is no argument at all.
        MessageCase {
            "sin({})", "Error: Expected 1 argument(s) for function sin; received 0 arguments."},
        MessageCase {"max(a, {})", "Error: Null arguments are not allowed for 'max'."},
        MessageCase {
            "ln()", "Error: Expected 1 argument(s) for function log; received 0 arguments."},
        MessageCase {
            "log(a, b)", "Error: Expected 1 argument(s) for function log10; received 2 arguments."},
        MessageCase {
            "pow(x)", "Error: Expected 2 argument(s) for function pow; received 1 arguments."},
        MessageCase {"ddt()", "Error: The ddt operator must be called with one or two arguments."},
        MessageCase {
            "idt(a, b, c, d, e)", "Error: The idt operator takes between 1 and 4 arguments."},
        MessageCase {"idtmod(a, b, c, d, e, f)",
            "Error: The idtmod operator takes between 1 and 5 arguments."},
        MessageCase {"absdelay(x)", "Error: The absdelay operator takes either 2 or 3 arguments."},
        MessageCase {"delay(x)", "Error: The absdelay operator takes either 2 or 3 arguments."},
        MessageCase {
            "transition()", "Error: The transition operator takes between 1 and 5 arguments."},
        MessageCase {"slew(a,b,c,d)", "Error: The slew operator takes between 1 and 3 arguments."},
        MessageCase {"$limit(V(a,c), \"\")",
            "Error: In '$limit()', invalid limit function name argument (argument 1). Name has "
            "zero length"},
        MessageCase {"$limit(V(top.x))",
            "Error: In '$limit()', the limited quantity must be a branch access."},
        MessageCase {"$foo(1)", "Error: Unable to recognize system call '$foo'."},
        MessageCase {"$abstime(1)", "Error: $realtime() call does not take any arguments."},
        MessageCase {"$abstime(,)", "Error: $realtime() call does not take any arguments."},
        MessageCase {"$random(s, \"Global\")", "Error: $random takes at most one argument."},
        MessageCase {"$fgets(s)", "Error: The $fgets call requires two arguments."},
        MessageCase {"$vt(a, b)", "Error: The $vt() function takes at most one argument."},
        MessageCase {"$mfactor(1)",
            "Error: The system parameter '$mfactor' does not take any input arguments."},
        MessageCase {"analysis()", "Error: The analysis() call requires at least one argument."},
        MessageCase {"{a,,b}", "Error: syntax error, unexpected ','"},
        MessageCase {
            "ddx(x, V(a.1))", "Error: syntax error, unexpected 'REALNUM', expecting ')' or ','"},
        MessageCase {"x = 1", "Error: Inline assignments are prohibited."},
        MessageCase {"s.foo()", "Error: Unsupported method call 'foo'."},
        MessageCase {"s.len(1)", "Error: The .len() call takes no arguments."},
        MessageCase {"s.substr(1)", "Error: The .substr() call takes two arguments."}),
    [](const ::testing::TestParamInfo<MessageCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// --- Locations -------------------------------------------------------------------------------

TEST(ExpressionLocationTest, NodesStandAtTheirFirstToken)
{
    TempDir dir;
    dir.write("a.vams", "(* v =\n  a +\n b * -c *) module m; endmodule\n");
    ScanSession session(dir);
    // Must stop the test on failure, because the next statement dereferences the attribute list.
    ASSERT_EQ(parseFile(session, "a.vams"), "");
    // The sum begins at its left operand a, not at the + sign. The cast also proves the shape: +
    // is the root and the product hangs on its right.
    const auto* sum = dynamic_cast<const VLX::AddExpr*>((*moduleAttributes(session))[0]->value());
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->location().beginLine, 2);
    EXPECT_EQ(sum->location().beginColumn, 3);
    const auto* product = dynamic_cast<const VLX::MultExpr*>(sum->right());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->location().beginLine, 3);
    EXPECT_EQ(product->location().beginColumn, 2);
    // The right operand is the negation, so its column is that of the minus sign and not of c.
    EXPECT_EQ(product->right()->location().beginColumn, 6);
}

// --- Inline assignments, the older concatenation form and -strict ----------------------------

TEST(ExpressionWarningTest, InlineAssignmentIsWarnedWhenAllowed)
{
    // Assignments group to the right, so y = 1 is the value given to x. Without the option, the
    // message table expects x = 1 to fail with the same words.
    ExprRun run = parseExpression("x = y = 1", {"-Xallow-inline-assn"});
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.tree, "(= x (= y 1))");
    // The parse succeeded, so the words have to be found among the collected messages and not in
    // run.error. The full collection is printed if they are missing.
    EXPECT_NE(scannertest::collectedMessages().find("Inline assignments are prohibited."),
        std::string::npos)
        << scannertest::collectedMessages();
}

// One source runs twice. By default the brackets build the same {1,2} as braces would and leave a
// message; under -strict that message becomes the error that ends the parse.
TEST(ExpressionWarningTest, BracketedArrayIsWarnedOrRefusedUnderStrict)
{
    const char* text = "laplace_nd(x, [1, 2], {1})";
    const char* message = "Concatenation syntax does not comply with Verilog-AMS LRM 2.0 and "
                          "beyond, please change '[' to '}'.";
    ExprRun run = parseExpression(text);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.tree, "laplace_nd(x; {1,2}; {1})");
    EXPECT_NE(scannertest::collectedMessages().find(message), std::string::npos);
    // The expected text is built from the same constant, so both runs are held to one wording. The
    // std::string is needed because two C strings cannot be added.
    EXPECT_EQ(parseExpression(text, {"-strict"}).error, std::string("Error: ") + message);
}

// By default $freq is accepted and renamed to $realfreq. The strict run refuses it by the name
// used in the source.
TEST(ExpressionWarningTest, FrequencyIsUnknownUnderStrict)
{
    EXPECT_EQ(parseExpression("$freq").tree, "$realfreq");
    EXPECT_EQ(parseExpression("$freq", {"-strict"}).error,
        "Error: Unable to recognize system call '$freq'.");
    // Here just the strict run is checked: a second argument to $fopen is refused.
    EXPECT_EQ(parseExpression("$fopen(\"f\", \"r\")", {"-strict"}).error,
        "Error: The $fopen call expects a single argument.");
}

// The error is not compared separately; a failed parse would leave the tree empty and fail the
// first check.
TEST(ExpressionWarningTest, DeprecatedLimexpBecomesLimexp)
{
    ExprRun run = parseExpression("$limexp(x)");
    EXPECT_EQ(run.tree, "limexp(x)");
    EXPECT_NE(scannertest::collectedMessages().find(
                  "Use of $limexp is deprecated. The limexp call should be used instead."),
        std::string::npos);
}

// --- Attributes ------------------------------------------------------------------------------

struct AttributeCase {
    // Includes its own (* and *), so a case can place several lists in front of the module.
    std::string attributes;
    std::string names; // name=tree, ...
};

// Needs its own body because parseExpression accepts just one attribute, while these cases have up
// to two and check their names as well.
class AttributeListTest : public ::testing::TestWithParam<AttributeCase> { };

TEST_P(AttributeListTest, ReadsTheAttributes)
{
    TempDir dir;
    dir.write("a.va", GetParam().attributes + " module m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseFile(session, "a.va"), "");
    std::string names;
    // Joins the attributes in list order, so a case checks their order and number along with the
    // values.
    for (const auto& attribute : *moduleAttributes(session))
        names += (names.empty() ? "" : ", ") + std::string(attribute->name()) + "=" +
            tree(attribute->value());
    EXPECT_EQ(names, GetParam().names);
}

// An attribute without a value reads as 1. Commas and semicolons both separate, a trailing comma
// adds nothing, and two lists in a row end up in one. A declared type and range leave no trace:
// integer n[3:0] = 5 is simply n=5.
INSTANTIATE_TEST_SUITE_P(Lists, AttributeListTest,
    ::testing::Values(AttributeCase {"(* a *)", "a=1"},
        AttributeCase {"(* a = \"x\" *)", "a=\"x\""}, AttributeCase {"(* a, b = 2, *)", "a=1, b=2"},
        AttributeCase {"(* a; b *)", "a=1, b=1"}, AttributeCase {"(* a *) (* b *)", "a=1, b=1"},
        AttributeCase {"(* integer n[3:0] = 5 *)", "n=5"},
        AttributeCase {"(* real r = 1.5, integer i *)", "r=1.5, i=1"}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(AttributeTest, StringValueAndNameTests)
{
    TempDir dir;
    // The order matters, as the checks below go by index: a string, the probe name in capitals and
    // in small letters, the compact model name, and a number.
    dir.write("a.va",
        "(* a = \"x\", VLX_PROBE, vlx_probe, vlx_compact_model, b = 1 *) module m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseFile(session, "a.va"), "");
    const VLX::AttributeList& list = *moduleAttributes(session);
    // Stops here on a wrong count, since the indices up to 4 would otherwise reach past the end.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[0]->isString());
    // The quotes belong to the stored value.
    EXPECT_EQ(list[0]->stringValue(), "\"x\"");
    // Names are matched with regard to case, so VLX_PROBE is not the probe attribute but vlx_probe
    // is.
    EXPECT_FALSE(list[1]->isProbeAttr());
    EXPECT_TRUE(list[2]->isProbeAttr());
    EXPECT_TRUE(list[3]->isCompactModelAttr());
    EXPECT_FALSE(list[3]->isCompactModelNoiseAttr());
    EXPECT_FALSE(list[4]->isString());
    // Asking a number for its string value is allowed and yields an empty string.
    EXPECT_EQ(list[4]->stringValue(), "");
}

// --- Parameter overrides of identifiers ------------------------------------------------------

struct OverrideCase {
    // Goes behind "p=" on the command line exactly as it stands, even when empty.
    std::string value;
    std::string tree; // of the port index, when it parses
    // Empty for a value that is accepted; otherwise the whole first line, which quotes the refused
    // value.
    std::string error;
};

// Uses a port index because the identifier p stands there in the module header, and its tree shows
// directly whether it was replaced.
class ParameterOverrideTest : public ::testing::TestWithParam<OverrideCase> { };

TEST_P(ParameterOverrideTest, ReplacesTheIdentifier)
{
    TempDir dir;
    dir.write("a.va", "module m(a[p]); endmodule\n");
    // The override takes two arguments: the option with the module name behind the colon, then the
    // parameter with its value.
    ScanSession session(dir, {"-Xparam:m", "p=" + GetParam().value});
    std::string error = parseFile(session, "a.va");
    EXPECT_EQ(error, GetParam().error);
    // A refused value ends the case here, after its message has been compared, since there is no
    // port to read.
    if (!error.empty()) return;
    const VLX::ModuleRep* module = onlyModule(session);
    ASSERT_NE(module, nullptr);
    // Reads the first port, the only one in the header of m.
    const PortNode& port = *(*module->ports())[0];
    EXPECT_EQ(tree(port.index), GetParam().tree);
}

// A real keeps the spelling of the command line, as in .5E-2, and -2 becomes one constant, not the
// negation (- 2). The whole value must be a number: 1.5x, 0x10 and the empty value are refused. So
// are numbers out of range: 99999999999 is above 2147483647, the largest 32-bit integer, and 1e999
// is above the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Values, ParameterOverrideTest,
    ::testing::Values(OverrideCase {"3", "3", ""}, OverrideCase {"-2", "-2", ""},
        OverrideCase {"1.5", "1.5", ""}, OverrideCase {"1e3", "1e3", ""},
        OverrideCase {".5E-2", ".5E-2", ""},
        OverrideCase {
            "abc", "", "Error: Invalid value 'abc' for parameter 'p' given with -Xparam."},
        OverrideCase {
            "1.5x", "", "Error: Invalid value '1.5x' for parameter 'p' given with -Xparam."},
        OverrideCase {"", "", "Error: Invalid value '' for parameter 'p' given with -Xparam."},
        OverrideCase {"99999999999", "",
            "Error: Invalid value '99999999999' for parameter 'p' given with -Xparam."},
        OverrideCase {
            "1e999", "", "Error: Invalid value '1e999' for parameter 'p' given with -Xparam."},
        OverrideCase {
            "0x10", "", "Error: Invalid value '0x10' for parameter 'p' given with -Xparam."}),
    [](const ::testing::TestParamInfo<OverrideCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(ParameterOverrideTest, OtherModulesAndNamesKeepTheIdentifier)
{
    TempDir dir;
    // Each module misses the override in one way: m has the right module name but uses q, and n
    // uses p but is another module.
    dir.write("a.va", "module m(a[q]); endmodule\nmodule n(b[p]); endmodule\n");
    ScanSession session(dir, {"-Xparam:m", "p=3"});
    ASSERT_EQ(parseFile(session, "a.va"), "");
    // Read directly, because onlyModule would return null for two modules.
    const auto& modules = session.unit().design()->modules();
    // Guards the two indexed reads that follow.
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(tree((*modules[0]->ports())[0]->index), "q");
    EXPECT_EQ(tree((*modules[1]->ports())[0]->index), "p");
}

// --- `default_transition ---------------------------------------------------------------------

TEST(DefaultTransitionTest, TrailingUnitIsWarnedAndTheValueKept)
{
    TempDir dir;
    dir.write("a.va", "`default_transition 10 ns\nmodule m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseFile(session, "a.va"), "");
    // The value stays 10, so the unit is dropped and does not scale it to 10e-9.
    EXPECT_EQ(session.unit().defaultTransition(), 10.0);
    EXPECT_NE(
        scannertest::collectedMessages().find("Illegal trailing unit 'ns' on `default_transition."),
        std::string::npos)
        << scannertest::collectedMessages();
}

// The wording is that of the default run above, but under -strict it ends the parse.
TEST(DefaultTransitionTest, TrailingUnitIsAnErrorUnderStrict)
{
    TempDir dir;
    dir.write("a.va", "`default_transition 10 ns\nmodule m; endmodule\n");
    ScanSession session(dir, {"-strict"});
    EXPECT_EQ(
        parseFile(session, "a.va"), "Error: Illegal trailing unit 'ns' on `default_transition.");
}

TEST(DefaultTransitionTest, NegativeValueIsRefused)
{
    TempDir dir;
    dir.write("a.va", "`default_transition -1\nmodule m; endmodule\n");
    // No option is needed here: a negative value is an error even without -strict.
    ScanSession session(dir);
    EXPECT_EQ(parseFile(session, "a.va"),
        "Error: Negative arguments to `default_transition are prohibited.");
}

} // namespace

namespace {

// Works on the item directly, without a parse, to pin down who holds the attributes. The item
// keeps its own list, but the entries in it are shared pointers to the same objects.
TEST(GramModuleItemTest, AttributeListsAreSharedCopies)
{
    auto attribute = std::make_shared<VLX::GramAttribute>("a", nullptr);
    VLX::AttributeList grammarList {attribute};
    SourceLocation itemLocation;
    // An unusual line number, so that the last check can tell the item's own location from that of
    // its attributes.
    itemLocation.beginLine = 7;
    VLX::GramGenvarDecl item(nullptr, itemLocation);
    EXPECT_EQ(item.attributeLocation().beginLine, 1);
    EXPECT_EQ(item.attributeLocation().beginColumn, 1);

    SourceLocation at;
    at.beginLine = 3;
    item.setAttributesAndLocation(grammarList, at);
    ASSERT_EQ(item.attributes().size(), 1u);
    // Comparing the addresses shows that the attribute itself was not duplicated.
    EXPECT_EQ(item.attributes()[0].get(), attribute.get());
    EXPECT_EQ(item.attributeLocation().beginLine, 3);
    // The item's own list goes back in and must still hold its one entry afterwards.
    item.setAttributesAndLocation(item.attributes(), at);
    EXPECT_EQ(item.attributes().size(), 1u);

    // Three pointers share the attribute at this point: the local one, the one in grammarList and
    // the item's. Clearing the list drops one and must not empty the item.
    grammarList.clear();
    EXPECT_EQ(attribute.use_count(), 2); // the test's pointer and the item's copy
    item.setAttributes(VLX::AttributeList {});
    EXPECT_TRUE(item.attributes().empty());
    // Setting a list without a location resets the line to -1, which differs from the initial 1
    // and replaces the 3 set above.
    EXPECT_EQ(item.attributeLocation().beginLine, -1);
    // The item's own location is untouched by these changes.
    EXPECT_EQ(item.location().beginLine, 7);
}

} // namespace

namespace {

TEST(FunctionCallTest, ArgumentsAreWalkedForWrittenVariables)
{
    TempDir dir;
    // The nested call makes the walk go through more than one level of arguments.
    dir.write("a.va", "(* v = hypot(a, sin(b)) *) module m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseFile(session, "a.va"), "");
    VLX::ExprCollection written;
    EXPECT_NO_THROW((*moduleAttributes(session))[0]->value()->collectWrittenVariables(written));
    // Plain reads of a and b are not writes; compare the seed of $random in
    // RandomSeedIsAWrittenVariable.
    EXPECT_TRUE(written.empty());
}

} // namespace

namespace {

TEST(ConditionalExprTest, SmoothedConditionBlendsTheBranches)
{
    // The run without the option gives the baseline that the smoothed tree has to differ from.
    ExprRun plain = parseExpression("x > y ? a : b");
    EXPECT_EQ(plain.tree, "(? (> x y) a b)");
    // The blend weighs both branches: a weight of 1 gives a, 0 gives b and 0.5 gives their mean.
    ExprRun smoothed = parseExpression("x > y ? a : b", {"-Xsmooth"});
    ASSERT_EQ(smoothed.error, "");
    // a*c + b*(1.0 - c'), c the smoothed comparison and c' a copy of it.
    EXPECT_EQ(smoothed.tree.rfind("(+ (* a ", 0), 0u) << smoothed.tree;
    // The texts of the smoothed comparison and of its copy are not compared, just the frame around
    // them, so a change of the smoothing formula leaves this test alone.
    EXPECT_NE(smoothed.tree.find(") (* b (- 1.0 "), std::string::npos) << smoothed.tree;
    // A comparison of two constants stays a conditional even with the option.
    EXPECT_EQ(parseExpression("1 > 0 ? a : b", {"-Xsmooth"}).tree, "(? (> 1 0) a b)");
    // So does a condition that is not a comparison.
    EXPECT_EQ(parseExpression("c ? a : b", {"-Xsmooth"}).tree, "(? c a b)");
}

} // namespace

namespace {

// Pairs a call with the value type that its node must report after parsing.
struct SystemTypeCase {
    std::string call;
    VLX::ValueType type;
};

TEST(SystemCallTest, ValueTypesFollowTheFunction)
{
    // Similar names can differ in type: $rdist_normal is real while $dist_poisson is an integer.
    // analysis() reports real, although $param_given is boolean.
    const SystemTypeCase cases[] = {{"$abstime", VLX::ValueReal}, {"$random", VLX::ValueInteger},
        {"$param_given(p)", VLX::ValueBoolean}, {"$fopen(\"f\")", VLX::ValueInteger},
        {"$rdist_normal(s, 0, 1)", VLX::ValueReal}, {"$dist_poisson(s, 2)", VLX::ValueInteger},
        {"analysis(\"ac\")", VLX::ValueReal}};
    for (const SystemTypeCase& c : cases) {
        // Adds the call to a failure message; without it the loop would not show which case
        // failed.
        SCOPED_TRACE(c.call);
        // A fresh directory and session for each case keep one parse from affecting the next.
        TempDir dir;
        dir.write("a.va", "(* v = " + c.call + " *) module m; endmodule\n");
        ScanSession session(dir);
        // Leaves the whole test and not just this case, so the calls after a failed parse are not
        // checked.
        ASSERT_EQ(parseFile(session, "a.va"), "");
        EXPECT_EQ((*moduleAttributes(session))[0]->value()->valueType(), c.type);
    }
}

TEST(SystemCallTest, RandomSeedIsAWrittenVariable)
{
    TempDir dir;
    // The first attribute writes a variable and the second does not, so one source covers both
    // outcomes.
    dir.write("a.va", "(* v = $random(seed), w = $abstime *) module m; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(parseFile(session, "a.va"), "");
    VLX::ExprCollection written;
    (*moduleAttributes(session))[0]->value()->collectWrittenVariables(written);
    // Has to hold before written[0] is read.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_STREQ(dynamic_cast<VLX::SymbolicIdentifier*>(written[0])->name(), "seed");
    (*moduleAttributes(session))[1]->value()->collectWrittenVariables(written);
    // The collection is reused without clearing. A size still at 1 shows that $abstime adds
    // nothing and that the walk leaves earlier entries in place.
    EXPECT_EQ(written.size(), 1u);
}

} // namespace

} // namespace expression_grammar_test
