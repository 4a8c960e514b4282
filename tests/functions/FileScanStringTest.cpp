// The file functions, the scan calls and their format compiler, the string methods and the
// conditional-operator builder, over calls parsed from small modules with declared variables;
// the emitted code is compiled with gcc -c against the runtime headers.
#include "../lexer/ScannerTestSupport.h"
#include "../support/RaisedError.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/FunctionItem.h"
#include "codegen/expr/CodeValue.h"
#include "functions/FileCall.h"
#include "functions/RteFunctionCall.h"
#include "functions/ScanCall.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"
// Parses small modules whose attribute values are the expressions under test, binds them, and
// compares the emitted C text, value types and messages with expected strings. Parsed carries the
// steps: a test first checks error() for construction messages, then calls bind(i), and only then
// reads text(i), because binding hands out the $fopen numbers and rewrites the literal form of
// $sscanf. The message tests follow the same path and expect one stage to refuse. The last test
// wraps all emitted texts in one C function and gives it to gcc through posix_spawnp, which needs
// environ; POSIX leaves its declaration to the program.
extern char** environ;

namespace file_scan_string_test {

using scannertest::TempDir;
using namespace VLX;

namespace {

using testsupport::errorOf;
using testsupport::firstLine;

// The variables every module under test declares.
const char* const kDeclarations = "integer fd, i, j, k; real r; string s, t; integer ia[0:3]; "
                                  "real ra[0:3]; parameter string p = \"x\"; electrical a;";

// A module `(* v0 = <e0>, ... *) module m(a); <declarations> endmodule`: each attribute value
// is one expression under test.
class Parsed : public testsupport::AttributeCalls {
public:
    // All expressions of one object share a single module, so whatever binding adds to that
    // module, such as the count of $fopen calls, runs across them in the order they are bound.
    explicit Parsed(
        const std::vector<std::string>& expressions, std::vector<std::string> options = {})
        : AttributeCalls(std::string(testsupport::electricalPrelude()) + "(* " +
                  testsupport::attributeList(expressions) + " *) module m(a); " + kDeclarations +
                  " endmodule\n",
              testsupport::SourceSetup(std::move(options)).inFile("input.va"))
    {
    }
    // The vector type is spelled out so that the call picks the constructor above; passing the
    // bare string would select this same constructor again.
    explicit Parsed(const std::string& expression) : Parsed(std::vector<std::string> {expression})
    {
    }

    // The C text of the node, or the first message line prefixed by "!".
    std::string text(size_t i = 0)
    {
        // The result stays empty when toCText() raises, so the error text decides which of the two
        // is returned. Callers rely on the mark: ScanMessageTest strips it with substr(1), and the
        // gcc test looks for it in the first character.
        std::string result;
        std::string error = errorOf([&] { result = node(i)->toCText(); });
        return error.empty() ? result : "!" + error;
    }
    // The C text of a declared variable, as the calls print it.
    std::string variable(const char* name)
    {
        // A fresh identifier is bound in the same module and printed, so the expected strings
        // follow the module's own storage names and no test has to spell them out.
        SymbolicIdentifier identifier(
            &source().session->context("input.va"), name, nullptr, SourceLocation(), nullptr);
        identifier.bindInModule(nullptr, module());
        return identifier.toCText();
    }
};

// The message is kept without its "Error: " prefix, which the tests add when they compare.
struct MessageCase {
    std::string expression;
    std::string message;
};

// ---- file functions

TEST(FileCallTest, OpenCallsAreNumberedAndBracketedByDescriptorLines)
{
    // The last argument of VLX_FileOpen is the call's number, given by the order of binding: 0 for
    // the first and 1 for the second. An omitted mode is printed as a null char pointer, so the C
    // call has the same number of arguments in both forms.
    Parsed parsed(std::vector<std::string> {"$fopen(\"f\")", "$fopen(\"g\", \"w\")"});
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(0), "");
    ASSERT_EQ(parsed.bind(1), "");
    EXPECT_EQ(parsed.text(0), "(VLX_FileOpen(pInst, \"f\", (char*)0, 0))");
    EXPECT_EQ(parsed.text(1), "(VLX_FileOpen(pInst, \"g\", \"w\", 1))");
    EXPECT_EQ(parsed.node(0)->valueType(), ValueInteger);
    EXPECT_EQ(parsed.node(0)->toStructureText(), "(_)");
    // The count rises as calls are bound, not as they are parsed or printed. Because it is above
    // zero here, the position and accept lines are present as well as the init line.
    EXPECT_EQ(parsed.module()->fileOpenCount(), 2);
    EXPECT_EQ(parsed.module()->fileDescInitText(), "VLX_initFileDescs(pInst);\n");
    EXPECT_EQ(parsed.module()->fileDescPositionText(), "VLX_positionFileDescs(pInst);\n");
    EXPECT_EQ(parsed.module()->fileDescAcceptText(), "VLX_acceptFileDescs(pInst);\n");
    // A copy (an inlined function body) takes the next number when it is bound.
    std::unique_ptr<GenericExpr> copy(parsed.node(0)->clone({}));
    // Cloning does not carry over the original's number 0; the copy holds -1 until it is bound.
    // Were the number copied, both calls would print the same one. With 0 and 1 taken, binding
    // gives the copy 2.
    EXPECT_EQ(dynamic_cast<SysCall_fopen*>(copy.get())->fileIndex(), -1);
    copy->bindInModule(nullptr, parsed.module());
    EXPECT_EQ(copy->toCText(), "(VLX_FileOpen(pInst, \"f\", (char*)0, 2))");
}

TEST(FileCallTest, OpenInAnAnalogFunctionCountsWithItsModule)
{
    Parsed parsed(std::vector<std::string> {"$fopen(\"f\")", "$fopen(\"g\")"});
    ASSERT_EQ(parsed.error(), "");
    // real fn; input x; real x; ...
    auto* items = new std::vector<FunctionItem>(2);
    // The same entry is put into both items, so x is named once as an input and once with its
    // type, just as two separate declarations in the source would do.
    VarDeclEntry x;
    x.name = "x";
    (*items)[0].keyword = "input";
    (*items)[1].keyword = "real";
    for (FunctionItem& item : *items) item.names.push_back(x);
    AnalogFunctionSpec* function =
        parsed.module()->addAnalogFunction("fn", items, nullptr, ValueReal, SourceLocation());
    ASSERT_EQ(parsed.bind(0), "");
    // Here binding goes through the function and raises its message instead of returning it, hence
    // errorOf. The number 1 in the text below shows that the function draws from its module's
    // counter, where the first call already took 0.
    ASSERT_EQ(errorOf([&] { parsed.node(1)->bindInAnalogFunction(nullptr, function); }), "");
    EXPECT_EQ(parsed.text(1), "(VLX_FileOpen(pInst, \"g\", (char*)0, 1))");
}

TEST(FileCallTest, ModuleWithoutOpenOnlyInitialisesDescriptors)
{
    Parsed parsed("$feof(fd)");
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(), "");
    EXPECT_EQ(parsed.module()->fileOpenCount(), 0);
    // Joining the three texts checks all of them at once: the result equals the init line alone
    // only if the position and accept texts are empty.
    EXPECT_EQ(parsed.module()->fileDescInitText() + parsed.module()->fileDescPositionText() +
            parsed.module()->fileDescAcceptText(),
        "VLX_initFileDescs(pInst);\n");
}

TEST(FileCallTest, TextsOfTheReadCalls)
{
    Parsed parsed(std::vector<std::string> {"$feof(fd)", "$ferror(fd, s)", "$fgets(s, 3)"});
    ASSERT_EQ(parsed.error(), "");
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    // The expected texts pass s by address, because the runtime call stores into it, and fd by
    // value. For $ferror the C call also swaps the order: the source has the descriptor first, the
    // emitted text has the string first.
    const std::string fd = parsed.variable("fd"), s = parsed.variable("s");
    EXPECT_EQ(parsed.text(0), "VLX_feof(pInst, " + fd + ")");
    EXPECT_EQ(parsed.text(1), "VLX_ferror(pInst, &(" + s + "), " + fd + ")");
    EXPECT_EQ(parsed.text(2), "VLX_fgets(pInst, &(" + s + "), 3)");
    // Both store into the string variable.
    for (size_t i : {1u, 2u}) {
        // The collection is made anew for each call, so a size of 1 speaks of that call alone. The
        // descriptor must not appear in it, since it is only read.
        ExprCollection written;
        parsed.node(i)->collectWrittenVariables(written);
        ASSERT_EQ(written.size(), 1u) << i;
        EXPECT_STREQ(dynamic_cast<SymbolicIdentifier*>(written[0])->name(), "s");
    }
    // $feof stores nothing into its arguments, so the variable fd it reads must not be reported as
    // written.
    ExprCollection written;
    parsed.node(0)->collectWrittenVariables(written);
    EXPECT_TRUE(written.empty());
}

class FileBindingMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(FileBindingMessageTest, Refuses)
{
    Parsed parsed(GetParam().expression);
    // Construction has to succeed first, which proves that the message comes from binding, where
    // the declared types of the names are known.
    ASSERT_EQ(parsed.error(), "");
    EXPECT_EQ(parsed.bind(), "Error: " + GetParam().message);
}

// Being string-valued is not enough for a target: the parameter p and the literal "x" are refused,
// because the call needs a variable it can store into. A descriptor is judged by its type and not
// by its value, so 2.0 is refused although it is a whole number.
INSTANTIATE_TEST_SUITE_P(FileCalls, FileBindingMessageTest,
    ::testing::Values(
        MessageCase {"$fopen(1)", "The file name argument to $fopen must be string-valued."},
        MessageCase {
            "$fopen(\"f\", 2)", "The mode string argument to $fopen must be string-valued."},
        MessageCase {"$feof(1.5)", "File descriptor must be an integer."},
        MessageCase {"$feof(r)", "File descriptor must be an integer."},
        MessageCase {"$ferror(fd, p)", "The second argument to $ferror must be a string variable."},
        MessageCase {
            "$ferror(fd, \"x\")", "The second argument to $ferror must be a string variable."},
        MessageCase {"$ferror(fd, a)", "The second argument to $ferror must be a string variable."},
        MessageCase {"$ferror(r, s)", "File descriptor must be an integer."},
        MessageCase {"$fgets(p, fd)", "The first argument to $fgets must be a string variable."},
        MessageCase {"$fgets(i, fd)", "The first argument to $fgets must be a string variable."},
        MessageCase {"$fgets(s, 2.0)", "File descriptor must be an integer."}));

TEST(FileCallTest, StrictOpenTakesOneArgumentAndParamsetsRefuseEveryCall)
{
    // Under -strict the argument count is checked at construction, so the message is already in
    // error() and nothing is bound. Without the option the two-argument form is accepted, as the
    // first test shows.
    Parsed strict(std::vector<std::string> {"$fopen(\"f\", \"w\")"}, {"-strict"});
    EXPECT_EQ(strict.error(), "Error: The $fopen call expects a single argument.");
    const MessageCase cases[] = {
        {"$fopen(\"f\")", "The $fopen call is not allowed inside paramsets."},
        {"$feof(fd)", "The $feof call is not allowed inside paramsets."},
        {"$ferror(fd, s)", "The $ferror call is not allowed inside paramsets."},
        {"$fgets(s, fd)", "The $fgets call is not allowed inside paramsets."},
        {"$sscanf(s, \"%d\", i)", "The $fscanf call is not allowed inside paramsets."}};
    for (const MessageCase& c : cases) {
        Parsed parsed(c.expression);
        ASSERT_EQ(parsed.error(), "") << c.expression;
        // Both arguments are null, so each call has to refuse before it uses either of them. The
        // preceding check of error() shows that the same expression is valid until it is bound in
        // a paramset.
        EXPECT_EQ(errorOf([&] { parsed.node()->bindInParamset(nullptr, nullptr); }),
            "Error: " + c.message);
    }
}

// ---- scan calls

TEST(ScanCallTest, FileScanGivesOneCallPerConversion)
{
    // The format is cut after each conversion together with the literal text that follows it:
    // "a%db%g" gives "a%db" for i and "%g" for r. The second piece is emitted as "%lg" because a
    // real target is a C double, for which the scanf family needs the l modifier.
    Parsed parsed("$fscanf(fd, \"a%db%g\", i, r)");
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(), "");
    EXPECT_TRUE(parsed.module()->usesScanf());
    const std::string fd = parsed.variable("fd");
    // The comma operator clears _scanFail before the first scan runs, and both scans get its
    // address. The value of the whole expression is the sum of the calls; the plus before the
    // first one is a harmless unary plus.
    EXPECT_EQ(parsed.text(),
        "(_scanFail = 0, +VLX_scanSingle(" + fd + ", pInst, \"a%db\", (void *) (&(" +
            parsed.variable("i") + ")), &_scanFail)+VLX_scanSingle(" + fd +
            ", pInst, \"%lg\", (void *) (&(" + parsed.variable("r") + ")), &_scanFail))");
    EXPECT_EQ(parsed.node()->valueType(), ValueInteger);
    EXPECT_EQ(parsed.node()->displayName(), "$fscanf()");
    // Only i and r are counted; the descriptor is an argument of the same call but is read, not
    // written.
    ExprCollection written;
    parsed.node()->collectWrittenVariables(written);
    EXPECT_EQ(written.size(), 2u);
}

TEST(ScanCallTest, FormatPiecesAndTheirReferences)
{
    // The fourth format has two conversions for three targets, so k is left out of its text. The
    // opposite case, fewer targets than conversions, is an error and is covered by
    // ScanMessageTest.
    Parsed parsed(std::vector<std::string> {"$fscanf(3, \"%d%b%d\", i, j, k)",
        "$fscanf(3, \"\", i)", "$fscanf(3, \"x%%y\", i)", "$fscanf(3, \"%c,%d\", i, j, k)",
        "$sscanf(s, \"%d %c\", i, j)", "$sscanf(s, \"\", i)"});
    ASSERT_EQ(parsed.error(), "");
    for (size_t i = 0; i < 6; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    const std::string vi = parsed.variable("i"), vj = parsed.variable("j"),
                      vk = parsed.variable("k"), vs = parsed.variable("s");
    // Only the binary conversion calls the binary scanner.
    EXPECT_EQ(parsed.text(0),
        "(_scanFail = 0, +VLX_scanSingle(3, pInst, \"%d\", (void *) (&(" + vi +
            ")), &_scanFail)+VLX_scanSingleBinary(3, pInst, \"%s\", (void *) (&(" + vj +
            ")), &_scanFail)+VLX_scanSingle(3, pInst, \"%d\", (void *) (&(" + vk +
            ")), &_scanFail))");
    // An empty format has nothing to scan, so the call shrinks to the constant 0: no runtime call,
    // no clearing of _scanFail, and the target i is not mentioned.
    EXPECT_EQ(parsed.text(1), "0");
    // Literal text alone is one call with no target; a doubled percent sign is literal.
    EXPECT_EQ(parsed.text(2),
        "(_scanFail = 0, +VLX_scanSingle(3, pInst, \"x%%y\", (void *) 0, &_scanFail))");
    // Text after a conversion joins its piece; targets beyond the conversions are not named.
    EXPECT_EQ(parsed.text(3),
        "(_scanFail = 0, +VLX_scanSingle(3, pInst, \"%c,\", (void *) VLX_charFromInt((&(" + vi +
            "))), &_scanFail)+VLX_scanSingle(3, pInst, \"%d\", (void *) (&(" + vj +
            ")), &_scanFail))");
    // Unlike the file scan, $sscanf on a string variable keeps the format in one piece and passes
    // the targets as trailing arguments, without _scanFail. The target of %c is an integer
    // variable, so its reference goes through VLX_charFromInt in both kinds of scan.
    EXPECT_EQ(parsed.text(4),
        "VLX_sscanf(" + vs + ", pInst, \"%d %c\" , (&(" + vi + ")), VLX_charFromInt((&(" + vj +
            "))))");
    EXPECT_EQ(parsed.text(5), "0");
}

// A search for the scan calls of an expression finds them, in copies too. The run that made
// them knows it has; another run that has made none searches nothing, while the first one's
// calls still exist, and the first one still finds its own.
TEST(ScanCallTest, ScanCallsAreFoundInTheRunThatMadeThem)
{
    // The first expression hides its call below a sum and a product, so the search has to descend
    // through operators. It finds one call with two targets, j and k; the variable i outside the
    // call is not a target.
    Parsed parsed(std::vector<std::string> {
        "i + $sscanf(s, \"%d %d\", j, k) * 2", "$fscanf(3, \"%d\", i) - j", "i + j"});
    ASSERT_EQ(parsed.error(), "");
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    EXPECT_TRUE(parsed.source().session->session().madeScanCalls());
    EXPECT_EQ(scanCallsIn(*parsed.node(0)).size(), 1u);
    EXPECT_EQ(scanTargetsIn(*parsed.node(0)).size(), 2u);
    EXPECT_EQ(scanCallsIn(*parsed.node(1)).size(), 1u);
    EXPECT_TRUE(scanCallsIn(*parsed.node(2)).empty());
    // An empty substitution map makes the clone a plain copy with nothing replaced.
    SubstitutionMap none;
    std::unique_ptr<GenericExpr> copy(parsed.node(0)->clone(none));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(scanCallsIn(*copy).size(), 1u);

    // The second run is created while the first is still alive and is not bound, so its flag
    // reflects parsing alone.
    Parsed other(std::string("i + j"));
    ASSERT_EQ(other.error(), "");
    EXPECT_FALSE(other.source().session->session().madeScanCalls());
    EXPECT_TRUE(scanCallsIn(*other.node(0)).empty());
    // Asking the first run again after the second one answered no shows that the answer belongs to
    // each run; a single flag shared by both could not satisfy both checks.
    EXPECT_EQ(scanCallsIn(*parsed.node(1)).size(), 1u);
}

TEST(ScanCallTest, StringLiteralSourceBecomesTheValueForm)
{
    // A literal as first argument is taken as the format itself, and the arguments after it supply
    // values. They must be variables all the same, so the literal "x" in the second expression is
    // refused when it is bound.
    Parsed parsed(std::vector<std::string> {
        "$sscanf(\"%d\", i)", "$sscanf(\"%d\", \"x\")", "$sscanf(\"%s-%g\", t, r)"});
    ASSERT_EQ(parsed.error(), "");
    // The type is integer until binding rewrites the call and string afterwards, so code that asks
    // for the type of such a call has to bind it first.
    EXPECT_EQ(parsed.node(0)->valueType(), ValueInteger);
    ASSERT_EQ(parsed.bind(0), "");
    EXPECT_EQ(parsed.node(0)->valueType(), ValueString);
    EXPECT_EQ(parsed.node(0)->displayName(), "$sscanf()");
    EXPECT_EQ(parsed.text(0), "VLX_ssscanf( pInst, \"%d\" , (" + parsed.variable("i") + "))");
    EXPECT_EQ(parsed.bind(1), "Error: The targets in scanf must be variables.");
    ASSERT_EQ(parsed.bind(2), "");
    EXPECT_EQ(parsed.text(2),
        "VLX_ssscanf( pInst, \"%s-%lg\" , (" + parsed.variable("t") + "), (" +
            parsed.variable("r") + "))");
    // A copy starts in the value form and is rewritten again when bound.
    std::unique_ptr<GenericExpr> copy(parsed.node(0)->clone({}));
    // The copy is string-valued before it is bound, unlike the freshly parsed original. Binding it
    // must still be possible and must give the same text, so the rewrite has to accept a call that
    // is already in the value form.
    EXPECT_EQ(copy->valueType(), ValueString);
    copy->bindInModule(nullptr, parsed.module());
    EXPECT_EQ(copy->toCText(), parsed.text(0));
}

TEST(ScanCallTest, ArrayElementTargetsUseElementReferences)
{
    Parsed parsed(std::vector<std::string> {"$fscanf(fd, \"%d%g\", ia[1], ra[2])",
        "$sscanf(\"%d\", ia[1])", "$sscanf(s, \"%d\", ia[1])"});
    ASSERT_EQ(parsed.error(), "");
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    const std::string ia = parsed.module()->getMangledSymbolName("ia", nullptr);
    const std::string ra = parsed.module()->getMangledSymbolName("ra", nullptr);
    // An element reference is already a pointer, made from the array and a computed index, so it
    // stands where a scalar would be printed as an address. The value form below puts a star in
    // front of it to read the element.
    const std::string intRef = "VLX_intRef(" + ia + ",VLX_getArrayIndex_1(" + ia + ", 1))";
    // Only the target part is searched for, since the surrounding scan text is checked in full by
    // the earlier tests.
    EXPECT_NE(parsed.text(0).find("(void *) " + intRef + ", &_scanFail)"), std::string::npos)
        << parsed.text(0);
    EXPECT_NE(parsed.text(0).find("(void *) VLX_realRef(" + ra + ",VLX_getArrayIndex_1(" + ra +
                  ", 2)), &_scanFail)"),
        std::string::npos)
        << parsed.text(0);
    // The string-valued form passes the element's value.
    EXPECT_EQ(parsed.text(1), "VLX_ssscanf( pInst, \"%d\" , (*" + intRef + "))");
    EXPECT_NE(parsed.text(2).find(", " + intRef + ")"), std::string::npos) << parsed.text(2);
}

class ScanMessageTest : public ::testing::TestWithParam<MessageCase> { };

// Construction and binding messages end in the bind, emission messages in the C text.
TEST_P(ScanMessageTest, Refuses)
{
    // The first stage that reports something wins, so a row need not say where its message arises.
    // The substr(1) drops the "!" that text() puts before an emission error; if nothing was
    // refused, the shortened C text fails the comparison.
    Parsed parsed(GetParam().expression);
    std::string message = parsed.error();
    if (message.empty()) message = parsed.bind();
    if (message.empty()) message = parsed.text().substr(1);
    EXPECT_EQ(message, "Error: " + GetParam().message);
}

// Conversions are matched with the declared type of the target and nothing is converted: %g
// refuses the integer i, and %d refuses the real r. A %s field depends on the form: $fscanf and
// the literal form of $sscanf take a string variable, while $sscanf on a string variable refuses
// %s even for one.
INSTANTIATE_TEST_SUITE_P(ScanCalls, ScanMessageTest,
    ::testing::Values(
        MessageCase {"$fscanf(fd)", "The scanf call expects a minimum of two arguments."},
        MessageCase {"$fscanf(, \"%d\", i)",
            "The first argument to $fscanf must be an integer-valued expression."},
        MessageCase {
            "$sscanf(, \"%d\", i)", "The first argument to $sscanf must be a string variable."},
        MessageCase {"$fscanf(fd, , i)", "The second argument to scanf must be a format string."},
        MessageCase {
            "$fscanf(fd, \"%d\", \"x\")", "Invalid argument in scanf target variable list."},
        MessageCase {"$fscanf(fd, \"%d\", i, )", "Invalid argument in scanf target variable list."},
        MessageCase {"$fscanf(fd, \"%d\", i + 1)", "The targets in scanf must be variables."},
        MessageCase {"$fscanf(r, \"%d\", i)",
            "The first argument to $fscanf must be an integer-valued descriptor."},
        MessageCase {
            "$sscanf(p, \"%d\", i)", "The first argument to $sscanf must be a string variable."},
        MessageCase {
            "$sscanf(i, \"%d\", i)", "The first argument to $sscanf must be a string variable."},
        MessageCase {
            "$sscanf(s, t, i)", "Format strings based on string parameters are not yet supported."},
        MessageCase {"$fscanf(fd, \"%d%d\", i)",
            "Insufficient number of target arguments to format string."},
        MessageCase {
            "$sscanf(s, \"%d%g\", i)", "Insufficient number of target arguments to format string."},
        MessageCase {
            "$fscanf(fd, \"%s\", i)", "Incorrect target supplied to string-valued $fscanf field."},
        MessageCase {
            "$fscanf(fd, \"%g\", i)", "Incorrect target supplied to real-valued $fscanf field."},
        MessageCase {
            "$fscanf(fd, \"%d\", r)", "Incorrect target supplied to integer-valued $fscanf field."},
        MessageCase {
            "$fscanf(fd, \"%b\", s)", "Incorrect target supplied to binary-valued $fscanf field."},
        MessageCase {
            "$fscanf(fd, \"%c\", r)", "Incorrect target supplied to char-valued $fscanf field."},
        MessageCase {"$sscanf(s, \"%s\", t)",
            "Only real, integer, and character fields are currently supported in $sscanf."},
        MessageCase {
            "$sscanf(\"%s\", i)", "Incorrect target supplied to string-valued $sscanf field."},
        MessageCase {
            "$sscanf(s, \"%g\", i)", "Incorrect target supplied to real-valued $sscanf field."},
        MessageCase {
            "$sscanf(s, \"%d\", r)", "Incorrect target supplied to integer-valued $sscanf field."},
        MessageCase {
            "$sscanf(s, \"%c\", r)", "Incorrect target supplied to char-valued $sscanf field."}));

TEST(ScanCallTest, StringTargetsAreWrittenByTheFileScan)
{
    // String storage holds char pointers, as the char **_SV parameter in the gcc test shows, so
    // the address passed for t is that of the pointer itself.
    Parsed parsed("$fscanf(fd, \"%s\", t)");
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(), "");
    EXPECT_EQ(parsed.text(),
        "(_scanFail = 0, +VLX_scanSingle(" + parsed.variable("fd") +
            ", pInst, \"%s\", (void *) (&(" + parsed.variable("t") + ")), &_scanFail))");
}

// ---- string methods

TEST(StringMethodTest, TextsAndValueTypes)
{
    // The index 1.5 is wrapped in VLX_doubleToInt while the integer i is passed as it is, so a
    // conversion appears only where the argument is real. The last expression serves the type
    // check alone and is therefore left unbound.
    Parsed parsed(std::vector<std::string> {
        "s.len()", "s.substr(1.5, i)", "s.atoi()", "s.atoreal()", "s.atoi() / 2"});
    ASSERT_EQ(parsed.error(), "");
    for (size_t i = 0; i < 4; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    const std::string s = parsed.variable("s");
    EXPECT_EQ(parsed.text(0), "VLX_rfc_len(pInst, " + s + ")");
    EXPECT_EQ(parsed.text(1),
        "VLX_rfc_substr(pInst, " + s + ", VLX_doubleToInt(1.5), " + parsed.variable("i") + ")");
    EXPECT_EQ(parsed.text(2), "VLX_rfc_atoi(pInst, " + s + ")");
    EXPECT_EQ(parsed.text(3), "VLX_rfc_atoreal(pInst, " + s + ")");
    // The fifth entry shows that the integer type of atoi() carries through the division: an
    // integer divided by 2 stays an integer.
    const ValueType types[] = {ValueInteger, ValueString, ValueInteger, ValueReal, ValueInteger};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(parsed.node(i)->valueType(), types[i]) << i;
    // Never folded, and fit for the evaluation block.
    std::string reason;
    EXPECT_FALSE(parsed.node(2)->isNumericLiteral());
    EXPECT_EQ(parsed.node(2)->checkEvalOptSupport(reason), EvalOptSupported);
    std::string code;
    std::unique_ptr<CodeValue> value(parsed.node(0)->generateCode(code, 4));
    EXPECT_EQ(value->text(), "VLX_rfc_len(pInst, " + s + ")");
    // The derivative of a call with respect to itself is the constant 1. With respect to a node it
    // does not depend on, the result is a null pointer and not a zero constant, so callers have to
    // test for it.
    std::unique_ptr<GenericExpr> self(parsed.node(3)->derivative(parsed.node(3)));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->evaluateConstant(), 1.0);
    EXPECT_EQ(parsed.node(3)->derivative(parsed.node(0)), nullptr);
}

TEST(StringMethodTest, MethodMessages)
{
    // These are found while the expression is built, from the method name and the argument count
    // alone. The name is compared with its case, so Len is as unknown as foo.
    const MessageCase construction[] = {{"s.foo()", "Unsupported method call 'foo'."},
        {"s.Len()", "Unsupported method call 'Len'."},
        {"s.substr(1)", "The .substr() call takes two arguments."},
        {"s.substr(1, 2, 3)", "The .substr() call takes two arguments."},
        {"s.len(1)", "The .len() call takes no arguments."},
        {"s.atoi(1)", "The .atoi() call takes no arguments."}};
    for (const MessageCase& c : construction)
        EXPECT_EQ(Parsed(c.expression).error(), "Error: " + c.message) << c.expression;
    // These need the declared types of r and t, so parsing succeeds and the refusal comes from
    // bind().
    const MessageCase binding[] = {
        {"r.len()",
            "Expected a string-valued expression; received a numerical expression instead."},
        {"s.substr(t, 1)",
            "Expected a numerical expression; received a string-valued expression instead."}};
    for (const MessageCase& c : binding) {
        Parsed parsed(c.expression);
        ASSERT_EQ(parsed.error(), "") << c.expression;
        EXPECT_EQ(parsed.bind(), "Error: " + c.message) << c.expression;
    }
}

// ---- the conditional operator

TEST(ConditionalExprTest, SmoothedComparisonsBlendTheirBranches)
{
    // Only the first condition is smoothed. The other three stay conditional operators even with
    // the option: a compound condition, a comparison of two constants, and a plain integer.
    const std::vector<std::string> expressions = {
        "V(a) > 0 ? 1.0 : 2.0", "(r > 0 && i < 1) ? 1.0 : 2.0", "1 > 0 ? 1.0 : 2.0", "i ? r : 2.0"};
    Parsed smooth(expressions, {"-Xsmooth"});
    ASSERT_EQ(smooth.error(), "");
    // The expected shape is then * c + else * (1 - c), with c the smoothed condition. For the
    // values 1.0 and 2.0, c = 1 gives 1.0, c = 0 gives 2.0, and c = 0.25 gives 0.25 + 1.5 = 1.75.
    auto* sum = dynamic_cast<AddExpr*>(smooth.node(0));
    ASSERT_NE(sum, nullptr);
    auto* left = dynamic_cast<const MultExpr*>(sum->left());
    auto* right = dynamic_cast<const MultExpr*>(sum->right());
    ASSERT_TRUE(left && right);
    auto* one = dynamic_cast<const RealConst*>(left->left());
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(one->text(), "1.0");
    auto* complement = dynamic_cast<const SubtractExpr*>(right->right());
    ASSERT_NE(complement, nullptr);
    EXPECT_STREQ(dynamic_cast<const RealConst*>(complement->left())->text(), "1.0");
    // Two separate copies of the condition.
    EXPECT_NE(left->right(), complement->right());
    // Different nodes with equal source text: c occurs twice in the blend, and one shared node
    // would hang below two parents.
    EXPECT_EQ(left->right()->toSourceText(), complement->right()->toSourceText());
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NE(dynamic_cast<QuestionColon*>(smooth.node(i)), nullptr) << expressions[i];
    // Without the option the first expression stays a conditional operator too, so the blend above
    // is due to -Xsmooth alone.
    Parsed plain(expressions);
    ASSERT_EQ(plain.error(), "");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(dynamic_cast<QuestionColon*>(plain.node(i)), nullptr) << expressions[i];
}

// ---- the emitted code compiles against the runtime headers

int runCompiler(const std::vector<std::string>& words)
{
    // The entries point into the strings of words, which outlive the child's start, and the list
    // must end with a null pointer. The const_cast only satisfies the parameter type of
    // posix_spawnp.
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns an error number instead of setting errno, so any nonzero value means
    // that no child was started and there is nothing to wait for.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return -1;
    // A compiler killed by a signal has no exit status; -1 keeps that case apart from success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileScanStringEmittedCodeTest, CompilesWithGcc)
{
    const std::vector<std::string> all = {"$fopen(\"f\")", "$fopen(\"g\", \"r\")", "$feof(fd)",
        "$ferror(fd, s)", "$fgets(s, fd)", "$fscanf(fd, \"a%db%g %c\", i, r, j)",
        "$fscanf(fd, \"%b%s\", i, t)", "$fscanf(fd, \"%d%g\", ia[1], ra[2])", "$fscanf(fd, \"x\")",
        "$sscanf(s, \"%d,%g\", i, r)", "$sscanf(s, \"%c\", ia[0])", "$sscanf(\"%d\", i)", "s.len()",
        "s.atoi()", "s.atoreal()", "s.substr(1.5, i)"};
    Parsed parsed(all);
    ASSERT_EQ(parsed.error(), "");
    std::string body;
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(parsed.bind(i), "") << all[i];
        std::string text = parsed.text(i);
        // An emission error would otherwise be pasted into the C source and show up only as a
        // confusing compiler message.
        ASSERT_NE(text[0], '!') << text;
        // String values (substr and the literal form of $sscanf) are assigned, the rest summed.
        if (text.rfind("VLX_rfc_substr", 0) == 0 || parsed.node(i)->valueType() == ValueString)
            body += "    VLX_StringAssign(&(" + parsed.variable("t") + "), " + text + ", pInst);\n";
        else
            body += "    sum += (double)(" + text + ");\n";
    }
    // Declarations of the storage the texts name.
    std::set<std::string> identifiers;
    // The emitted texts index storage arrays by name, such as _IV[name]; the second group is that
    // name. Collecting into a set matters because the same variable occurs in many texts and C
    // rejects an enumerator that is declared twice.
    std::regex storageIndex("_(IV|RV|SV|AIV|ARV)\\[([A-Za-z_0-9]+)\\]");
    for (std::sregex_iterator it(body.begin(), body.end(), storageIndex), end; it != end; ++it)
        identifiers.insert((*it)[2]);
    // Each name becomes an enumerator, which gives it a distinct constant index. The closing _last
    // keeps the list valid even if no name was found, since C does not allow an empty enum.
    std::string enumerators;
    for (const std::string& name : identifiers) enumerators += "    " + name + ",\n";
    std::string source =
        std::string("#include <math.h>\n#include <stdio.h>\n#include <stddef.h>\n") +
        "#include \"VLX_Interface.h\"\n#include \"VLX_SupportLib.h\"\n" + "enum {\n" + enumerators +
        "    _last\n};\n" +
        "double eval(VLX_DeviceInst *pInst, int *_IV, double *_RV, char **_SV, VLX_Array **_AIV, "
        "VLX_Array **_ARV)\n{\n"
        "    int _scanFail;\n"
        "    double sum = 0.0;\n" +
        body + "    return sum + _scanFail;\n}\n";
    TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before gcc reads it.
    std::ofstream(dir.file("emitted.c")) << source;
    // With -c nothing is linked, so the runtime functions need only their declarations in the
    // headers. -Wall and -Werror turn an undeclared function or a mismatched pointer argument into
    // a failure.
    int status = runCompiler({"gcc", "-c", "-Wall", "-Werror", "-I", VLXC_RUNTIME_INCLUDE,
        dir.file("emitted.c"), "-o", dir.file("emitted.o")});
    EXPECT_EQ(status, 0) << source;
}

} // namespace

} // namespace file_scan_string_test
