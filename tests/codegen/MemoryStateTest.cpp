// The memory-state analysis of whole modules: which variables an evaluation may read before it
// assigns them, the warnings that name them, the statically initialised variables the analog
// block reads, and the storage that keeps both between evaluations.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "CompiledSource.h"
#include "GoldenText.h"

namespace memory_state_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::countOf;
using codegentest::expectMatchesGolden;

// The expected set serves twice: it is compared with the analysis result, and each of its names
// must appear in a warning. The flag is passed to the configuration of that one compilation.
struct MemoryStateCase {
    const char* what;
    const char* body;
    std::set<std::string> states;
    bool minimizeMemory;
};

// Each body declares what it uses; x and y are reals, p a real parameter.
const MemoryStateCase kCases[] = {
    {"read before it is assigned", "real x; analog begin I(a, b) <+ x; x = V(a); end", {"x"},
        false},
    {"assigned before it is read", "real x; analog begin x = V(a); I(a, b) <+ x; end", {}, false},
    {"read and assigned in one expression", "integer n; analog begin n = n + 1; I(a) <+ n; end",
        {"n"}, false},
    {"assigned in one branch of a solution-dependent if",
        "real x; analog begin if (V(a)) x = 1; I(a) <+ x; end", {"x"}, false},
    {"assigned in both branches of a solution-dependent if",
        "real x; analog begin if (V(a)) x = 1; else x = 2; I(a) <+ x; end", {}, false},
    {"assigned in both branches of a parameter condition",
        "parameter integer p = 1; real x; analog begin if (p) x = 1; else x = V(a); "
        "I(a) <+ x; end",
        {}, false},
    {"assigned under a parameter condition without else",
        "parameter integer p = 1; real x; analog begin if (p) x = 1; I(a) <+ x; end", {}, true},
    {"assigned in every item of a solution-dependent case",
        "integer k; real x; analog begin k = V(a); case (k) 0: x = 1; 1: x = 2; "
        "default: x = 3; endcase I(a) <+ x; end",
        {}, false},
    {"assigned in some items of a solution-dependent case",
        "integer k; real x; analog begin k = V(a); case (k) 0: x = 1; default: ; endcase "
        "I(a) <+ x; end",
        {"x"}, false},
    {"assigned in a cross event and read outside it",
        "real x; analog begin @(cross(V(a) - 1)) x = V(a); I(a) <+ x; end", {"x"}, false},
    {"assigned at the initial step and read in the analog block",
        "real x; analog begin @(initial_step) x = 2; I(a) <+ x; end", {}, false},
    {"assigned in the analog initial block and read in the analog block",
        "parameter real p = 1; real x; analog initial x = 2 * p; analog I(a) <+ x;", {}, false},
    {"the seed of a random call, even when assigned before",
        "integer seed; real x; analog begin seed = 1; x = $random(seed); I(a) <+ x; end", {"seed"},
        false},
    {"the target of $swrite, then read",
        "string s; analog begin $swrite(s, \"%d\", 1); $strobe(\"%s\", s); I(a) <+ 0; end", {},
        false},
    {"assigned before an else-if chain, read in its last arm",
        "real x; analog begin x = V(a); if (V(a) > 1) I(a) <+ 1; else if (V(a) > 2) I(a) <+ 2; "
        "else if (V(a) > 3) I(a) <+ 3; else I(a) <+ x; end",
        {}, false},
    {"read in an arm deep in an else-if chain, assigned after it",
        "real x; analog begin if (V(a) > 1) I(a) <+ 1; else if (V(a) > 2) I(a) <+ 2; "
        "else if (V(a) > 3) I(a) <+ x; else I(a) <+ 4; x = V(a); end",
        {"x"}, false},
    {"assigned in both branches of an if nested in a branch",
        "real x; analog begin if (V(a) > 1) begin if (V(b) > 1) x = 1; else x = 3; end "
        "else x = 2; I(a) <+ x; end",
        {}, false},
    {"read in a nested branch after the outer block assigned it",
        "real x, y; analog begin y = V(a); if (V(a) > 1) begin if (V(b) > 1) begin x = y; end "
        "else x = 2; I(a) <+ x; end I(b) <+ y; end",
        {}, false},
    {"assigned inside a loop before it is read there",
        "integer i; real x, s; analog begin s = 0; for (i = 0; i < 3; i = i + 1) begin x = i; "
        "s = s + x; end I(a) <+ s; end",
        {}, false},
};

// Runs each body through a whole compilation and checks the analysis result and the messages
// against the same expected set, so the two cannot disagree unnoticed.
TEST(MemoryStates, VariablesReadBeforeTheyAreAssignedPersist)
{
    for (const MemoryStateCase& c : kCases) {
        SCOPED_TRACE(c.what);
        bool minimize = c.minimizeMemory;
        // Warning level 2 is needed for the messages checked below; at the default level the
        // analysis stays silent, as the next test shows with its second source.
        CompiledSource source(c.body, {"-W", "2"},
            [minimize](AmsConfig& config) { config.minimizeMemory = minimize; });
        // A body that does not compile ends the whole test here, because the lines below read the
        // module. The cases after it are then not run.
        ASSERT_EQ(source.error, "");
        // The sets must be equal, so a variable wrongly reported fails as well as one missed. For
        // n = n + 1 the right side is read first, which makes n a state.
        EXPECT_EQ(source.module->memoryStates(), c.states);
        // The checks rely on these messages being those of the latest compilation alone: earlier
        // cases have already warned about x, and a leftover would break the count or the check for
        // silence.
        const std::string& messages = scannertest::collectedMessages();
        // A count of exactly one catches a repeated warning too. The closing quote in the searched
        // text keeps a name from matching a longer one that begins with it.
        for (const std::string& state : c.states)
            EXPECT_EQ(countOf(messages, "module 'm', memory state: '" + state + "'"), 1u)
                << messages;
        // With an empty set the loop above checks nothing, so silence has to be asked for
        // separately.
        if (c.states.empty()) {
            EXPECT_FALSE(contains(messages, "memory state")) << messages;
        }
    }
}

// Separates sorting and removal of duplicates from the order of the source, which the single-state
// cases of the table cannot do.
TEST(MemoryStates, WarningsNameEachStateOnceInNameOrder)
{
    // zeta is declared and read before alpha, and alpha is read twice, so neither the declarations
    // nor the reads give the expected order. beta is assigned before its read and must not be
    // named.
    CompiledSource source("real zeta, alpha, beta; analog begin I(a) <+ zeta + alpha + alpha; "
                          "zeta = V(a); alpha = zeta; beta = 1; I(b) <+ beta; end",
        {"-W", "2"});
    ASSERT_EQ(source.error, "");
    const std::string& messages = scannertest::collectedMessages();
    // A set is sorted by itself, so this comparison proves which names are found but nothing about
    // the order of the warnings; the positions in the text below do that.
    EXPECT_EQ(source.module->memoryStates(), (std::set<std::string> {"alpha", "zeta"}));
    // Counting the bare phrase covers every name at once: alpha and zeta make two, and a warning
    // for beta or a second one for alpha would make three.
    EXPECT_EQ(countOf(messages, "memory state:"), 2u) << messages;
    // If alpha were missing, find would return npos, the largest value, and the comparison would
    // fail instead of passing by accident.
    EXPECT_LT(messages.find("memory state: 'alpha'"), messages.find("memory state: 'zeta'"));

    // The body is that of the table's first case, where x is a state and is warned about. Without
    // the option the same finding must leave no message.
    CompiledSource quiet("real x; analog begin I(a) <+ x; x = V(a); end");
    ASSERT_EQ(quiet.error, "");
    EXPECT_FALSE(contains(scannertest::collectedMessages(), "memory state")) << "level 1";
}

// A variable the initial step sets and the analog block reads keeps its value between calls:
// it lives in the instance data and no evaluation resets it to its declared value.
TEST(MemoryStates, InitialStepVariablesReadByTheAnalogBlockPersist)
{
    // Both variables are set at the initial step and differ in whether the analog block reads
    // them. The declared values 5 and 7 differ from the assigned 2 and 3, so a search for a
    // declared value cannot hit an assignment of the initial step.
    const char* body = "real x = 5, unread = 7; analog begin @(initial_step) begin x = 2; "
                       "unread = 3; end I(a) <+ x; end";
    CompiledSource source(body);
    ASSERT_EQ(source.error, "");
    VLX::ModuleRep& m = *source.module;
    // Neither variable counts as a memory state. That x is kept between evaluations comes from its
    // record among the initial-step variables instead, so the two reasons for persistence have to
    // be checked apart.
    EXPECT_TRUE(m.memoryStates().empty());
    // The presence of the record is asserted first because at() throws for a missing key.
    ASSERT_EQ(m.initVariables().count("x"), 1u);
    EXPECT_TRUE(m.initVariables().at("x").readInAnalog);
    ASSERT_EQ(m.initVariables().count("unread"), 1u);
    EXPECT_FALSE(m.initVariables().at("unread").readInAnalog);
    EXPECT_TRUE(m.isPersistentVariable("x"));
    EXPECT_FALSE(m.isPersistentVariable("unread"));

    // The C text holds the mangled names, so the searches below have to be built from them and not
    // from the source names.
    std::string x = m.getMangledSymbolName("x", nullptr);
    std::string unread = m.getMangledSymbolName("unread", nullptr);
    // The declared value is given once, when the instance is set up.
    EXPECT_EQ(countOf(moduleCText(m), x + " = 5;\n"), 1u) << moduleCText(m);
    // The line break and brace in the search text pick out the definition; a prototype of the same
    // function would end in a semicolon.
    expectMatchesGolden(codegentest::functionAround(
                            moduleCText(m), "_initPersistentVariables(VLX_DeviceInst *pInst )\n{"),
        "initPersistentVariables");
    // The unread one is reset in every function that runs the analog block.
    EXPECT_GT(countOf(moduleCText(m), unread + " = 7;\n"), 1u);

    // Under MINIMIZE_MEMORY the persistent one is stored in the private data, the other in the
    // per-call temporaries.
    CompiledSource small(body, {}, [](AmsConfig& config) { config.minimizeMemory = true; });
    ASSERT_EQ(small.error, "");
    VLX::ModuleRep& s = *small.module;
    // The names below are asked for while this generator lives and is the module's active one,
    // with its state set as during the writing of the analog block. Keep it in scope until both
    // names are taken.
    VLX::ModuleCodeGen writing(s);
    writing.state().emittingAnalogBlock = true;
    expectMatchesGolden("x: " + s.getMangledSymbolName("x", nullptr) +
            "\nunread: " + s.getMangledSymbolName("unread", nullptr) + "\n",
        "minimizeMemoryStorage");
}

// The string parameter is read inside and outside the initial step, and a real parameter is read
// beside it, so the test shows that the type and the place of the read decide together.
TEST(MemoryStates, StringParameterReadInTheAnalogBlockStopsTheEvaluationOptimisation)
{
    CompiledSource source("parameter string mode = \"fast\"; parameter real r = 1; real q;\n"
                          "analog begin\n"
                          "  @(initial_step) if (mode == \"slow\") q = 1;\n"
                          "  I(b) <+ r + q;\n"
                          "  if (mode == \"fast\") I(a) <+ V(a) / r;\n"
                          "end");
    ASSERT_EQ(source.error, "");
    const auto& reasons = source.module->evalOptReasons();
    std::string reason = "[line 9] Use of the parameter 'mode' is not supported outside the "
                         "initial_step block. Access to parameters outside the initial_step "
                         "block is limited to integer or real scalar types.";
    // Only this exact text is counted, so other reasons may stand in the list, but this one must
    // not be repeated.
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), reason), 1) << reasons.size();
    // The refused string parameter stays out of the table of reads, while the real parameter r,
    // also read outside the initial step, is still entered.
    EXPECT_EQ(source.module->evalOpt().readTable.count("mode"), 0u);
    EXPECT_EQ(source.module->evalOpt().readTable.count("r"), 1u);
}

} // namespace

} // namespace memory_state_test
