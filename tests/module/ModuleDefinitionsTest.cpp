// The end-of-module steps that run over parsed modules: reaching definitions (variables never
// set, variables set only in initial-step code) and the analog-function steps (body check,
// array bounds, call sites).
#include "ModuleTestSupport.h"

#include <set>
#include <string>

#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "module/ExprIndexVisitor.h"
#include "module/StmntIndexVisitor.h"
#include "module/Symbol.h"

namespace module_definitions_test {

using moduletest::ParsedModule;

namespace {

// EXPECT_PRED2 calls this as a predicate so that a failure prints both strings. The search is for
// a substring, so the error may carry other text around the message. An empty message is found in
// every string, which is why callers handle the accepted case apart.
bool mentions(const std::string& error, const std::string& message)
{
    return error.find(message) != std::string::npos;
}

TEST(ReachingDefinitions, VariablesSetOnlyInInitialStepCode)
{
    // s is assigned only under initial_step, t both there and in the code that follows, and u only
    // in the latter. One assignment outside the event is enough to keep a name out of the set, so
    // s alone stays.
    ParsedModule parsed("module m(a, b); inout a, b; el a, b; real s, t, u;\n"
                        "analog begin\n"
                        "  @(initial_step) begin s = 1; t = 2; end\n"
                        "  t = t + V(a); u = s + t;\n"
                        "  I(a, b) <+ u;\n"
                        "end\nendmodule\n");
    ASSERT_EQ(parsed.error, "");
    // parsed-> goes through the module pointer, so a null module has to stop the test here.
    ASSERT_NE(parsed.module, nullptr);
    EXPECT_EQ(parsed->initialStepOnly().count("s"), 1u);
    EXPECT_EQ(parsed->initialStepOnly().count("t"), 0u);
    EXPECT_EQ(parsed->initialStepOnly().count("u"), 0u);
    // The right sides read s and t, whose first values come from the initial step. Those
    // assignments count as definitions, so no "never set" message may be printed.
    EXPECT_EQ(parsed.printed.find("never set"), std::string::npos) << parsed.printed;
}

TEST(AnalogFunctionBody, ContextRulesReachTheParsedFunction)
{
    // The contribution stands inside the function body, while the one in the analog block is
    // legal. The error is compared by its id, so the wording of the message may change.
    ParsedModule parsed("module m(a, b); inout a, b; el a, b;\n"
                        "analog function real f; input x; real x;\n"
                        "  begin I(a, b) <+ x; f = x; end\n"
                        "endfunction\n"
                        "analog I(a, b) <+ f(V(a));\nendmodule\n");
    EXPECT_EQ(parsed.errorId, MessageId::ContributionsNotAllowedWithin) << parsed.error;
}

TEST(AnalogFunctionBody, CheckedBodiesAreFinishedAndCallSitesAnalysed)
{
    ParsedModule parsed("module m(a, b); inout a, b; el a, b; real y;\n"
                        "analog function real f; input x, k; real x, k; real v[0:3];\n"
                        "  begin v[0] = x * k; f = v[0]; end\n"
                        "endfunction\n"
                        "analog begin y = f(V(a), 2.0); I(a, b) <+ y; end\nendmodule\n",
        {"-Xno-inline"});
    ASSERT_EQ(parsed.error, "");
    ASSERT_NE(parsed.module, nullptr);
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(parsed->analogFunctions().size(), 1u);
    VLX::AnalogFunctionSpec* f = parsed->analogFunctions().front();
    EXPECT_TRUE(f->bodyFinished());
    EXPECT_NE(f->topContainer(), nullptr);
    EXPECT_TRUE(f->callSitesAnalysed());
    // The probe makes the first argument bias dependent; the constant does not.
    EXPECT_TRUE(f->isBiasDependentArgument("x"));
    EXPECT_FALSE(f->isBiasDependentArgument("k"));
    // Positions count from zero in the order of the inputs: x is 0 and k is 1, so the call f(V(a),
    // 2.0) leaves just 0 in the set.
    EXPECT_EQ(f->biasDependentPositions(), (std::set<int> {0}));
}

TEST(AnalogFunctionBody, UncalledFunctionsAreAnalysedToo)
{
    // f is declared but the analog block never calls it. Both flags must be set all the same, so
    // finishing a body may not depend on finding a call.
    ParsedModule parsed("module m(a, b); inout a, b; el a, b;\n"
                        "analog function real f; input x; real x; f = x; endfunction\n"
                        "analog I(a, b) <+ V(a);\nendmodule\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed->analogFunctions().size(), 1u);
    EXPECT_TRUE(parsed->analogFunctions().front()->bodyFinished());
    EXPECT_TRUE(parsed->analogFunctions().front()->callSitesAnalysed());
}

TEST(ModuleDeclarations, NamedPortsAnswerWithTheirNets)
{
    // The port .p(a) has the outer name p and the inner net a; b is a plain port whose two names
    // coincide.
    ParsedModule parsed("module m(.p(a), b); inout a, b; el a, b;\n"
                        "analog I(a, b) <+ V(a, b);\nendmodule\n");
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed->isInPortList("a"));
    EXPECT_TRUE(parsed->isInPortList("b"));
    // The outer name of a named port is not a net of the port list.
    EXPECT_FALSE(parsed->isInPortList("p"));
}

struct VectorIndexCase {
    const char* contribution;
    const char* error; // "" when accepted
};

class VectorIndexTest : public testing::TestWithParam<VectorIndexCase> { };

TEST_P(VectorIndexTest, SubscriptsOfContributedNets)
{
    const VectorIndexCase& c = GetParam();
    // The contribution is placed after k = 1, which makes k an ordinary variable set in the analog
    // block. That is what disqualifies v[k], although the value of k would lie within [0:1].
    ParsedModule parsed(std::string("module m(a, b); inout a, b; el a, b; el [0:1] v; integer k;\n"
                                    "analog begin k = 1; ") +
        c.contribution + " end\nendmodule\n");
    // The accepted case needs its own branch, since mentions() with an empty message would pass
    // for any error.
    if (c.error[0] == '\0')
        EXPECT_EQ(parsed.error, "");
    else
        EXPECT_PRED2(mentions, parsed.error, std::string(c.error));
}

// A vector net needs an index in either terminal position, and a scalar net takes none. In the
// last case v[0] is valid, so the error has to come from checking the second terminal.
INSTANTIATE_TEST_SUITE_P(Contributions, VectorIndexTest,
    testing::Values(VectorIndexCase {"I(v[0], a) <+ 1;", ""},
        VectorIndexCase {"I(a, v[1]) <+ 1;", ""},
        VectorIndexCase {"I(v) <+ 1;", "Missing vector index for 'v'."},
        VectorIndexCase {"I(a, v) <+ 1;", "Missing vector index for 'v'."},
        VectorIndexCase {
            "I(v[k]) <+ 1;", "Vector access index for 'v' must be a genvar expression."},
        VectorIndexCase {"I(a[0]) <+ 1;", "Illegal access for 'a'."},
        VectorIndexCase {"I(v[0], b[1]) <+ 1;", "Illegal access for 'b'."}));

// The assignment to the name below the statement, through blocks, conditions and events.
VLX::AssignStmnt* assignmentTo(VLX::StatementRep* statement, const std::string& name)
{
    // A branch or body that is absent ends the search without a match.
    if (statement == nullptr) return nullptr;
    // An assignment has nothing below it, so it settles the search either way. The target name is
    // tested for null before it is compared with the string.
    if (auto* assignment = dynamic_cast<VLX::AssignStmnt*>(statement))
        return assignment->targetName() && name == assignment->targetName() ? assignment : nullptr;
    // Only the then part is followed; an assignment in an else part is not found.
    if (auto* condition = dynamic_cast<VLX::CondStmnt*>(statement))
        return assignmentTo(condition->thenPart(), name);
    if (auto* event = dynamic_cast<VLX::EventBlockStmnt*>(statement))
        return assignmentTo(event->body(), name);
    // The statements are searched in order and the first match wins. A block without a match falls
    // through to the null result.
    if (auto* block = dynamic_cast<VLX::SequenceBlock*>(statement))
        for (VLX::StatementRep* inner : block->statements())
            if (VLX::AssignStmnt* found = assignmentTo(inner, name)) return found;
    return nullptr;
}

struct StaticCase {
    const char* statement; // assigns x
    bool isStatic;
};

class CheckedStaticContextTest : public testing::TestWithParam<StaticCase> { };

TEST_P(CheckedStaticContextTest, ConditionsBoundByTheModuleCheck)
{
    // x = 0 comes first, so the statement under test has index 1 in the block. The assertions
    // below rely on that position.
    ParsedModule parsed(std::string("module m(a, b); inout a, b; el a, b; parameter real p = 1;\n"
                                    "real x; analog begin x = 0; ") +
        GetParam().statement + " I(a, b) <+ x; end\nendmodule\n");
    ASSERT_EQ(parsed.error, "") << parsed.printed;
    VLX::StatementRep* root = parsed->analogBlock();
    auto* block = dynamic_cast<VLX::SequenceBlock*>(root);
    ASSERT_NE(block, nullptr);
    ASSERT_GE(block->statements().size(), 2u);
    VLX::AssignStmnt* assignment = assignmentTo(block->statements()[1], "x");
    ASSERT_NE(assignment, nullptr) << GetParam().statement;
    EXPECT_EQ(assignment->inStaticContext(), GetParam().isStatic) << GetParam().statement;
}

// A condition on the parameter p keeps its branch static, while one on the probe V(a) does not. In
// the third case the initial_step event makes the assignment static again, although the condition
// around it is bias dependent.
INSTANTIATE_TEST_SUITE_P(Conditions, CheckedStaticContextTest,
    testing::Values(StaticCase {"if (p > 0) x = 1;", true},
        StaticCase {"if (V(a) > 0) x = 1;", false},
        StaticCase {"if (V(a) > 0) @(initial_step) x = 1;", true}));

TEST(IndexWalk, InitialStepBlocksAreNotNumbered)
{
    ParsedModule parsed("module m(a, b); inout a, b; el a, b; real u, w, y;\n"
                        "analog begin @(initial_step) w = 2; u = 1; y = u; I(a, b) <+ y; end\n"
                        "endmodule\n");
    ASSERT_EQ(parsed.error, "") << parsed.printed;
    // All indices are -1 before the walk, so the -1 expected of w afterwards means that the walk
    // passed it over.
    for (const char* name : {"u", "w", "y"})
        ASSERT_EQ(parsed->findSymbol(name)->index(), -1) << name;
    // The statement visitor is given a pointer to the expression visitor, which is therefore built
    // first and destroyed last.
    VLX::ExprIndexVisitor expressions(parsed.module);
    VLX::StmntIndexVisitor statements(parsed.module, &expressions);
    parsed->analogBlock()->accept(statements);
    EXPECT_EQ(parsed->findSymbol("w")->index(), -1);
    // Numbers start at 0 and follow the order of the assignments. w is assigned before u but takes
    // no number, so u gets 0 and y gets 1.
    EXPECT_EQ(parsed->findSymbol("u")->index(), 0);
    EXPECT_EQ(parsed->findSymbol("y")->index(), 1);
}

} // namespace

} // namespace module_definitions_test
