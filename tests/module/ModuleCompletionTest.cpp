// The end of a module: Verilog initial blocks turned into one @(initial_step) block, the
// declaration counters, time-varying and memory-state reports, the behaviour flag, the
// evaluation-optimisation decision and report, and the compact-model eligibility.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/TextLines.h"
#include "ModuleTestSupport.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/TopStmntContainer.h"
#include "codegen/ModuleCodeGen.h"
#include "config/AmsConfig.h"
#include "parser/GramAttribute.h"

namespace module_completion_test {

namespace {

using moduletest::ModuleUnderTest;
using namespace VLX;

// Makes a block without statements. The caller passes the plain pointer on to a module or an
// enclosing statement. The line is a parameter so that a test can tell which block a location was
// taken from.
SequenceBlock* emptyBlock(ParseContext& context, int line = 1)
{
    SourceLocation location;
    location.beginLine = line;
    return new SequenceBlock(&context, nullptr, nullptr, location);
}

// Builds an @(initial_step) block with an empty body and no analysis names, the same form that
// completion gives to converted initial blocks.
EventBlockStmnt* initialStepBlock(ParseContext& context)
{
    auto* events = new EventList;
    events->push_back(new X_StepEvent(&context, "initial_step", nullptr, SourceLocation(), 0));
    return new EventBlockStmnt(&context, events, emptyBlock(context), SourceLocation());
}

// Answers null for anything but an event block with exactly one event, that event being a step
// event. A test can therefore assert on the pointer alone.
const X_StepEvent* onlyStepEvent(const StatementRep* statement)
{
    auto* block = dynamic_cast<const EventBlockStmnt*>(statement);
    if (block == nullptr || block->events().size() != 1) return nullptr;
    return dynamic_cast<const X_StepEvent*>(block->events().front());
}

// The messages, standard output and standard error of one completion.
struct Completion {
    // The three channels are kept apart because completion uses each for something else: warnings
    // go to the collected messages, the log path to standard output and the optimisation decision
    // to standard error.
    std::string messages;
    std::string out;
    std::string err;
};

// Completes the module and gathers what it reports. A test must finish its set-up first, since the
// analyses run inside this call.
Completion complete(ModuleUnderTest& module)
{
    // The collector is shared by all tests in the process, so anything left from set-up or an
    // earlier test is dropped first.
    scannertest::collectedMessages().clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    module->completeModule();
    Completion result;
    // Fetching the text also ends the capture. Google Test allows one capture of a stream at a
    // time, so both must be ended before another completion is captured.
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    result.messages = scannertest::collectedMessages();
    return result;
}

using testsupport::readFile;

// The absolute work directory the report names: a relative one from where the run started.
std::string workDirectory(ParseContext& context)
{
    // A path starting with "/" is returned as it is, without being created. Any other path is
    // joined to the start directory and created, so a test that needs the log file must call this
    // before complete().
    std::string directory = context.session().config().workingDirectory;
    if (!directory.empty() && directory[0] == '/') return directory;
    std::string start = context.startDirectory();
    // Without a recorded start directory, the current directory of the process is used.
    if (start.empty()) start = std::filesystem::current_path().string();
    // The work area exists once the work database is open; these sessions open none.
    std::filesystem::create_directories(start + "/" + directory);
    return start + "/" + directory;
}

// The text names module 'm', the name of the module these tests build by default.
const char* kInitialBlockWarning =
    "Module 'm' has at least one initial block. In Verilog-A, initial blocks will be converted "
    "to @initial_step events.";

// Two initial blocks and no analog block: completion makes one event block the analog block, with
// both initial blocks in its body in the order they were added.
TEST(ModuleCompletion, InitialBlocksBecomeTheAnalogBlockWithoutOne)
{
    ModuleUnderTest m;
    SequenceBlock* first = emptyBlock(m.context(), 3);
    SequenceBlock* second = emptyBlock(m.context(), 7);
    m->addInitialBlock(first);
    m->addInitialBlock(second);
    Completion done = complete(m);
    EXPECT_NE(done.messages.find(kInitialBlockWarning), std::string::npos) << done.messages;
    const X_StepEvent* step = onlyStepEvent(m->analogBlock());
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->name(), "initial_step");
    EXPECT_TRUE(step->analysisNames().empty());
    // The static_cast relies on the assertion above: a non-null step event means that the analog
    // block is an EventBlockStmnt.
    auto* body =
        dynamic_cast<SequenceBlock*>(static_cast<EventBlockStmnt*>(m->analogBlock())->body());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->statements().size(), 2u);
    EXPECT_EQ(body->statements()[0], first);
    EXPECT_EQ(body->statements()[1], second);
    // Moving the blocks must also set their parents: the initial block points to the new body, and
    // the body to the event block around it.
    EXPECT_EQ(first->parentStatement(), body);
    EXPECT_EQ(body->parentStatement(), m->analogBlock());
    EXPECT_EQ(m->analogBlock()->location().beginLine, 3);
    // The list is emptied once its blocks have moved, so they are held in one place.
    EXPECT_TRUE(m->verilogInitialBlocks().empty());
    EXPECT_TRUE(m->hasBehaviour());
    ASSERT_NE(m->topAnalog(), nullptr);
    EXPECT_EQ(m->topAnalog()->kind(), 1);
    EXPECT_TRUE(m->topAnalog()->staticAnalysisReady());
}

// The analog block is added first here and still ends up second. Completion wraps both in a new
// sequence with the converted initial block in front, so that it runs first.
TEST(ModuleCompletion, InitialBlocksRunBeforeAnExistingAnalogBlock)
{
    ModuleUnderTest m;
    SequenceBlock* analog = emptyBlock(m.context());
    m->addAnalogStatement(analog);
    m->addInitialBlock(emptyBlock(m.context()));
    complete(m);
    auto* outer = dynamic_cast<SequenceBlock*>(m->analogBlock());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->statements().size(), 2u);
    EXPECT_NE(onlyStepEvent(outer->statements()[0]), nullptr);
    EXPECT_EQ(outer->statements()[1], analog);
}

// An array alone does not make a memory state: without an analog block, none are collected.
// Warning level 2 is set so that a memory-state message would show if there were one.
TEST(ModuleCompletion, WithoutAnalogBlockNothingIsBehaviourOrMemory)
{
    ModuleUnderTest m({"-W", "2"});
    m->defineSymbol("arr", SymbolRealArray);
    Completion done = complete(m);
    EXPECT_EQ(m->analogBlock(), nullptr);
    EXPECT_EQ(m->topAnalog(), nullptr);
    EXPECT_FALSE(m->hasBehaviour());
    EXPECT_TRUE(m->memoryStates().empty());
    EXPECT_EQ(done.messages.find("memory state"), std::string::npos);
    EXPECT_EQ(done.messages.find("initial block"), std::string::npos);
    // Not a compact model: the evaluation optimisation is off and nothing is reported.
    EXPECT_FALSE(m->evalOpt().enabled);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.err, "");
    // Such a module must still yield C text.
    EXPECT_FALSE(moduleCText(m.module()).empty());
}

// Both array kinds count as memory states. The array with assign state 2 and the scalar do not.
// The arrays are defined as zeta, alpha and reported in name order.
TEST(ModuleCompletion, ArraysNotAssignedDigitallyAreMemoryStates)
{
    ModuleUnderTest m({"-W", "2"});
    m->defineSymbol("zeta", SymbolIntegerArray);
    m->defineSymbol("alpha", SymbolRealArray);
    m->defineSymbol("digital", SymbolRealArray)->setAssignState(2);
    m->defineSymbol("scalar", SymbolReal);
    m->addAnalogStatement(emptyBlock(m.context()));
    Completion done = complete(m);
    EXPECT_EQ(m->memoryStates(), (std::set<std::string> {"alpha", "zeta"}));
    size_t alpha = done.messages.find("module 'm', memory state: 'alpha'");
    size_t zeta = done.messages.find("module 'm', memory state: 'zeta'");
    EXPECT_NE(alpha, std::string::npos) << done.messages;
    EXPECT_NE(zeta, std::string::npos);
    EXPECT_LT(alpha, zeta);
}

// The warning level governs the text alone. At the default level the memory state is still
// recorded and the block cache is still turned off, but neither is reported.
TEST(ModuleCompletion, LevelTwoWarningsNeedTheLevel)
{
    ModuleUnderTest m;
    m->defineSymbol("alpha", SymbolRealArray);
    m->addAnalogStatement(emptyBlock(m.context()));
    m->setTimeVarying();
    Completion done = complete(m);
    EXPECT_EQ(m->memoryStates().size(), 1u);
    EXPECT_EQ(done.messages.find("memory state"), std::string::npos);
    EXPECT_EQ(done.messages.find("time-varying"), std::string::npos);
    EXPECT_FALSE(m->blockCacheOn());
}

TEST(ModuleCompletion, TimeVaryingModulesLoseTheInvarianceCache)
{
    ModuleUnderTest m({"-W", "2"});
    m->setTimeVarying();
    Completion done = complete(m);
    EXPECT_NE(done.messages.find(
                  "module 'm' has time-varying constructs, disabling invariance-optimization."),
        std::string::npos)
        << done.messages;
    EXPECT_FALSE(m->blockCacheOn());
}

// Of the two real variables, b has assign state 2 and drops out, leaving a count of 1. The
// parameter count falls from 1 to 0 for the same reason.
TEST(ModuleCompletion, DigitallyAssignedSymbolsLeaveTheCounters)
{
    ModuleUnderTest m;
    m->defineSymbol("a", SymbolReal);
    m->defineSymbol("b", SymbolReal)->setAssignState(2);
    m->defineSymbol("p", SymbolRealParam)->setAssignState(2);
    m->defineSymbol("n", SymbolInternalNode)->setAssignState(2);
    complete(m);
    EXPECT_EQ(m->declarationCount(SymbolReal), 1);
    EXPECT_EQ(m->declarationCount(SymbolRealParam), 0);
}

// --- Evaluation optimisation -------------------------------------------------------------------

TEST(EvalOptDecision, CompactModelWithoutAnalogBlockReportsDisabledWithSummary)
{
    ModuleUnderTest m({"-fast_compact"});
    m->defineSymbol("p", SymbolRealParam);
    m->defineSymbol("v", SymbolInteger);
    m->defineSymbol("g", SymbolGenvar);
    // Called before completion because it also creates the directory in which the log is opened.
    std::string absolute = workDirectory(m.context());
    Completion done = complete(m);
    EXPECT_FALSE(m->evalOpt().enabled);
    EXPECT_TRUE(m->evalOpt().reasons.empty());
    EXPECT_EQ(done.out, "evaluationOpt path = " + absolute + "\n");
    EXPECT_EQ(done.err,
        "Optimization on the evaluation block is disabled. Please check 'evaluationOpt.log' for "
        "details.\n\nSummary: \n  Parameters: 1\n  Variables: 1\n  Memory States: 0\n");
    EXPECT_TRUE(m->evalOpt().logOn);
    EXPECT_EQ(readFile(absolute + "/evaluationOpt.log"),
        "\nOptimization on the evaluation block is disabled due to the following reason(s):\n\n"
        "\nSummary: \n  Parameters: 1\n  Variables: 1\n  Memory States: 0\n");
}

// The module is set up to fail three checks at once: an array gives a memory state, the
// configuration lacks MINIMIZE_MEMORY, and there are two initial_step blocks.
TEST(EvalOptDecision, FixedReasonsAndTheFirstInitialStepBlock)
{
    ModuleUnderTest m({"-fast_compact"});
    m->defineSymbol("mem", SymbolRealArray);
    EventBlockStmnt* first = initialStepBlock(m.context());
    EventBlockStmnt* second = initialStepBlock(m.context());
    auto* body = emptyBlock(m.context());
    body->appendStatement(first);
    body->appendStatement(second);
    m->addAnalogStatement(body);
    Completion done = complete(m);
    EXPECT_FALSE(m->evalOpt().enabled);
    // The first initial_step block is remembered even though the optimisation is off, while
    // evalOptBlock() hands it out only when the optimisation is enabled.
    EXPECT_EQ(m->evalOpt().initialStepBlock, first);
    EXPECT_EQ(m->evalOptBlock(), nullptr);
    // Further reasons may follow, so the test fixes just the first three and their order.
    ASSERT_GE(m->evalOpt().reasons.size(), 3u);
    EXPECT_EQ(m->evalOpt().reasons[0], "Memory states exist. Evaluation optimization is disabled.");
    EXPECT_EQ(m->evalOpt().reasons[1],
        "MINIMIZE_MEMORY mode is not set in ams.cfg. Evaluation optimization is disabled.");
    EXPECT_EQ(m->evalOpt().reasons[2],
        "There are more than one initial_step blocks. Evaluation optimization is disabled.");
    EXPECT_NE(done.err.find("  Memory States: 1\n"), std::string::npos) << done.err;
}

// The indent, a, the separator and b take 2 + 30 + 2 + 30 = 64 columns. Adding the separator and c
// would make 96, past 80, so c starts a new line and the comma after b is dropped.
TEST(EvalOptDecision, MemoryStateNamesWrapAtEightyColumns)
{
    ModuleUnderTest m({"-fast_compact"});
    const std::string a(30, 'a'), b(30, 'b'), c(30, 'c');
    for (const std::string& name : {a, b, c}) m->defineSymbol(name, SymbolRealArray);
    m->addAnalogStatement(emptyBlock(m.context()));
    std::string absolute = workDirectory(m.context());
    complete(m);
    std::string log = readFile(absolute + "/evaluationOpt.log");
    EXPECT_NE(log.find("\nMemory States are:\n  " + a + ", " + b + "\n  " + c + "\n\n"),
        std::string::npos)
        << log;
}

// The opposite of the failing case: no array, MINIMIZE_MEMORY set and a single initial_step block,
// so no reason remains and evalOptBlock() returns that block.
TEST(EvalOptDecision, EnabledWithMinimizeMemoryAndNoReason)
{
    ModuleUnderTest m({"-fast_compact"}, "a.va", "m", "MINIMIZE_MEMORY = 1\n");
    EventBlockStmnt* step = initialStepBlock(m.context());
    auto* body = emptyBlock(m.context());
    body->appendStatement(step);
    m->addAnalogStatement(body);
    // Called just for the directory it creates; the returned path is not needed.
    workDirectory(m.context());
    // Switched on beforehand so that finding it off afterwards shows that enabling the
    // optimisation turned it off.
    m.context().setFloatingPointChecks(true);
    Completion done = complete(m);
    EXPECT_TRUE(m->evalOpt().enabled);
    EXPECT_TRUE(m->evalOpt().reasons.empty());
    EXPECT_EQ(m->evalOptBlock(), step);
    EXPECT_FALSE(m.context().floatingPointChecks());
    // The decision line, then the statistics of the values the evaluation block receives.
    EXPECT_EQ(done.err,
        "Optimization on the evaluation block is enabled. Please check 'evaluationOpt.log' for "
        "details.\n"
        "\nValues passed to evaluation blocks are: \n  Real Parameters: 0 out of 0"
        "\n  Real Variables: 0 out of 0\n  State Variables: 0\n  Total: 0 out of 0\n\n");
}

// The work directory is an absolute path that does not exist. Failing to open the log gives a
// warning and does not stop completion, and logging still counts as on.
TEST(EvalOptDecision, ALogThatCannotBeOpenedIsWarnedAbout)
{
    ModuleUnderTest m({"-fast_compact"}, "a.va", "m", "AMS_WORKING_DIR = /nonexistent/work\n");
    Completion done = complete(m);
    EXPECT_NE(done.messages.find("Failed to open log file '/nonexistent/work/"), std::string::npos)
        << done.messages;
    EXPECT_TRUE(m->evalOpt().logOn);
}

// The first module of a run starts the log afresh and the later ones append. The text from an
// earlier run must be gone, and the reasons heading must appear twice, once for each module.
TEST(EvalOptDecision, LaterModulesOfTheRunAddToTheLog)
{
    ModuleUnderTest m({"-fast_compact"});
    std::string log = workDirectory(m.context()) + "/evaluationOpt.log";
    {
        std::ofstream old(log);
        old << "from an earlier run\n";
    }
    complete(m);
    // The second module comes from the same session, which is what makes it a later module of the
    // same run.
    std::unique_ptr<ModuleRep> second = m.another("second");
    // The output is captured just to keep it out of the test log, and the results are thrown away.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    second->completeModule();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    std::string text = readFile(log);
    EXPECT_EQ(text.find("from an earlier run"), std::string::npos);
    size_t first = text.find("due to the following reason(s)");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("due to the following reason(s)", first + 1), std::string::npos) << text;
}

// --- Reads before initialisation in the static initial block -----------------------------------

struct EarlyReadCase {
    // The same module is completed under each set of options, and warned tells whether the early
    // reads are reported.
    const char* label;
    std::vector<std::string> options;
    bool warned;
};

class EarlyReadTest : public ::testing::TestWithParam<EarlyReadCase> { };

// Three early reads are filed by hand: a and b should be reported in a compact model, and mem
// should not, because it is a memory state.
TEST_P(EarlyReadTest, CompactModelsWarnInNameOrderExceptForMemoryStates)
{
    ModuleUnderTest m(GetParam().options);
    workDirectory(m.context());
    // The array together with an analog block is what makes mem a memory state during completion.
    m->defineSymbol("mem", SymbolRealArray);
    m->addAnalogStatement(emptyBlock(m.context()));
    SourceLocation inFile;
    inFile.beginFile = std::make_shared<const std::string>("dev.va");
    inFile.beginLine = 7;
    SourceLocation withoutFile;
    withoutFile.beginLine = 3;
    Design& design = *m.session().unit().design();
    // The identifiers live on the stack and the module's table stores their addresses, so they
    // must exist until complete() has returned.
    SymbolicIdentifier b(&m.context(), design.internString("b"), nullptr, inFile, nullptr);
    SymbolicIdentifier a(&m.context(), design.internString("a"), nullptr, withoutFile, nullptr);
    SymbolicIdentifier mem(&m.context(), design.internString("mem"), nullptr, inFile, nullptr);
    // Filed as b, mem, a, so finding the message for a before the one for b shows that the order
    // comes from the names.
    m->uninitialisedStaticReads()["b"] = &b;
    m->uninitialisedStaticReads()["mem"] = &mem;
    m->uninitialisedStaticReads()["a"] = &a;
    Completion done = complete(m);
    // Checked first, because the silence about mem proves nothing unless it really was a memory
    // state.
    ASSERT_EQ(m->memoryStates().count("mem"), 1u);
    const std::string tail = "in the static initial block is referenced before being fully "
                             "initialized.";
    size_t first = done.messages.find("[line 3] Variable 'a' " + tail);
    size_t second = done.messages.find("[dev.va: line 7] Variable 'b' " + tail);
    EXPECT_EQ(done.messages.find("Variable 'mem' " + tail), std::string::npos) << done.messages;
    if (GetParam().warned) {
        ASSERT_NE(first, std::string::npos) << done.messages;
        ASSERT_NE(second, std::string::npos) << done.messages;
        EXPECT_LT(first, second);
    } else {
        // An ordinary module must not report any of the reads, so the search is for the common end
        // of the message without a name.
        EXPECT_EQ(done.messages.find(tail), std::string::npos) << done.messages;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, EarlyReadTest,
    ::testing::Values(
        EarlyReadCase {"compact", {"-fast_compact"}, true}, EarlyReadCase {"plain", {}, false}),
    [](const ::testing::TestParamInfo<EarlyReadCase>& info) { return info.param.label; });

// --- Variables never set ------------------------------------------------------------------------

struct NeverSetCase {
    // Each case defines a symbol of the given kind, lets declare change it before completion, and
    // states whether the warning is expected. The lambdas capture nothing, so a plain function
    // pointer can hold them.
    const char* label;
    int kind;
    void (*declare)(Symbol&, GenericExpr*);
    bool warned;
};

class NeverSetTest : public ::testing::TestWithParam<NeverSetCase> { };

// A variable no statement assigns is reported once, naming it and its module, unless its
// declaration settles its value.
TEST_P(NeverSetTest, WarnsOnceUnlessTheDeclarationSettlesTheValue)
{
    ModuleUnderTest m;
    Symbol* symbol = m->defineSymbol("v", GetParam().kind);
    ASSERT_NE(symbol, nullptr);
    RealConst initial(&m.context(), "1.0", SourceLocation(), nullptr);
    GetParam().declare(*symbol, &initial);
    m->addAnalogStatement(emptyBlock(m.context()));
    Completion done = complete(m);
    // The constant is declared after the module and is destroyed before it, so the symbol must let
    // go of the pointer before the test returns.
    symbol->setInitialExpression(nullptr);
    const std::string warning =
        "Variable 'v' in module '" + std::string(m->name()) + "' is never set.";
    size_t first = done.messages.find(warning);
    if (GetParam().warned) {
        ASSERT_NE(first, std::string::npos) << done.messages;
        // A second search, starting one character after the first hit, shows that the warning was
        // given once.
        EXPECT_EQ(done.messages.find(warning, first + 1), std::string::npos) << done.messages;
    } else {
        // The shorter text is searched for here, so a warning in other words or about another name
        // would also fail the test.
        EXPECT_EQ(done.messages.find("never set"), std::string::npos) << done.messages;
    }
}

// The first two rows leave the variable untouched and expect the warning. The others each remove
// it in one way: an initial value, assign state 2, domain 2, a digital reference mark, or being a
// genvar.
INSTANTIATE_TEST_SUITE_P(Modules, NeverSetTest,
    ::testing::Values(NeverSetCase {"real", SymbolReal, [](Symbol&, GenericExpr*) {}, true},
        NeverSetCase {"integer_array", SymbolIntegerArray, [](Symbol&, GenericExpr*) {}, true},
        NeverSetCase {"initialised", SymbolReal,
            [](Symbol& s, GenericExpr* e) { s.setInitialExpression(e); }, false},
        NeverSetCase {"digitally_assigned", SymbolReal,
            [](Symbol& s, GenericExpr*) { s.setAssignState(2); }, false},
        NeverSetCase {"discrete_domain", SymbolInteger,
            [](Symbol& s, GenericExpr*) { s.setDomain(2); }, false},
        NeverSetCase {
            "usage_marked", SymbolReal, [](Symbol& s, GenericExpr*) { s.setDigRef(3); }, false},
        NeverSetCase {"genvar", SymbolGenvar, [](Symbol&, GenericExpr*) {}, false}),
    [](const ::testing::TestParamInfo<NeverSetCase>& info) { return info.param.label; });

// The symbols are defined as b, a and dumped as a, b. The whole entry of a is compared as the
// beginning of the text, so nothing may come before it.
TEST(ModuleStore, SymbolDumpListsEverySymbolInKeyOrder)
{
    ModuleUnderTest m;
    Symbol* b = m->defineSymbol("b", SymbolReal);
    // Gives b a DomainDef of 1, a value that the entry of a, with 0, cannot supply to the last
    // check.
    b->setAssignState(1);
    Symbol* a = m->defineSymbol("a", SymbolIntegerParam);
    std::string dump = m->symbolDumpText();
    std::string expected = "a  a  a  " + a->cIdentifier() + "\n  " +
        symbolKindDisplay(SymbolIntegerParam) + ": " + symbolKindName(SymbolIntegerParam) +
        "  DomainDef:0  NetType:" + netTypeName(a->netType()) +
        "\n  DigID:  anaRef:0  digRef:0  childRef:0  event:1  hidden:0\n\n";
    EXPECT_EQ(dump.substr(0, expected.size()), expected) << dump;
    EXPECT_NE(dump.find("\nb  b  b  " + b->cIdentifier() + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("DomainDef:1"), std::string::npos);
}

// --- Compact-model eligibility -----------------------------------------------------------------

TEST(CompactModelEligibility, WithoutTheAttributeTheAnswerIsNoAndQuiet)
{
    // A module that does not ask for compact-model treatment by attribute is turned down without a
    // message, even with the option on the command line, and the answer is stored as state 2.
    ModuleUnderTest m({"-fast_compact", "-V", "1"});
    scannertest::collectedMessages().clear();
    EXPECT_FALSE(m->checkCompactModelEligibility());
    EXPECT_EQ(m->compactModelState(), 2);
    EXPECT_EQ(scannertest::collectedMessages(), "");
}

// The attribute is present but three conditions fail: the file ends in .vams, there is no analog
// block, and a child instance exists. All three are listed in one numbered message instead of
// stopping at the first.
TEST(CompactModelEligibility, ReasonsAreToldOnce)
{
    ModuleUnderTest m({"-V", "1"}, "a.vams");
    m->attributes().emplace_back(std::make_shared<GramAttribute>("vlx_compact_model", nullptr));
    m->addChildInstance("sub");
    scannertest::collectedMessages().clear();
    EXPECT_FALSE(m->checkCompactModelEligibility());
    std::string told = scannertest::collectedMessages();
    EXPECT_NE(told.find("] Module 'm' has vlx_compact_model attribute, but the PXM compact model "
                        "optimizations are disabled due the the following reason(s):\n"
                        "    1. It is not a Veriloga file. The file extention expects to be "
                        "\".va\".\n"
                        "    2. The module does not have any analog behavior.\n"
                        "    3. The module has child device(s)."),
        std::string::npos)
        << told;
    // Cleared between the calls so that the second is judged alone: it must give the same answer
    // without repeating the reasons.
    scannertest::collectedMessages().clear();
    EXPECT_FALSE(m->checkCompactModelEligibility());
    EXPECT_EQ(scannertest::collectedMessages(), "");
}

} // namespace

} // namespace module_completion_test
