// Paramsets: elaboration (system parameters, parameter checks and kinds, symbols and their C
// storage texts) and the stored C text with its table entry.
#include <gtest/gtest.h>

#include <fstream>

#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/RaisedError.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/ParamsetImportVal.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/TopStmntContainer.h"
#include "module/Design.h"
#include "module/ParamsetRep.h"
#include "module/SymbolKind.h"
#include "parser/ParseContext.h"
#include "workdb/CppSQLite3Query.h"
#include "workdb/WorkDatabase.h"

namespace paramset_test {

namespace {

using namespace VLX;

using testsupport::firstLine;

// The paramsets of one parsed file, or the first line of its error.
struct ParsedParamsets : testsupport::SourceUnderTest {
    explicit ParsedParamsets(const std::string& source, std::vector<std::string> options = {},
        const std::string& file = "input.va", const std::string& config = "")
        : SourceUnderTest(source, FinishedModule,
              testsupport::SourceSetup(std::move(options)).inFile(file).withConfiguration(config))
    {
    }
    Design& design() { return *session->unit().design(); }
    // Returns null for an index past the end, for instance when parsing failed, so callers assert
    // on the result before using it.
    ParamsetRep* paramset(size_t i = 0)
    {
        const auto& all = design().paramsets();
        return i < all.size() ? all[i] : nullptr;
    }
    std::string messages() const { return scannertest::collectedMessages(); }
};

// Writes "name:kind " for each symbol in the order of the symbol table, with a blank after the
// last one too. The expected strings rely on both.
std::string symbolKinds(const ParamsetRep& paramset)
{
    std::string text;
    for (const auto& entry : paramset.symbols())
        text += entry.first + ":" + std::to_string(entry.second->kind()) + " ";
    return text;
}

TEST(Paramset, MinimalParamsetHasTheSystemParameters)
{
    ParsedParamsets parsed("paramset ps m;\n.p = 1;\nendparamset\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    // In this table '$' sorts before '.', so .p comes last. Kind 20 goes with the parameters the C
    // text describes as real, 21 with the integer ones, $hflip and $vflip, and 32 with output
    // parameters.
    EXPECT_EQ(symbolKinds(*ps),
        "$angle:20 $hflip:21 $mfactor:20 $vflip:21 $xposition:20 $yposition:20 .p:32 ");
    ASSERT_EQ(ps->params().size(), 6u);
    // Unlike the symbols, params() isn't sorted by name: $mfactor leads although $angle precedes
    // it alphabetically.
    EXPECT_STREQ(ps->params()[0]->name, "$mfactor");
    EXPECT_STREQ(ps->params()[5]->name, "$yposition");
    EXPECT_STREQ(ps->moduleName(), "m");
    // The first paramset has index 0, the number that ends the generated C names such as
    // _InputParams_0 and evalParamset_0.
    EXPECT_EQ(ps->index(), 0);
    ASSERT_NE(ps->container(), nullptr);
    EXPECT_EQ(ps->container()->kind(), 0);
}

TEST(Paramset, WithoutHierarchicalSystemParametersOnlyMfactor)
{
    // The setting comes from the configuration text and removes five of the six system parameters,
    // so a lookup of $angle gives null.
    ParsedParamsets parsed("paramset ps m;\n.p = 1;\nendparamset\n", {}, "input.va",
        "DISABLE_HIERARCHICAL_SYSTEM_PARAMS = 1\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(symbolKinds(*ps), "$mfactor:20 .p:32 ");
    EXPECT_EQ(ps->findSymbol("$angle"), nullptr);
}

// The declarations are put between the header and the assignment to .p. The message is written
// without the "Error: " prefix, which the test adds.
struct MessageCase {
    const char* declarations;
    const char* message;
};

class ParamsetMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(ParamsetMessageTest, Refuses)
{
    ParsedParamsets parsed(
        std::string("paramset ps m;\n") + GetParam().declarations + "\n.p = 1;\nendparamset\n");
    EXPECT_EQ(parsed.error, std::string("Error: ") + GetParam().message);
}

// The two "redefined" rows cover a variable followed by a parameter and a parameter given twice.
// The rows with v show that both a default value and a range bound must be static. In the last row
// $freq is refused under the name $realfreq.
INSTANTIATE_TEST_SUITE_P(Paramsets, ParamsetMessageTest,
    ::testing::Values(MessageCase {"real x; parameter real x = 1;", "Symbol 'x' being redefined."},
        MessageCase {"parameter real a = 1; parameter real a = 2;", "Symbol 'a' being redefined."},
        MessageCase {"real v; parameter real a = v;",
            "Invalid (non-static) initialization for parameter 'a'."},
        MessageCase {
            "real v; parameter real a = 1 from [v:2];", "Invalid range spec for parameter 'a'."},
        // Parameters are entered after all declarations, in order: a later one is unknown.
        MessageCase {"parameter real a = b; parameter real b = 1;", "Symbol 'b' not defined."},
        MessageCase {
            "parameter a = \"text\";", "String parameters not supported yet inside paramsets."},
        // A paramset is evaluated outside any analysis.
        MessageCase {".q = $realfreq;", "The $realfreq call is not allowed inside paramsets."},
        MessageCase {".q = $freq();", "The $realfreq call is not allowed inside paramsets."}));

TEST(Paramset, KindsOfParametersAndOutputVariables)
{
    ParsedParamsets parsed("paramset ps m;\n"
                           "parameter a = 1; parameter b = 2.5; parameter c = 1 > 0;\n"
                           "parameter integer i = 2.5; parameter real lo = 0 from (-inf:inf);\n"
                           "localparam real r = 1 from [0:2]; localparam real s = 1;\n"
                           "(* desc = \"out\" *) integer o1, o2; real plain;\n"
                           "aliasparam al = a;\n"
                           ".p = 1;\nendparamset\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    // A parameter without a type takes that of its value: 1 and the comparison 1 > 0 give
    // integers, 2.5 a real. A declared type wins over the value, so i stays integer despite 2.5
    // and lo stays real despite 0.
    EXPECT_EQ(ps->getSymbolKind("a"), SymbolIntegerParam);
    EXPECT_EQ(ps->getSymbolKind("b"), SymbolRealParam);
    EXPECT_EQ(ps->getSymbolKind("c"), SymbolIntegerParam);
    EXPECT_EQ(ps->getSymbolKind("i"), SymbolIntegerParam);
    EXPECT_EQ(ps->getSymbolKind("lo"), SymbolRealParam);
    // An alias isn't entered as a symbol, hence kind 0; it waits in the alias queue, which is
    // checked below.
    EXPECT_EQ(ps->getSymbolKind("al"), 0);
    EXPECT_NE(
        parsed.messages().find("Attempt to initialize integer parameter 'i' with real expression."),
        std::string::npos)
        << parsed.messages();
    // Only r counts, being both local and ranged: s is local without a range, and lo has a range
    // but isn't local.
    EXPECT_EQ(ps->localRangedCount(), 1);
    // The attribute stands before the whole declaration and so applies to both o1 and o2.
    EXPECT_TRUE(ps->isOutputVariable("o1"));
    EXPECT_TRUE(ps->isOutputVariable("o2"));
    EXPECT_FALSE(ps->isOutputVariable("plain"));
    ASSERT_EQ(ps->aliasQueue().size(), 1u);
    // User parameters come first, then the system parameters.
    EXPECT_STREQ(ps->params()[0]->name, "a");
    EXPECT_STREQ(ps->params().back()->name, "$yposition");
}

TEST(Paramset, StorageTextsOfTheSymbolKinds)
{
    ParsedParamsets parsed(
        "paramset ps m;\nparameter real r = 1; parameter integer n = 1; real v;\n"
        ".p = 1;\nendparamset\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    // Neither .q nor .x occurs in the source, so both are entered by hand. They differ only in
    // that .x is in the set of real outputs.
    ps->defineSymbol(".q", SymbolOutputParam);
    ps->defineSymbol(".x", SymbolOutputParam);
    ps->realOutputParams().insert(".x");
    // Identifiers are asked of the paramset rather than spelled out, which keeps the expected
    // texts independent of how names are mangled.
    auto c = [&](const char* key) { return ps->cIdentifierOf(key); };
    // Parameters live in arrays of unions, so the text must pick the right member: .dval for a
    // real, .ival for an integer. For inputs the symbol kind decides, for outputs membership in
    // realOutputParams. A variable is just its own C identifier.
    EXPECT_EQ(ps->getMangledSymbolName("r", nullptr), "_inp[" + c("r") + "].dval");
    EXPECT_EQ(ps->getMangledSymbolName("n", nullptr), "_inp[" + c("n") + "].ival");
    EXPECT_EQ(ps->getMangledSymbolName(".q", nullptr), "outputParamVals[" + c(".q") + "].ival");
    EXPECT_EQ(ps->getMangledSymbolName(".x", nullptr), "outputParamVals[" + c(".x") + "].dval");
    EXPECT_EQ(ps->getMangledSymbolName("v", nullptr), c("v"));
    EXPECT_EQ(ps->findSymbol("missing"), nullptr);
}

// Paramset assignments define their output parameters; a real value makes the parameter's
// storage the real field.
TEST(Paramset, AssignmentsDefineOutputParameters)
{
    struct Case {
        const char* statements;
        const char* kinds; // the symbols whose key starts with "."
        const char* realOutputs;
    };
    // The source declares v as real and k as integer, so the value's type comes from a literal, a
    // variable or an expression. In the row with two assignments to .p, the later 2.0 makes the
    // parameter real although the first value was the integer 1.
    const Case cases[] = {
        {".p = 1;", ".p:32 ", ""},
        {".r = 2.5;", ".r:32 ", ".r "},
        {".r = v; .n = k;", ".n:32 .r:32 ", ".r "},
        {".p = 1; .p = 2.0;", ".p:32 ", ".p "},
        {".p = k * 2;", ".p:32 ", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.statements);
        ParsedParamsets parsed(std::string("paramset ps m;\nreal v; integer k;\n") +
            row.statements + "\nendparamset\n");
        ASSERT_EQ(parsed.error, "");
        ParamsetRep* ps = parsed.paramset();
        ASSERT_NE(ps, nullptr);
        std::string kinds;
        // The system parameters and the variables v and k are in the same table, so only keys that
        // begin with a dot are collected.
        for (const auto& entry : ps->symbols())
            if (entry.first[0] == '.')
                kinds += entry.first + ":" + std::to_string(entry.second->kind()) + " ";
        EXPECT_EQ(kinds, row.kinds);
        std::string reals;
        for (const std::string& key : ps->realOutputParams()) reals += key + " ";
        EXPECT_EQ(reals, row.realOutputs);
    }
    // The same rule seen from the storage side: after parsing alone, without entering symbols by
    // hand, .r uses the real field and .n the integer one.
    ParsedParamsets parsed("paramset ps m;\n.r = 2.5;\n.n = 1;\nendparamset\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getMangledSymbolName(".r", nullptr),
        "outputParamVals[" + ps->cIdentifierOf(".r") + "].dval");
    EXPECT_EQ(ps->getMangledSymbolName(".n", nullptr),
        "outputParamVals[" + ps->cIdentifierOf(".n") + "].ival");
}

// A variable assigned from an imported module output variable may be read only by top-level
// ordinary assignments until a top-level assignment without imported values sets it again.
TEST(Paramset, OutvarDependenceFollowsImportedValues)
{
    // This gives the three positions that matter: an ordinary top-level assignment, a block with a
    // nested assignment, and an assignment to an output parameter.
    ParsedParamsets parsed("paramset ps m;\nreal x;\nx = 1;\nbegin x = 2; end\n.p = 1;\n"
                           "endparamset\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->statements()->size(), 3u);
    StatementRep* top = (*ps->statements())[0];
    auto* block = dynamic_cast<SequenceBlock*>((*ps->statements())[1]);
    StatementRep* output = (*ps->statements())[2];
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->statements().size(), 1u);
    StatementRep* nested = block->statements()[0];
    // The checks depend on where a statement stands. Parents are set by hand here: the container
    // for the three top-level statements, and the block for the nested one.
    for (StatementRep* statement : *ps->statements())
        statement->setParentStatement(ps->container());
    nested->setParentStatement(block);

    ps->defineSymbol("vout", SymbolImportedOutvar);
    // This object lives on the stack and is used again at the end of the test, so the sum below is
    // given a clone instead of the object itself.
    ParamsetImportVal imported(nullptr, "vout", SourceLocation(), ps);
    EXPECT_EQ(imported.toCText(), "importedModuleVars[" + ps->cIdentifierOf("vout") + "]");
    // The imported value inside a sum still counts.
    AddExpr sum(nullptr, new IntegerConst(nullptr, 1, SourceLocation(), nullptr),
        imported.clone({}), SourceLocation(), nullptr);
    IntegerConst plain(nullptr, 3, SourceLocation(), nullptr);
    // Returns the message of the error, or an empty string if the use is allowed; the lambda after
    // it returns the message's id instead.
    auto error = [&](StatementRep* statement) {
        try {
            ps->checkOutvarDependentUse("x", statement);
        } catch (const CompilerError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    auto id = [&](StatementRep* statement) {
        return testsupport::errorIdOf([&] { ps->checkOutvarDependentUse("x", statement); });
    };

    // From here on the calls build on each other: every check sees the dependence of x left by the
    // tracking calls before it, so their order can't be changed.
    ps->trackOutvarDependence(top, "x", &sum);
    // While x depends on an imported value, each forbidden place gets its own message: an output
    // parameter assignment, a nested assignment and the block itself. The ordinary top-level
    // assignment is still allowed to read x.
    EXPECT_EQ(id(output), MessageId::VariableCannotUsedParamset) << error(output);
    EXPECT_EQ(id(nested), MessageId::VariableDependsModuleOutvars) << error(nested);
    EXPECT_EQ(id(block), MessageId::VariableDependsModuleOutvarsUse) << error(block);
    for (StatementRep* statement : {output, nested, static_cast<StatementRep*>(block)})
        EXPECT_NE(error(statement).find("The variable 'x' "), std::string::npos)
            << error(statement);
    EXPECT_EQ(error(top), "");
    // A nested assignment without imported values leaves the dependence.
    ps->trackOutvarDependence(nested, "x", &plain);
    EXPECT_NE(error(output), "");
    // A top-level assignment of a plain value ends the dependence, after which even the output
    // parameter may read x.
    ps->trackOutvarDependence(top, "x", &plain);
    EXPECT_EQ(error(output), "");
    // A nested assignment from an imported value starts it again.
    ps->trackOutvarDependence(nested, "x", &imported);
    EXPECT_NE(error(output), "");
}

using testsupport::readFile;

// Compares the generated C pieces of the smallest paramset one by one, then compiles them
// together. The quote in the directory name is there to test the escaping of the file name in the
// table entry.
TEST(ParamsetCText, MinimalParamsetIsStoredAndCompiles)
{
    ParsedParamsets parsed("paramset ps m;\n.p = 1;\nendparamset\n", {}, "dir\"q/in.va");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    // The output parameter is defined by the assignment check; it is defined here directly.
    if (ps->findSymbol(".p") == nullptr) ps->defineSymbol(".p", SymbolOutputParam);
    // Gives the C identifier for a symbol key, so that the long expected texts below don't fix the
    // mangled spelling.
    auto c = [&](const char* key) { return ps->cIdentifierOf(key); };

    std::string body;
    // The writers append to the string they are given, which is why body is cleared between the
    // pieces here and whole is not cleared further down.
    ps->writeEnums(body);
    // The count enumerator comes last in each enum and so equals the number of entries before it:
    // 6 for the input parameters, 1 for the outputs, and 0 for the two empty lists.
    EXPECT_EQ(body,
        "enum _InputParams_0_E {\n    " + c("$mfactor") + ",\n    " + c("$angle") + ",\n    " +
            c("$hflip") + ",\n    " + c("$vflip") + ",\n    " + c("$xposition") + ",\n    " +
            c("$yposition") +
            ",\n    _CNT_inprm_0\n};\n\n"
            "enum _OutputParams_0_E {\n    " +
            c(".p") +
            ",\n    _CNT_outprm_0\n};\n\n"
            "enum _OutputVars_0_E {\n    _CNT_outvar_0\n};\n\n"
            "enum _ImportVal_0_E {\n    _CNT_importvar_0\n};\n\n");

    body.clear();
    ps->writeParamDescriptors(body);
    // Builds one descriptor row. The printed name and the identifier are separate arguments
    // because an output parameter is listed as "p" while its identifier comes from the key ".p".
    auto row = [&](const char* name, const char* type, const std::string& id) {
        return std::string("    { \"") + name + "\", \n      " + type + ",\n      " + id +
            "\n    },\n";
    };
    // Each table ends with a row of zeros and VLX_INVALID_PARAM. The output p is an integer
    // parameter because its assigned value is 1.
    EXPECT_EQ(body,
        "static VLX_ParamDesc _InputParams_0[] = {\n" +
            row("$mfactor", "VLX_REAL_PARAM", c("$mfactor")) +
            row("$angle", "VLX_REAL_PARAM", c("$angle")) +
            row("$hflip", "VLX_INT_PARAM", c("$hflip")) +
            row("$vflip", "VLX_INT_PARAM", c("$vflip")) +
            row("$xposition", "VLX_REAL_PARAM", c("$xposition")) +
            row("$yposition", "VLX_REAL_PARAM", c("$yposition")) +
            "    { 0, VLX_INVALID_PARAM, 0 }\n};\n\n\n"
            "static VLX_ParamDesc _OutputParams_0[] = {\n" +
            row("p", "VLX_INT_PARAM", c(".p")) + "    { 0, VLX_INVALID_PARAM, 0 }\n};\n\n\n");

    body.clear();
    ps->writeImportList(body);
    // With nothing imported the list still holds one blank string, since standard C doesn't allow
    // an array with an empty initializer.
    EXPECT_EQ(body, "static const char *_ImportVars_0[] = { \" \" };\n");

    body.clear();
    ps->writeEvalFunction(body);
    std::string m = "_inp[" + c("$mfactor") + "].dval";
    std::string h = "_inp[" + c("$hflip") + "].ival";
    // Before any parameter is looked at, the function resets the range error index to -1 and sets
    // the output to 0. Each default is assigned only if the caller's _gvn entry says the parameter
    // wasn't given, and the range test follows for given and default values alike.
    EXPECT_NE(body.find("*pRangeErrIndex = -1;\n\noutputParamVals[" + c(".p") +
                  "].ival = 0;\n\n"
                  "if(!_gvn[" +
                  c("$mfactor") + "]) " + m + " = 1.0;\nif(!(("),
        std::string::npos)
        << body;
    EXPECT_NE(
        body.find("if(!_gvn[" + c("$hflip") + "]) " + h + " = 1;\nif(!(("), std::string::npos);
    EXPECT_NE(body.find(") && (!("), std::string::npos) << body;
    // $xposition has no range test: its default of 0 is followed directly by the default of the
    // next parameter, whereas $mfactor and $hflip are followed by a test.
    EXPECT_NE(body.find("if(!_gvn[" + c("$xposition") + "]) _inp[" + c("$xposition") +
                  "].dval = 0;\n\nif(!_gvn["),
        std::string::npos);

    std::string def;
    ps->writeTableEntry(def);
    std::string file = parsed.dir.file("dir\"q/in.va");
    std::string quoted;
    // Repeats the escaping expected of the writer: a quote or backslash in the path gets a
    // backslash in front, so dir"q appears as dir\"q within the C string.
    for (char ch : file)
        quoted += (ch == '"' || ch == '\\') ? std::string("\\") + ch : std::string(1, ch);
    EXPECT_EQ(def,
        "  {\n\"ps\",\n\"m\",\n_CNT_inprm_0,\n_InputParams_0,\n0,\n_CNT_outprm_0,\n"
        "_OutputParams_0,\n_CNT_outvar_0,\n_OutputVars_0,\n0,\n_ImportVars_0,\n0,\n"
        "evalParamset_0,\ncomputeParamsetOutVar_0,\n\"" +
            quoted + "\",1,\n  },\n");

    // The body and a one-entry table of the def text compile as C.
    std::string whole;
    // The enums must come first, because the descriptor tables and both functions use their
    // enumerators, and the table entry can only follow once all of these are defined.
    ps->writeEnums(whole);
    ps->writeParamDescriptors(whole);
    ps->writeImportList(whole);
    ps->writeOutVarDescriptors(whole);
    ps->writeEvalFunction(whole);
    ps->writeComputeOutVarFunction(whole);
    // The def text is a positional initializer, so the fields of TableEntry must have its order
    // and matching types. A missing or misplaced value then shows up as a compiler warning or
    // error.
    std::string source = "#include <math.h>\n#include \"VLX_Interface.h\"\n" + whole +
        "typedef struct {\n const char *name; const char *module; int inputCount;\n"
        " VLX_ParamDesc *inputs; int reserved; int outputCount; VLX_ParamDesc *outputs;\n"
        " int outVarCount; VLX_OutVarDesc *outVars; int importCount; const char **imports;\n"
        " int localRanged;\n"
        " void (*eval)(int, int[], VLX_ParamU[], VLX_ParamU[], int *, VLX_ParamU *,\n"
        "     VLX_SimInterface *, void *);\n"
        " void (*outVars2)(int, int[], VLX_ParamU[], double[], VLX_OutVal *,\n"
        "     VLX_SimInterface *, void *);\n"
        " const char *file; int line;\n} TableEntry;\n"
        "TableEntry table[] = {\n" +
        def + "};\n";
    parsed.dir.write("ps.c", source);
    // With -Werror a mere warning makes the test fail; the two exceptions are for locals the
    // minimal paramset has no use for. Because of -c nothing is linked, so the runtime functions
    // need only be declared.
    int status = testsupport::runProgram(
        {"gcc", "-c", "-Wall", "-Werror", "-Wno-unused-variable", "-Wno-unused-but-set-variable",
            "-I", VLXC_RUNTIME_INCLUDE, parsed.dir.file("ps.c"), "-o", parsed.dir.file("ps.o")},
        parsed.dir.file("gcc.log"), parsed.dir.file("gcc.log"));
    EXPECT_EQ(status, 0) << readFile(parsed.dir.file("gcc.log")) << source;
}

// Attributed variables are the paramset's output variables: each has a row in the table of
// output variables and an enumerator, is declared in both functions, and is handed out at the
// end of the function that computes them; a variable without attributes is only declared.
TEST(ParamsetCText, OutputVariablesAreDescribedAndHandedOut)
{
    // The attributed a and k are of different types, and plain has no attributes. All three are
    // assigned, so they differ only in type and in having an attribute.
    ParsedParamsets parsed("paramset ps m;\n(* desc=\"a real\" *) real a;\n"
                           "(* desc=\"a count\" *) integer k;\nreal plain;\n"
                           "a = 2; k = 3; plain = a;\n.p = a;\nendparamset\n");
    ASSERT_EQ(parsed.error, "");
    ParamsetRep* ps = parsed.paramset();
    ASSERT_NE(ps, nullptr);
    const std::string a = ps->cIdentifierOf("a");
    const std::string k = ps->cIdentifierOf("k");
    const std::string plain = ps->cIdentifierOf("plain");

    std::string text;
    ps->writeOutVarDescriptors(text);
    // The row's enumerator is the variable's C identifier with "enum_" in front. Without that
    // prefix it would have the same name as the local variable which the functions declare. The
    // table ends with a row whose last value is -1.
    EXPECT_EQ(text,
        "static VLX_OutVarDesc _OutputVars_0[] = {\n"
        "{\n\"a\",\nVLX_OUT_REALVAR,\n0, 0,\nenum_" +
            a +
            "\n},\n"
            "{\n\"k\",\nVLX_OUT_INTVAR,\n0, 0,\nenum_" +
            k +
            "\n},\n"
            "{ 0, VLX_OUT_INVALID, 0, 0, -1 }\n    \n};\n\n\n");

    text.clear();
    ps->writeEnums(text);
    // The enumerators follow the order of declaration, so a is 0, k is 1 and the count is 2; plain
    // gets none.
    EXPECT_NE(text.find("enum _OutputVars_0_E {\n    enum_" + a + ",\n    enum_" + k +
                  ",\n    _CNT_outvar_0\n};\n\n"),
        std::string::npos)
        << text;

    // Both functions must declare all three variables, but only the one that computes output
    // variables may end by handing them out.
    for (bool compute : {false, true}) {
        SCOPED_TRACE(compute ? "computeParamsetOutVar" : "evalParamset");
        text.clear();
        if (compute)
            ps->writeComputeOutVarFunction(text);
        else
            ps->writeEvalFunction(text);
        // The declarations stand at the very start of the body and keep the source order, with
        // double for a real and int for an integer.
        EXPECT_NE(text.find(")\n{\ndouble " + a + ";\nint " + k + ";\ndouble " + plain + ";\nVLX_"),
            std::string::npos)
            << text;
        // The text runs to the closing brace of the function, so it can be compared with the end
        // of the output. The integer k is handed out through realVal as well, just like the real
        // a.
        const std::string handedOut = "\npOutVal[enum_" + a +
            "].pOutVarDesc = &(_OutputVars_0[enum_" + a + "]);\npOutVal[enum_" + a +
            "].outVal.realVal = " + a + ";\n\npOutVal[enum_" + k +
            "].pOutVarDesc = &(_OutputVars_0[enum_" + k + "]);\npOutVal[enum_" + k +
            "].outVal.realVal = " + k + ";\n}\n\n\n";
        // The length is tested first because the subtraction is unsigned: for a text shorter than
        // the expected ending it would wrap around to a huge position.
        const bool endsHandingOut = text.size() >= handedOut.size() &&
            text.compare(text.size() - handedOut.size(), handedOut.size(), handedOut) == 0;
        // One comparison covers both directions: the ending must be present when compute is true
        // and absent when it is false.
        EXPECT_EQ(endsHandingOut, compute) << text;
        EXPECT_EQ(text.find("enum_" + plain), std::string::npos) << text;
    }
}

// Paramsets whose statements take the runtime's checks (of divisions and remainders, bit
// selections and concatenations, logarithms under -f) and whose variables are named like the
// locals and parameters of the paramset functions, in each naming mode: the text stored in the
// work database (the body, and a one-entry table of the def text) compiles with gcc against the
// installed runtime headers.
struct StoredTextCase {
    // The label names the case in a failure trace. The options select the checks of -f or a naming
    // mode, so that one set of statements can be compiled in several ways.
    const char* label;
    const char* statements;
    std::vector<std::string> options;
};

TEST(ParamsetCText, StoredTextCompiles)
{
    // The operands mix real and integer, so the sum contains real division, integer division,
    // remainder and a real divided by an integer.
    const char* const divisions =
        "parameter real x = 2; parameter integer n = 2;\n.p = 1.0 / x + 4 / n + 4 % n + x / n;";
    const char* const logarithms = "parameter real x = 2;\n.p = log(x) + ln(x) + sqrt(x) / x;";
    const char* const bits =
        "parameter integer n = 2; integer j;\nj = n;\n.p = j[0] + n[1:0] + {n, j};";
    // A single bit of a variable, a part of a parameter and a concatenation of both are added up
    // in one expression.
    const char* const localNames =
        "parameter real x = 2;\nreal k, _gvn, _inp, pInst, pContext, numOfInputParams;\n"
        "k = x; _gvn = k; _inp = _gvn; pInst = _inp; pContext = pInst;\n"
        "numOfInputParams = pContext;\n.p = numOfInputParams;";
    // The statements with the local names run three times, by default and with each of the two
    // naming options, because the spelling of the C variables depends on the mode and a clash
    // could occur in just one of them.
    const StoredTextCase cases[] = {
        {"divisions", divisions, {}},
        {"divisions under -f", divisions, {"-f"}},
        {"logarithms under -f", logarithms, {"-f"}},
        {"bit selections and concatenations", bits, {}},
        {"names of the functions' locals", localNames, {}},
        {"names of the functions' locals, readable", localNames, {"-Xmang-read"}},
        {"names of the functions' locals, with paths", localNames, {"-Xmang-path"}},
    };
    for (const StoredTextCase& test : cases) {
        SCOPED_TRACE(test.label);
        // Parsed anew for each case, so every case works with its own session and writes its
        // database, C file and log to that object's directory.
        ParsedParamsets parsed(
            std::string("paramset ps m;\n") + test.statements + "\nendparamset\n", test.options);
        ASSERT_EQ(parsed.error, "");
        WorkDatabase db(parsed.dir.file("work.db"));
        ASSERT_TRUE(db.openOrCreate());
        // Unlike the minimal test, which calls the writers itself, this one takes the text by way
        // of the database and so covers what is really stored.
        parsed.design().storeAll(db);
        CppSQLite3Query row = db.connection().execQuery("select body, def from paramsets");
        // Reading a column needs a current row, so the test stops here if nothing was stored.
        ASSERT_FALSE(row.eof());
        // The headers of a module's C file.
        std::string source = std::string("#include \"VLX_Interface.h\"\n#include "
                                         "\"VLX_Version.h\"\n#include \"VLX_SupportLib.h\"\n") +
            row.getStringField(0) +
            "typedef struct {\n const char *name; const char *module; int inputCount;\n"
            " VLX_ParamDesc *inputs; int reserved; int outputCount; VLX_ParamDesc *outputs;\n"
            " int outVarCount; VLX_OutVarDesc *outVars; int importCount; const char **imports;\n"
            " int localRanged;\n"
            " void (*eval)(int, int[], VLX_ParamU[], VLX_ParamU[], int *, VLX_ParamU *,\n"
            "     VLX_SimInterface *, void *);\n"
            " void (*outVars2)(int, int[], VLX_ParamU[], double[], VLX_OutVal *,\n"
            "     VLX_SimInterface *, void *);\n"
            " const char *file; int line;\n} TableEntry;\n"
            "TableEntry table[] = {\n" +
            row.getStringField(1) + "};\n";
        parsed.dir.write("ps.c", source);
        // Compiles against the directory VLXC_RUNTIME_INCLUDE_DIR with the headers included above,
        // and again treats warnings as errors. The same log file takes both output streams and is
        // shown if the compiler fails.
        int status = testsupport::runProgram(
            {"gcc", "-c", "-Wall", "-Werror", "-Wno-unused-variable",
                "-Wno-unused-but-set-variable", "-I", VLXC_RUNTIME_INCLUDE_DIR,
                parsed.dir.file("ps.c"), "-o", parsed.dir.file("ps.o")},
            parsed.dir.file("gcc.log"), parsed.dir.file("gcc.log"));
        EXPECT_EQ(status, 0) << readFile(parsed.dir.file("gcc.log")) << source;
    }
}

TEST(ParamsetCText, StoreAllWritesRowsInNameOrderAndEmptiesTheDesign)
{
    // The names are deliberately out of order, and zz occurs twice for different modules, which is
    // accepted as two paramsets.
    ParsedParamsets parsed("paramset zz m;\n.p = 1;\nendparamset\n"
                           "paramset aa m;\n.p = 2;\nendparamset\n"
                           "paramset zz n;\n.p = 3;\nendparamset\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.design().paramsets().size(), 3u);
    WorkDatabase db(parsed.dir.file("work.db"));
    ASSERT_TRUE(db.openOrCreate());
    parsed.design().storeAll(db);
    // Storing moves the paramsets out of the design: the list is empty afterwards and a lookup by
    // name finds nothing. Anything a caller needs from them must be read before storeAll.
    EXPECT_EQ(parsed.design().paramsets().size(), 0u);
    EXPECT_EQ(parsed.design().findParamset("aa"), nullptr);
    std::string rows;
    // Ordering by id gives the rows in the order they were numbered, not in an order made by the
    // query's own sorting of names.
    for (CppSQLite3Query row =
             db.connection().execQuery("select name, def from paramsets order by id");
         !row.eof(); row.nextRow()) {
        // Cuts the entry before its first count, which leaves the paramset's name and its module.
        // This is enough to tell the two zz rows apart.
        std::string def = row.getStringField(1);
        rows += std::string(row.getStringField(0)) + "/" + def.substr(0, def.find(",\n_CNT")) + ";";
    }
    // The name aa comes first although it was second in the source. The two zz rows keep their
    // source order, module m before n.
    EXPECT_EQ(rows, "aa/  {\n\"aa\",\n\"m\";zz/  {\n\"zz\",\n\"m\";zz/  {\n\"zz\",\n\"n\";");
}

} // namespace

} // namespace paramset_test
