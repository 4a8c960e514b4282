// The system functions over calls parsed from small modules: the factory's rewrites and
// messages, binding with the module's numbering, the C, structure and set-up texts, and the
// emitted code compiled with gcc -c against the runtime headers.
#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeValue.h"
#include "functions/RandomCall.h"
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"

namespace system_functions_test {

using scannertest::ScanSession;
using scannertest::TempDir;
using namespace VLX;

namespace {

using testsupport::firstLine;

// A module `(* v0 = <e0>, v1 = <e1> ... *) module m; endmodule` parsed from a file of the
// given name; each attribute value is one call.
class Parsed : public testsupport::AttributeCalls {
public:
    // Each expression becomes one attribute of an otherwise empty module, so the index given to
    // node() and bind() is its position in this list. The file name is a parameter because its
    // extension changes how unknown system calls are treated. Nothing is bound here: a test checks
    // error() first and then binds the calls it needs, in the order it needs.
    explicit Parsed(const std::vector<std::string>& expressions,
        const std::string& file = "input.va", std::vector<std::string> options = {})
        : AttributeCalls(
              "(* " + testsupport::attributeList(expressions) + " *) module m; endmodule\n",
              testsupport::SourceSetup(std::move(options)).inFile(file))
    {
    }
    // Callers with several expressions spell out the vector type, because a bare brace list of two
    // literals would also match the iterator-pair constructor of std::string.
    explicit Parsed(const std::string& expression) : Parsed(std::vector<std::string> {expression})
    {
    }
};

// ---- the factory

struct MessageCase {
    // The source text of one call, placed unchanged as an attribute value.
    std::string expression;
    // The expected text without its "Error: " prefix, which the tests that use this type add
    // themselves.
    std::string message;
};

// Covers refusals raised while the call is being parsed, before any binding. Refusals that depend
// on argument types are in BindingMessageTest.
class ConstructionMessageTest : public ::testing::TestWithParam<MessageCase> { };

// No bind() call is made, so the message can only have come from parsing the module.
TEST_P(ConstructionMessageTest, Refuses)
{
    Parsed parsed(GetParam().expression);
    EXPECT_EQ(parsed.error(), "Error: " + GetParam().message);
}

// Several cases fix the order and strictness of the checks. "Global" with a capital is not a type
// string, so $arandom counts it as a second argument and answers under the name $random.
// $dist_uniform takes no type string, so its fourth argument breaks the count of 3, while the
// extra argument of $rdist_exponential is judged as a type string. $simparam("a", , 1) also has an
// empty argument but gets the count message, whereas $rdist_t(, 1) has the right count and reaches
// the null-argument message.
INSTANTIATE_TEST_SUITE_P(SystemFunctions, ConstructionMessageTest,
    ::testing::Values(MessageCase {"$vt(a, b)", "The $vt() function takes at most one argument."},
        MessageCase {"$random(1, 2)", "$random takes at most one argument."},
        MessageCase {"$arandom(s, \"Global\")", "$random takes at most one argument."},
        MessageCase {"$dist_binomial(a, b)", "Unknown distribution type 'binomial'."},
        MessageCase {"$dist_(a, b)", "Unknown distribution type ''."},
        MessageCase {"$rdist_Uniform(a)", "Unknown distribution type 'Uniform'."},
        MessageCase {"$dist_uniform(s, 1, 2, \"global\")", "$dist_uniform requires 3 arguments."},
        MessageCase {"$dist_t(s)", "$dist_t requires 2 arguments."},
        MessageCase {"$rdist_exponential(s, m, 3)",
            "$rdist_exponential type string is neither \"global\" nor \"instance\"."},
        MessageCase {"$rdist_normal", "$rdist_normal requires 3 arguments."},
        MessageCase {"$temperature(1)", "The $temperature call does not take any arguments."},
        MessageCase {"$system_time(1, 2)", "$system_time takes at most one argument."},
        MessageCase {"$simprobe(\"a\")", "$simprobe must be called with either 2 or 3 parameters."},
        MessageCase {"$simparam(\"a\", , 1)",
            "$simparam expects a string argument (the simulation environment parameter name) and "
            "an optional default value."},
        MessageCase {"$simparam(\"a\", )", "Null arguments are not allowed for '$simparam'."},
        MessageCase {"$rdist_t(, 1)", "Null arguments are not allowed for '$rdist_t'."},
        MessageCase {"$foo(x)", "Unable to recognize system call '$foo'."}));

// The call does not survive parsing as a node of its own: it becomes a product of a constant and a
// temperature. Without an argument the right factor is a new $temperature call, and with one it is
// the argument itself.
TEST(SystemCallFactoryTest, ThermalVoltageRewrites)
{
    Parsed parsed(std::vector<std::string> {"$vt", "$vt()", "$vt(T)"});
    ASSERT_EQ(parsed.error(), "");
    // Indices 0 and 1 are the spellings without and with empty parentheses, which must give the
    // same tree.
    for (size_t i : {0u, 1u}) {
        auto* product = dynamic_cast<MultExpr*>(parsed.node(i));
        ASSERT_NE(product, nullptr);
        auto* constant = dynamic_cast<const ConstSymbol*>(product->left());
        ASSERT_NE(constant, nullptr);
        // The constant carries its own parentheses in this form but not in the form with an
        // argument, so the two expected texts differ on purpose.
        EXPECT_EQ(constant->text(), "(SORVANE_k_div_q)");
        EXPECT_NE(dynamic_cast<const SysCall_temperature*>(product->right()), nullptr);
        // A system call answers its class family as the walks ask it.
        EXPECT_EQ(product->right()->asSystemCall(),
            dynamic_cast<const SystemCallBase*>(product->right()));
        // The equality above would also hold if both sides were null, so this line is what proves
        // that the node answers as a system call.
        EXPECT_NE(product->right()->asSystemCall(), nullptr);
        EXPECT_EQ(product->right()->asIdentifier(), nullptr);
        EXPECT_FALSE(product->right()->handsFlagsToArguments());
    }
    // The third expression has an argument, so the right factor is the identifier T and no
    // temperature query is created.
    auto* product = dynamic_cast<MultExpr*>(parsed.node(2));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(dynamic_cast<const ConstSymbol*>(product->left())->text(), "SORVANE_k_div_q");
    auto* argument = dynamic_cast<const SymbolicIdentifier*>(product->right());
    ASSERT_NE(argument, nullptr);
    EXPECT_STREQ(argument->name(), "T");
}

// The same $foo(x) that is an error in input.va is accepted in a .vams file and replaced by a
// numeric literal of value 1, so its argument plays no part in the result.
TEST(SystemCallFactoryTest, UnknownNameOutsideVerilogAIsOne)
{
    Parsed parsed(std::vector<std::string> {"$foo(x)"}, "input.vams");
    ASSERT_EQ(parsed.error(), "");
    ASSERT_NE(parsed.node(), nullptr);
    EXPECT_TRUE(parsed.node()->isNumericLiteral());
    EXPECT_EQ(parsed.node()->evaluateConstant(), 1.0);
}

// The -strict option removes the name itself, so $freq gets the same message as any unknown call.
TEST(SystemCallFactoryTest, FrequencyIsUnknownUnderStrict)
{
    EXPECT_EQ(Parsed(std::vector<std::string> {"$freq"}, "input.va", {"-strict"}).error(),
        "Error: Unable to recognize system call '$freq'.");
    // Without the option both spellings are accepted. The class is checked on the second node and
    // the emitted loader call on the first, so each spelling is covered once.
    Parsed plain(std::vector<std::string> {"$freq", "$realfreq()"});
    ASSERT_EQ(plain.error(), "");
    EXPECT_NE(dynamic_cast<SysCall_realfreq*>(plain.node(1)), nullptr);
    EXPECT_EQ(plain.node()->toCText(), "((ldr->pGetFreq)(ldr, pInst))");
}

// ---- binding, C and structure texts

TEST(SimulatorQueryTest, FirstAnalysisQueryIsNumberOne)
{
    // Query numbers start at 1, unlike the $simparam, $simprobe and random descriptor numbers,
    // which start at 0. They are handed out by binding, so the two bind calls below fix which
    // query is 1 and which is 2.
    Parsed parsed(std::vector<std::string> {"analysis(\"ac\")", "analysis(\"dc\", \"tran\")"});
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(0), "");
    ASSERT_EQ(parsed.bind(1), "");
    auto* query = dynamic_cast<AnalysisQuery*>(parsed.node());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->queryIndex(), 1);
    EXPECT_EQ(query->toCText(), "( (_globalMask & pPrivateInfo->_queryMask_1) ? 1 : 0)");
    // The number of analysis names comes before the names, so the one-name query gives 1, "ac" and
    // the query for "dc" and "tran" gives 2 followed by both names.
    EXPECT_EQ(query->maskArgumentsText(), "1, \"ac\"");
    // The set-up text gathers the bound queries from the module in number order, and each
    // assignment fills the _queryMask_ member that the matching C text tests.
    EXPECT_EQ(VLX::ModuleCodeGen(*parsed.module()).analysisMaskSetupText(),
        "pPrivateInfo->_queryMask_1 = (pInst->pSimInterface->pFormAnalysisQueryMask)("
        "pInst->pSimInterface, 1, \"ac\");\n"
        "pPrivateInfo->_queryMask_2 = (pInst->pSimInterface->pFormAnalysisQueryMask)("
        "pInst->pSimInterface, 2, \"dc\", \"tran\");\n");
}

// One call is parsed for each place the temperature can be read from: the evaluation data, the
// private data and a paramset. The same node class gives a different C text for each.
TEST(SimulatorQueryTest, TemperatureReadsByContext)
{
    Parsed parsed(std::vector<std::string> {"$temperature", "$temperature", "$temperature"});
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(0), "");
    EXPECT_TRUE(parsed.module()->usesTemperature());
    // Under the evaluation optimisation the copy in the evaluation data is read. The module is
    // complete after parsing, and only compact models keep the optimisation; it is switched on
    // here.
    parsed.module()->evalOpt().enabled = true;
    // Node 0 was bound before the flag was set, yet its text below follows the flag, so the source
    // of the value is chosen when text is emitted. The flag must therefore hold before the texts
    // are compared.
    ASSERT_TRUE(parsed.module()->evalOptimisation());
    EXPECT_EQ(parsed.node(0)->toCText(), "(evalData->_systemTemp)");
    std::string code;
    // The caller owns the returned CodeValue. Its text has no outer parentheses, while toCText()
    // adds them.
    std::unique_ptr<CodeValue> value(parsed.node(0)->generateCode(code, 3));
    EXPECT_EQ(value->text(), "evalData->_systemTemp");
    EXPECT_EQ(parsed.node(0)->toStructureText(), "($temperature)");
    // A paramset binding takes the value from the simulator interface, with neither evalData nor
    // pPrivateInfo in the text. The optimisation is still enabled at this point, so the paramset
    // form takes precedence over it.
    parsed.node(2)->bindInParamset(nullptr, nullptr);
    EXPECT_EQ(parsed.node(2)->toCText(),
        "((pSimInterface->pGetTemperature)(0, pSimInterface, pContext))");
    // Switching the optimisation off moves the read from evalData to the private data, which is
    // the third form.
    parsed.module()->disableEvalOptimisation();
    ASSERT_EQ(parsed.bind(1), "");
    EXPECT_EQ(parsed.node(1)->toCText(), "(pPrivateInfo->_systemTemp)");
}

TEST(SimulatorQueryTest, TimeMarksTheModuleAndSystemTimeWrapsItsArgument)
{
    Parsed parsed(std::vector<std::string> {
        "$abstime", "$system_time(1.0)", "$system_time", "$system_time(1)"});
    ASSERT_EQ(parsed.error(), "");
    // Parsing alone leaves the module unmarked, and binding the $abstime call is what sets the
    // flag.
    EXPECT_FALSE(parsed.module()->usesTime());
    ASSERT_EQ(parsed.bind(0), "");
    EXPECT_TRUE(parsed.module()->usesTime());
    EXPECT_EQ(parsed.node(0)->toCText(), "((ldr->pGetTime)(ldr, pInst))");
    EXPECT_EQ(parsed.node(0)->toStructureText(), "(_)");
    ASSERT_EQ(parsed.bind(1), "");
    // A prefix match through rfind at position 0: the way the literal 1.0 is finished off is left
    // open, and the full text is printed on failure.
    EXPECT_EQ(parsed.node(1)->toCText().rfind("VLX_system_time(1.0", 0), 0u)
        << parsed.node(1)->toCText();
    ASSERT_EQ(parsed.bind(2), "");
    // A missing argument is emitted as 0.0, so the runtime function receives one argument in
    // either case.
    EXPECT_EQ(parsed.node(2)->toCText(), "VLX_system_time(0.0)");
    // The integer literal 1 is not promoted to real. The call parsed without error, so the refusal
    // belongs to binding.
    EXPECT_EQ(parsed.bind(3), "Error: Argument to $system_time must be real-valued.");
}

// Each call is valid in a module and parses cleanly, and the refusal is a CompilerError thrown by
// bindInParamset. A fresh module per case keeps one refusal from affecting the next.
TEST(SimulatorQueryTest, ParamsetRefusals)
{
    const MessageCase cases[] = {
        {"$abstime", "Time-varying constructs are not allowed inside paramsets."},
        {"analysis(\"ac\")", "The analysis() command is not allowed inside paramsets."},
        {"$port_connected(a)", "The $port_connected call is not allowed inside paramsets."},
        {"$simprobe(\"a\", \"b\")", "The $simprobe call is not allowed inside paramsets."},
        {"$simparam(\"a\")", "The $simparam call is not yet supported inside paramsets."},
        {"$random", "Random number generation not yet supported inside paramsets."},
        {"$rdist_t(1, 2)", "Random number generation not yet supported inside paramsets."},
        // A paramset is evaluated outside any analysis and has no loader to ask.
        {"$realfreq", "The $realfreq call is not allowed inside paramsets."}};
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.expression);
        Parsed parsed(c.expression);
        ASSERT_EQ(parsed.error(), "");
        // Stays empty if nothing is thrown, so a call that is wrongly accepted fails the
        // comparison below instead of passing unnoticed.
        std::string error;
        try {
            parsed.node()->bindInParamset(nullptr, nullptr);
        } catch (const CompilerError& e) {
            error = firstLine(e.what());
        }
        EXPECT_EQ(error, "Error: " + c.message);
    }
}

// $table_model binds only in a module: bound with no module as its owner it raises an internal
// error that names the step.
TEST(TableModelTest, BindingOutsideAModuleIsAnInternalError)
{
    // The call itself is well formed and must parse, which leaves the null owner passed to
    // bindInModule as the cause of the error.
    Parsed parsed("$table_model(1.0, \"t.tbl\", \"1L\")");
    ASSERT_EQ(parsed.error(), "");
    ASSERT_NE(parsed.node(), nullptr);
    std::string error;
    try {
        parsed.node()->bindInModule(nullptr, nullptr);
    } catch (const CompilerError& e) {
        error = firstLine(e.what());
    }
    EXPECT_EQ(error,
        "Error: Internal error: the binding of $table_model needs a module; it stands outside "
        "one.");
}

// Covers calls whose argument count is acceptable but whose argument types are not. These are
// found during binding, so parsing has to succeed first.
class BindingMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(BindingMessageTest, RefusesWhenBoundInTheModule)
{
    Parsed parsed(GetParam().expression);
    ASSERT_EQ(parsed.error(), "");
    EXPECT_EQ(parsed.bind(), "Error: " + GetParam().message);
}

// A lone string given to $random is treated as a seed and not as a type string, so "global" is
// refused for not being an integer. $dist_normal(1, 2.5, 1) has the required three arguments and
// fails on the real 2.5, while the $rdist_ functions accept real values. $simprobe checks its
// first two arguments for strings and its third for a real value, each with its own message.
INSTANTIATE_TEST_SUITE_P(SystemFunctions, BindingMessageTest,
    ::testing::Values(MessageCase {"analysis(1)",
                          "Illegal use of a numerical expression inside an analysis() command."},
        MessageCase {
            "$simparam(1)", "$simparam() argument one must be a string. Numeric value specified."},
        MessageCase {"$simparam(\"a\", \"b\")",
            "$simparam expects a numeric value as second argument, string specified."},
        MessageCase {"$simprobe(1, \"b\")",
            "The first two arguments to $simprobe must both be string-valued."},
        MessageCase {
            "$simprobe(\"a\", \"b\", \"c\")", "The 3rd argument to $simprobe must be real-valued."},
        MessageCase {"$random(1.5)", "Argument to $random must be integer-valued."},
        MessageCase {"$random(\"global\")", "Argument to $random must be integer-valued."},
        MessageCase {
            "$dist_normal(1, 2.5, 1)", "$dist_normal arguments must be integer variables."},
        MessageCase {"$param_given(1)", "The argument to $param_given is not a parameter."},
        MessageCase {"$port_connected(1)", "Invalid argument type supplied to $port_connected."}));

// The number received at binding, counted from 0, names the _sim_param_ member in both the call
// text and the set-up block, so the two texts must agree on it.
TEST(SimParamTest, SetupBlocksWithAndWithoutDefault)
{
    Parsed parsed(std::vector<std::string> {"$simparam(\"gmin\", 1.5)", "$simparam(\"scale\")"});
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(0), "");
    ASSERT_EQ(parsed.bind(1), "");
    auto* first = dynamic_cast<SysCallSimParam*>(parsed.node(0));
    auto* second = dynamic_cast<SysCallSimParam*>(parsed.node(1));
    ASSERT_TRUE(first && second);
    // The default is handed to the callback at every evaluation. A call without one passes 0.0,
    // and its set-up block reports an error when the parameter is not supported.
    EXPECT_EQ(first->toCText(), "pPrivateInfo->_sim_param_0->pGetValue(pInst, 1.5)");
    EXPECT_EQ(second->toCText(), "pPrivateInfo->_sim_param_1->pGetValue(pInst, 0.0)");
    EXPECT_EQ(first->toStructureText(), "($simparam s{6 \"gmin\"} r{1.5})");
    // With a default, an unsupported parameter is replaced by a pass-through callback, so the call
    // text can go through the pointer without testing it.
    EXPECT_EQ(first->emitSetupCode(),
        "pPrivateInfo->_sim_param_0= VLX_getSimParamCallback(pInst, \"gmin\");\n"
        "if(pPrivateInfo->_sim_param_0==0)\n"
        "{\n"
        "    /* A default has been specified so we provide a pass through callback */\n"
        "    pPrivateInfo->_sim_param_0= VLX_getSimParamPassThroughCallback();\n"
        "}\n\n");
    // Without a default there is no value to fall back on, so the emitted block reports the
    // missing parameter by name and then sends the simulator an "exit" request.
    EXPECT_EQ(second->emitSetupCode(),
        "pPrivateInfo->_sim_param_1= VLX_getSimParamCallback(pInst, \"scale\");\n"
        "if(pPrivateInfo->_sim_param_1==0)\n"
        "{\n"
        "    char buf[1024];\n"
        "    snprintf(buf, sizeof(buf), \"The environment parameter '%s' is not supported by "
        "the simulator and no default value was passed to $simparam()\", \"scale\");\n"
        "    VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, buf);\n"
        "    (pInst->pSimInterface->pSystemRequest)(\"exit\", 1, pInst, 0, "
        "pInst->pSimInterface);\n"
        "}\n\n");
    // The module joins the blocks of its bound calls in binding order under a single heading, so
    // the expected text is built from the two blocks already checked above.
    EXPECT_EQ(VLX::ModuleCodeGen(*parsed.module()).simParamSetupText(),
        "\n/* query simulator for $simparam callback support */\n" + first->emitSetupCode() +
            second->emitSetupCode() + "\n");
}

TEST(SimProbeTest, CallsInAFunctionAndTheAnalogBlockAreNumberedInBindingOrder)
{
    Parsed parsed(
        std::vector<std::string> {"$simprobe(\"dev\", \"ids\")", "$simprobe(\"dev\", \"gm\", 2)"});
    ASSERT_EQ(parsed.error(), "");
    // A function scope of the module stands in for a declared analog function.
    AnalogFunctionSpec function(
        parsed.module()->context(), "f", parsed.module(), parsed.node(0)->location());
    // The function is passed as the owner, yet the call takes its number from the enclosing
    // module: it gets 0 here and the analog block's call gets 1.
    parsed.node(0)->bindInAnalogFunction(nullptr, &function);
    ASSERT_EQ(parsed.bind(1), "");
    // The two arguments after the names tell whether a default was given and what it is. They are
    // 0, 0 for the call without one and 1, 2 for the call whose third argument is 2.
    EXPECT_EQ(parsed.node(0)->toCText(),
        "pInst->pSimInterface->pSimProbe(0, \"dev\", \"ids\", 0, 0, ldr, pInst)");
    EXPECT_EQ(parsed.node(1)->toCText(),
        "pInst->pSimInterface->pSimProbe(1, \"dev\", \"gm\", 1, 2, ldr, pInst)");
    EXPECT_EQ(parsed.module()->simProbeCount(), 2);
}

TEST(SimProbeTest, AModuleWithSimprobeIsRefusedTheCompactModelOptimisations)
{
    // Both modules carry the compact-model attribute; only the one with $simprobe is refused,
    // and told so when the finished module's code asks.
    for (const char* call : {"$simprobe(\"dev\", \"ids\")", "$abstime"}) {
        // The collected messages are shared between parses, so without this the text from the
        // first module would still be present when the second is checked.
        scannertest::collectedMessages().clear();
        testsupport::SourceUnderTest source(
            std::string("(* vlx_compact_model *) module m; real x; analog x = ") + call +
                "; endmodule\n",
            testsupport::SourceUnderTest::FinishedModule,
            testsupport::SourceSetup({"-V", "1"}).inFile("input.va"));
        ASSERT_EQ(source.error, "");
        ASSERT_NE(source.module, nullptr);
        const bool probes = source.module->simProbeCount() == 1;
        // The second character tells the two calls apart: 's' in $simprobe and 'a' in $abstime.
        // This ties the module's probe count to the source before the count is used as the
        // expected answer below.
        EXPECT_EQ(probes, call[1] == 's') << call;
        // This call both answers the question and issues the messages, so it has to come before
        // the collected text is read.
        EXPECT_EQ(source.module->checkCompactModelEligibility(), !probes) << call;
        std::string told = scannertest::collectedMessages();
        EXPECT_EQ(told.find("has vlx_compact_model attribute") != std::string::npos, probes)
            << call << told;
        EXPECT_EQ(told.find("The module has $simprobe.") != std::string::npos, probes)
            << call << told;
    }
}

// $realfreq and $system_time are bound first and must leave the module unmarked. $abstime is bound
// last because its marks stay on the module and would hide a wrong mark from the others.
TEST(SimulatorQueryTest, OnlyTimeQueriesMakeTheModuleTimeVarying)
{
    Parsed parsed(std::vector<std::string> {"$realfreq", "$system_time", "$abstime"});
    ASSERT_EQ(parsed.error(), "");
    ModuleRep* module = parsed.module();
    ASSERT_EQ(parsed.bind(0), "");
    ASSERT_EQ(parsed.bind(1), "");
    EXPECT_FALSE(module->usesTime());
    EXPECT_FALSE(module->isTimeVarying());
    // The value 8 in the operator mask goes together with the time-varying state: clear here, and
    // set once $abstime is bound.
    EXPECT_EQ(module->analogOperatorMask() & 8u, 0u);
    ASSERT_EQ(parsed.bind(2), "");
    EXPECT_TRUE(module->usesTime());
    EXPECT_TRUE(module->isTimeVarying());
    EXPECT_EQ(module->analogOperatorMask() & 8u, 8u);
}

TEST(SimulatorQueryTest, CallsInAnAnalogFunctionMarkTheEnclosingModule)
{
    Parsed parsed(std::vector<std::string> {"$temperature", "$abstime", "$random", "$random"});
    ASSERT_EQ(parsed.error(), "");
    ModuleRep* module = parsed.module();
    AnalogFunctionSpec function(module->context(), "f", module, parsed.node(0)->location());
    // The first three calls are bound in the function, and the second $random is left for the
    // module to show that both draw descriptor numbers from one sequence.
    for (size_t i = 0; i < 3; ++i) parsed.node(i)->bindInAnalogFunction(nullptr, &function);
    EXPECT_TRUE(module->usesTemperature());
    EXPECT_TRUE(module->isTimeVarying());
    // The use of random numbers is recorded on the function itself, while temperature and time are
    // checked on the enclosing module.
    EXPECT_TRUE(function.usesRandom());
    // The module's own call takes the next descriptor after the function's.
    ASSERT_EQ(parsed.bind(3), "");
    EXPECT_EQ(parsed.node(2)->toCText(), "VLX_random(pPrivateInfo->_randDesc0, 0, 0)");
    EXPECT_EQ(parsed.node(3)->toCText(), "VLX_random(pPrivateInfo->_randDesc1, 0, 0)");
    // The private-data member _systemTemp is expected with the optimisation off, when the
    // temperature is read from there and not from the evaluation data.
    module->disableEvalOptimisation();
    std::string text;
    ModuleCodeGen(*module).genPrivateInfo(text);
    EXPECT_NE(text.find("\n    double _systemTemp;\n"), std::string::npos) << text;
}

TEST(SystemCallPrivateDataTest, DeclaresOneMemberPerNumberedCall)
{
    // The kinds are interleaved on purpose: each has its own numbering, and the generated
    // structure groups members by kind and not by source order.
    Parsed parsed(
        std::vector<std::string> {"$simparam(\"gmin\", 1.0)", "$random", "analysis(\"ac\")",
            "$simparam(\"scale\")", "$dist_t(1, 2)", "analysis(\"tran\")", "$temperature"});
    ASSERT_EQ(parsed.error(), "");
    // node() returns null past the last call, which ends the loop.
    for (size_t i = 0; parsed.node(i) != nullptr; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    ModuleRep* module = parsed.module();
    module->setCName("m");
    module->disableEvalOptimisation();
    std::string text;
    ModuleCodeGen(*module).genPrivateInfo(text);
    // $random and $dist_t share one descriptor sequence and so give _randDesc0 and _randDesc1. The
    // two $simparam calls give 0 and 1, and the two analysis queries give 1 and 2.
    EXPECT_NE(text.find("\n    /* $simparam() descriptors */\n"
                        "    VLX_SimParam* _sim_param_0;\n"
                        "    VLX_SimParam* _sim_param_1;\n\n"
                        "    /* $limit() descriptors */\n\n"
                        "    /* RandDescs */\n"
                        "    VLX_RandomDesc *_randDesc0;\n"
                        "    VLX_RandomDesc *_randDesc1;\n"
                        "    unsigned long int _queryMask_1;\n"
                        "    unsigned long int _queryMask_2;\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("\n    double _systemTemp;\n\n    /* $limit() cache*/\n"), std::string::npos)
        << text;

    // A module without such calls keeps the section comments only.
    Parsed plain(std::vector<std::string> {"$abstime"});
    ASSERT_EQ(plain.bind(0), "");
    plain.module()->disableEvalOptimisation();
    std::string none;
    ModuleCodeGen(*plain.module()).genPrivateInfo(none);
    for (const char* member : {"_sim_param_", "_randDesc", "_queryMask_", "_systemTemp"})
        EXPECT_EQ(none.find(member), std::string::npos) << member;
    // With no analysis query bound there is no mask to test, so the declaration of _globalMask is
    // left out as well.
    ModuleCodeGen(*plain.module()).genQueryMaskDecls(none);
    EXPECT_EQ(none.find("_globalMask"), std::string::npos);
}

TEST(RandomTest, TextsOfRandomAndDistributions)
{
    Parsed parsed(std::vector<std::string> {"$random", "$arandom(3, \"instance\")",
        "$rdist_normal(0.5, 0.0, 1.0, \"global\")", "$dist_poisson(7, 2)", "$rdist_t(1, 2)"});
    ASSERT_EQ(parsed.error(), "");
    // Binding in list order makes the descriptor number equal to the index, which the expected
    // texts below depend on.
    for (size_t i = 0; i < 5; ++i) ASSERT_EQ(parsed.bind(i), "") << i;
    EXPECT_EQ(parsed.node(0)->toCText(), "VLX_random(pPrivateInfo->_randDesc0, 0, 0)");
    EXPECT_EQ(parsed.node(0)->toStructureText(), "(random  i{0})");
    EXPECT_EQ(parsed.node(1)->toCText(), "VLX_random2(pPrivateInfo->_randDesc1, 3, 2)");
    auto* rdist = dynamic_cast<SysCall_rdist*>(parsed.node(2));
    ASSERT_NE(rdist, nullptr);
    // The type string becomes a number that ends the emitted argument list: 1 for "global", 2 for
    // "instance", and 0 when it is absent, as in the $rdist_t call below.
    EXPECT_EQ(rdist->typeCode(), 1);
    EXPECT_EQ(rdist->toCText(), "VLX_rdist2_normal(pPrivateInfo->_randDesc2, 0.5, 0.0, 1.0, 1)");
    EXPECT_EQ(rdist->toStructureText(), "(normal r{0.5} r{0.0} r{1.0} i{1})");
    // The $dist_ functions accept no type string, so their argument list ends with the last
    // parameter and no type number follows.
    EXPECT_EQ(parsed.node(3)->toCText(), "VLX_dist2_poisson(pPrivateInfo->_randDesc3, 7, 2)");
    EXPECT_EQ(parsed.node(3)->toStructureText(), "(_)");
    EXPECT_EQ(parsed.node(4)->toCText(), "VLX_rdist2_t(pPrivateInfo->_randDesc4, 1, 2, 0)");
    // Keyed by descriptor number. The value tells whether the seed is passed by address, which is
    // false for literal seeds and for a missing seed.
    const std::map<int, bool> seeds {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}};
    EXPECT_EQ(parsed.module()->randomSeeds(), seeds);
}

TEST(RandomTest, ClonesBindToFreshIndicesAndKeepTheTypeCode)
{
    Parsed parsed(std::vector<std::string> {
        "$random(5, \"global\")", "$rdist_uniform(1, 0, 1, \"instance\")"});
    ASSERT_EQ(parsed.error(), "");
    ASSERT_EQ(parsed.bind(0), "");
    ASSERT_EQ(parsed.bind(1), "");
    // The clone belongs to the caller. It keeps the arguments and the type number but not the
    // binding, so its descriptor index is back at -1.
    std::unique_ptr<GenericExpr> random(parsed.node(0)->clone({}));
    std::unique_ptr<GenericExpr> uniform(parsed.node(1)->clone({}));
    EXPECT_EQ(dynamic_cast<SysCall_random*>(random.get())->randDescIndex(), -1);
    // The originals hold descriptors 0 and 1, so the clones take 2 and 3. Sharing a number would
    // make two calls use the same runtime descriptor.
    random->bindInModule(nullptr, parsed.module());
    uniform->bindInModule(nullptr, parsed.module());
    EXPECT_EQ(random->toCText(), "VLX_random2(pPrivateInfo->_randDesc2, 5, 1)");
    EXPECT_EQ(uniform->toCText(), "VLX_rdist2_uniform(pPrivateInfo->_randDesc3, 1, 0, 1, 2)");
}

TEST(RandomTest, AnIntegerVariableSeedIsPassedByAddress)
{
    // Each call, and whether the runtime gets its seed's address: only an integer variable's.
    struct SeedCase {
        const char* call;
        bool byAddress;
    };
    // Only s is an integer variable. A parameter, a real variable and the expression s + 1 are
    // passed by value, even though the last one contains s.
    const SeedCase cases[] = {{"$random(s)", true}, {"$random(p)", false},
        {"$rdist_normal(r, mu, sd, \"global\")", false}, {"$dist_uniform(s, 0, 1)", true},
        {"$arandom(s + 1, \"instance\")", false}};
    std::string attributes;
    // Builds "v0 = $random(s), v1 = $random(p), ..." by hand, because these calls need a module
    // that declares the names they use, and Parsed supplies an empty one.
    for (size_t i = 0; i < std::size(cases); ++i)
        attributes += (i ? ", v" : "v") + std::to_string(i) + " = " + cases[i].call;
    TempDir dir;
    dir.write("input.va",
        "(* " + attributes +
            " *) module m; integer s; real r, mu, sd; parameter integer p = 3; endmodule\n");
    ScanSession session(dir);
    ASSERT_EQ(session.context("input.va").parse(), 0);
    ModuleRep* module = session.unit().design()->modules()[0];
    std::vector<std::string> texts;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GenericExpr* call = module->attributes()[i]->value();
        call->bindInModule(nullptr, module);
        texts.push_back(call->toCText());
        // The seeds are keyed by descriptor number, which equals i because the calls are bound in
        // list order in a new module.
        EXPECT_EQ(module->randomSeeds().at(static_cast<int>(i)), cases[i].byAddress) << i;
    }
    // Asks the module for each variable's emitted name, so the expected texts do not depend on how
    // names are mangled.
    auto storage = [&](const char* name) { return module->getMangledSymbolName(name, nullptr); };
    // Passing the seed by address also selects the other runtime function: VLX_random here, but
    // VLX_random2 for the parameter below. The same holds for VLX_dist_uniform, against the
    // VLX_dist2_ form used with literal seeds.
    EXPECT_EQ(texts[0], "VLX_random(pPrivateInfo->_randDesc0, &(" + storage("s") + "), 0)");
    EXPECT_EQ(texts[1], "VLX_random2(pPrivateInfo->_randDesc1, " + storage("p") + ", 0)");
    EXPECT_EQ(texts[2],
        "VLX_rdist2_normal(pPrivateInfo->_randDesc2, " + storage("r") + ", " + storage("mu") +
            ", " + storage("sd") + ", 1)");
    EXPECT_EQ(
        texts[3], "VLX_dist_uniform(pPrivateInfo->_randDesc3, &(" + storage("s") + "), 0, 1)");
    // The emitted form of s + 1 is not fixed by this test. The start of the text and its last four
    // characters, ", 2)", are compared instead.
    EXPECT_EQ(texts[4].rfind("VLX_random2(pPrivateInfo->_randDesc4, ", 0), 0u) << texts[4];
    EXPECT_EQ(texts[4].substr(texts[4].size() - 4), ", 2)") << texts[4];
}

TEST(SystemCallTest, OnlyTemperatureSupportsTheEvaluationBlock)
{
    const std::vector<std::string> calls = {"$abstime", "$realfreq", "$system_time",
        "$simprobe(\"a\", \"b\")", "$simparam(\"a\")", "$random", "$rdist_t(1, 2)", "$dist_t(1, 2)",
        "analysis(\"ac\")", "$param_given(p)", "$port_connected(a)"};
    // Matched to the calls above by index, so both lists must be changed together. Calls with two
    // spellings report both, as in "$freq/$realfreq".
    const std::vector<std::string> names = {"$realtime/$abstime", "$freq/$realfreq",
        "$system_time()", "$simprobe()", "$simparam()", "$random()", "$rdist_t()", "$dist_t()",
        "$analysis()", "$param_given()", "$port_connected()"};
    Parsed parsed(calls);
    ASSERT_EQ(parsed.error(), "");
    for (size_t i = 0; i < calls.size(); ++i) {
        std::string reason;
        // The calls are asked without being bound, so the answer depends on the kind of call and
        // not on the module's numbering.
        EXPECT_EQ(parsed.node(i)->checkEvalOptSupport(reason), EvalOptNotSupported);
        EXPECT_EQ(reason, "[line 1] " + names[i] + " is not supported.");
    }
    Parsed temperature("$temperature");
    std::string reason;
    EXPECT_EQ(temperature.node()->checkEvalOptSupport(reason), EvalOptSupported);
}

// ---- the emitted code compiles against the runtime headers

TEST(SystemCallEmittedCodeTest, CompilesWithGcc)
{
    Parsed parsed(std::vector<std::string> {"$vt", "$vt(300.0)", "analysis(\"ac\", \"noise\")",
        "$abstime", "$freq", "$system_time(2.0)", "$simparam(\"gmin\", 1.0)",
        "$simparam(\"scale\")", "$simprobe(\"a\", \"b\", 1)", "$random", "$random(3, \"global\")",
        "$rdist_uniform(1, 0.0, 1.0)", "$rdist_exponential(1, 2.0, \"instance\")",
        "$rdist_normal(1, 0.0, 1.0)", "$rdist_erlang(1, 2.0, 1.0)", "$rdist_poisson(1, 2.0)",
        "$rdist_chi_square(1, 2.0)", "$rdist_t(1, 2.0)", "$dist_uniform(1, 0, 1)",
        "$dist_normal(1, 0, 1)", "$dist_erlang(1, 2, 1)", "$dist_exponential(1, 2)",
        "$dist_poisson(1, 2)", "$dist_chi_square(1, 2)", "$dist_t(1, 2)"});
    ASSERT_EQ(parsed.error(), "");
    // The eval function written below has no evalData parameter, so the temperature has to be read
    // from pPrivateInfo for the code to compile.
    parsed.module()->disableEvalOptimisation();
    std::string body;
    for (size_t i = 0; parsed.node(i) != nullptr; ++i) {
        std::string text;
        // The $vt calls have become products, so their right factor is bound and the two operand
        // texts are joined by hand. The other calls are bound through their index.
        if (auto* product = dynamic_cast<MultExpr*>(parsed.node(i))) {
            product->right()->bindInModule(nullptr, parsed.module());
            text = product->left()->toCText() + " * " + product->right()->toCText();
        } else {
            ASSERT_EQ(parsed.bind(i), "") << i;
            text = parsed.node(i)->toCText();
        }
        body += "    sum += (double)(" + text + ");\n";
    }
    // The module's own private-data structure declares the members the texts name.
    parsed.module()->setCName("m");
    std::string privateData;
    ModuleCodeGen(*parsed.module()).genPrivateInfo(privateData);
    // The structure is named after the C name set above, and the alias gives it the name used in
    // the parameter lists below.
    privateData += "typedef _PrivateInfo_m PrivateInfo;\n";
    std::string masks;
    ModuleCodeGen(*parsed.module()).genQueryMaskDecls(masks);
    // The loader pointer is tested before use, so the mask is 0 when there is none.
    EXPECT_EQ(masks,
        "unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;\n");
    // The parameter names pInst, ldr and pPrivateInfo must match those written into the emitted
    // texts. Set-up and evaluation are separate functions because their texts need different
    // parameters.
    std::string source =
        std::string("#include <math.h>\n#include <stdio.h>\n#include <stddef.h>\n") +
        "#include \"VLX_Interface.h\"\n#include \"VLX_SupportLib.h\"\n" + privateData +
        "void setup(VLX_DeviceInst *pInst, PrivateInfo *pPrivateInfo)\n{\n" +
        VLX::ModuleCodeGen(*parsed.module()).analysisMaskSetupText() +
        VLX::ModuleCodeGen(*parsed.module()).simParamSetupText() +
        "}\n"
        "double eval(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, PrivateInfo "
        "*pPrivateInfo)\n{\n" +
        masks + "    double sum = 0.0;\n" + body +
        "    sum += VLX_GET_BIT_IN_POS(0, pInst->givenFlag);\n" +
        "    sum += VLX_PORT_CONNECTED(pInst->pPorts[0]);\n    return sum;\n}\n";
    TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before gcc reads it.
    std::ofstream(dir.file("emitted.c")) << source;
    // With -Wall -Werror a mere warning fails the test, so the emitted code must also avoid things
    // such as unused variables. The analysis call in the list is what uses _globalMask.
    int status = testsupport::runProgram({"gcc", "-c", "-Wall", "-Werror", "-I",
        VLXC_RUNTIME_INCLUDE, dir.file("emitted.c"), "-o", dir.file("emitted.o")});
    EXPECT_EQ(status, 0) << source;
}

} // namespace

} // namespace system_functions_test
