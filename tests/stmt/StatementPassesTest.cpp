// The passes over checked analog blocks: branch census, path queries, flow classes and the
// evaluation-optimisation reason, dependency states, reaching definitions, usage masks and
// their -Xcminfo warnings, ddx request depth, and the inline expansion of calls.
#include "StatementPassSupport.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/GenericValue.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/WhileStmnt.h"
#include "ast/expr/ExprAction.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementClassify.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/SystemTask.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "ast/expr/ExpandFuncCall.h"
#include "parser/GramAttribute.h"

namespace statement_passes_test {

using namespace stmttest;

namespace {

VLX::StatementRep* nth(VLX::StatementRep* block, size_t index)
{
    auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block);
    return sequence && index < sequence->statements().size() ? sequence->statements()[index]
                                                             : nullptr;
}

VLX::AssignStmnt* assignment(VLX::StatementRep* statement)
{
    return dynamic_cast<VLX::AssignStmnt*>(statement);
}

// --- Branch census ---------------------------------------------------------------------------

struct CensusCase {
    const char* items;
    uint32_t code;
};

class CensusTest : public ::testing::TestWithParam<CensusCase> { };

TEST_P(CensusTest, CodeOfTheBranch)
{
    CheckedBlock block(GetParam().items, {"-Xallow-contrib-in-event"});
    ASSERT_EQ(block.check(), "") << GetParam().items;
    VLX::BranchCensus census;
    block.root->branchCensus(census);
    EXPECT_EQ(census.flags(block.module->branch("_ub_a")), GetParam().code) << GetParam().items;
}

INSTANTIATE_TEST_SUITE_P(Census, CensusTest,
    ::testing::Values(CensusCase {"analog begin V(a) <+ 1; if (x > 0) I(a) <+ 1; end", 0x10100},
        CensusCase {"analog if (x > 0) V(a) <+ 1; else V(a) <+ 2;", 0x10000},
        CensusCase {"analog if (x > 0) V(a) <+ 1;", 0x1000000},
        CensusCase {"analog begin I(a) <+ 1; end", 0x1},
        CensusCase {"analog @(initial_step) V(a) <+ 1;", 0x0}));

// --- Path queries and tracked assignments ----------------------------------------------------

TEST(Classification, InitialStepAnswers)
{
    CheckedBlock block("analog @(initial_step) x = 1;", {"-Xallow-contrib-in-event"});
    ASSERT_EQ(block.check(), "");
    EXPECT_TRUE(block.root->inInitialStep());
    auto* body = dynamic_cast<VLX::EventBlockStmnt*>(block.root)->body();
    EXPECT_TRUE(body->inInitialStep());

    CheckedBlock cross("analog @(cross(V(a), 1)) x = 1;");
    ASSERT_EQ(cross.check(), "");
    EXPECT_FALSE(cross.root->inInitialStep());

    // An event block on cross in the analog initial block answers false without asking the
    // initial block, which answers true.
    CheckedBlock initial("analog initial @(cross(V(a), 1)) x = 1;");
    EXPECT_NE(initial.check(), "");
    EXPECT_FALSE(initial.root->inInitialStep());
    EXPECT_TRUE(initial.top->inInitialStep());
}

TEST(Classification, TopLevel)
{
    CheckedBlock block("analog begin x = 1; while (n < 1) y = 1; end");
    ASSERT_EQ(block.check(), "");
    EXPECT_TRUE(nth(block.root, 0)->isAtTopLevel());
    auto* loop = nth(block.root, 1);
    EXPECT_TRUE(loop->isAtTopLevel());
    EXPECT_FALSE(dynamic_cast<VLX::WhileStmnt*>(loop)->body()->isAtTopLevel());
}

TEST(Classification, StatementKinds)
{
    // The kind comes with the constructor: parsed statements, their copies and the containers
    // the passes make answer it; the other classes answer Other.
    CheckedBlock block("analog begin x = 1; V(a) <+ x; if (x > 0) y = 2; "
                       "case (n) 1: y = 3; endcase for (n = 0; n < 2; n = n + 1) y = y + n; end");
    ASSERT_EQ(block.parseError, "");
    const struct {
        const char* title;
        VLX::StatementRep* statement;
        VLX::StmtKind kind;
    } cases[] = {
        {"assignment", nth(block.root, 0), VLX::StmtKind::Assignment},
        {"contribution", nth(block.root, 1), VLX::StmtKind::Contribution},
        {"conditional", nth(block.root, 2), VLX::StmtKind::Other},
        {"case", nth(block.root, 3), VLX::StmtKind::Case},
        {"for loop", nth(block.root, 4), VLX::StmtKind::ForLoop},
        {"block", block.root, VLX::StmtKind::Other},
        {"top container", block.top.get(), VLX::StmtKind::TopContainer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_NE(c.statement, nullptr);
        EXPECT_EQ(c.statement->statementKind(), c.kind);
    }
    for (size_t i : {0u, 1u}) {
        std::unique_ptr<VLX::StatementRep> copy(
            nth(block.root, i)->cloneSubstituted(VLX::SubstitutionMap()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->statementKind(), nth(block.root, i)->statementKind());
    }
    VLX::ParamsetAssignStmnt paramset(block.context(), "p",
        new VLX::IntegerConst(block.context(), 1, SourceLocation(), nullptr), SourceLocation());
    EXPECT_EQ(paramset.statementKind(), VLX::StmtKind::ParamsetAssignment);
}

TEST(Classification, TrackedAssignments)
{
    CheckedBlock block("analog begin x = 1; y = V(a); if (V(a) > 0) z = 2; end");
    ASSERT_EQ(block.check(), "");
    EXPECT_TRUE(nth(block.root, 0)->isTrackedAssignment());
    EXPECT_FALSE(nth(block.root, 1)->isTrackedAssignment());
    auto* conditional = dynamic_cast<VLX::CondStmnt*>(nth(block.root, 2));
    EXPECT_FALSE(conditional->thenPart()->isTrackedAssignment());
    // A variable defined only in the initial step is tracked wherever it is assigned.
    block.module->initialStepOnly().insert("z");
    EXPECT_TRUE(conditional->thenPart()->isTrackedAssignment());
}

TEST(Classification, MemoryStateAssignmentIsNeverInvariant)
{
    CheckedBlock block("analog begin x = 1; end");
    ASSERT_EQ(block.check(), "");
    block.module->memoryStates.insert("x");
    EXPECT_FALSE(nth(block.root, 0)->isInvariant());
    EXPECT_FALSE(block.root->isInvariant());
}

// A read is invariant only while no assignment of its variable is variant and the variable
// keeps no value between evaluations; the reads of other names keep their answer.
// A statement keeps each identifier node it reads once, in the order first recorded, however
// often one is recorded again and however many it reads (a short list and a long one).
TEST(Classification, IdentifiersReadAreKeptOnceInFirstOrder)
{
    CheckedBlock block("analog x = 1;");
    ASSERT_EQ(block.check(), "");
    VLX::StatementRep* statement = block.root;
    std::vector<VLX::GenericExpr*> expected = statement->identifiersRead();
    size_t names = statement->namesRead().size();
    std::vector<std::unique_ptr<VLX::GenericExpr>> nodes;
    for (int i = 0; i < 40; ++i) {
        nodes.emplace_back(new VLX::IntegerConst(block.context(), i, SourceLocation(), nullptr));
        expected.push_back(nodes.back().get());
        // Each new node, then every earlier one again, newest first.
        for (size_t j = nodes.size(); j-- > 0;) {
            statement->addNamesOf("n" + std::to_string(j), nodes[j].get());
            ++names;
        }
        ASSERT_EQ(statement->identifiersRead(), expected) << "after " << nodes.size();
    }
    EXPECT_EQ(statement->namesRead().size(), names);
}

TEST(Classification, ReadsOfVariantAndMemoryStateNamesAreNotInvariant)
{
    struct Case {
        const char* variant;
        const char* memoryState;
        bool integerRead;
        bool parameterRead;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true},
        {"n", nullptr, false, true},
        {nullptr, "n", false, true},
        {"m", "x", true, true},
        {"p", nullptr, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.variant ? row.variant : "-") + " " +
            (row.memoryState ? row.memoryState : "-"));
        CheckedBlock block("analog begin x = n; y = p; end");
        ASSERT_EQ(block.check(), "");
        if (row.variant) block.module->addVariantVariable(row.variant);
        if (row.memoryState) block.module->memoryStates.insert(row.memoryState);
        EXPECT_EQ(assignment(nth(block.root, 0))->value()->isInvariant(), row.integerRead);
        EXPECT_EQ(assignment(nth(block.root, 1))->value()->isInvariant(), row.parameterRead);
    }
}

TEST(Classification, ContributionInInitialStepClearsTheEvaluationOptimisation)
{
    CheckedBlock block(
        "analog begin x = 1; @(initial_step) V(a) <+ 1; end", {"-Xallow-contrib-in-event"});
    ASSERT_EQ(block.check(), "");
    FlowContext flow(block.module.get(), 2);
    block.root->classifyFlow(flow);
    EXPECT_FALSE(block.module->evalOptimisation());
    EXPECT_EQ(block.module->evalOptReasons(),
        (std::vector<std::string> {"[line 3] Branch contribution inside initial static block."}));
    EXPECT_TRUE(block.module->hasInitialStepDcEvent());
    EXPECT_EQ(nth(block.root, 0)->flowClass(), 1);
    // The event body runs in a dynamic child context.
    auto* events = dynamic_cast<VLX::EventBlockStmnt*>(nth(block.root, 1));
    EXPECT_EQ(events->body()->flowClass(), 2);

    CheckedBlock plain("analog V(a) <+ 1;");
    ASSERT_EQ(plain.check(), "");
    FlowContext level2(plain.module.get(), 2);
    plain.root->classifyFlow(level2);
    EXPECT_TRUE(plain.module->evalOptimisation());
}

// A branch's context hands its own reads on with the flag of the first; the reads an initial-step
// body hands up to it are reads there but are not handed on, unless the branch reads them too.
TEST(Classification, ReadsHandedUpFromAnEventBodyAreNotHandedOn)
{
    FlowContext top;
    FlowContext branch(top, true);
    FlowContext body(branch, false);
    body.noteRead("a", false);
    body.noteRead("b", true);
    body.mergeIntoParent();
    EXPECT_TRUE(branch.hasRead("a"));
    EXPECT_TRUE(branch.hasRead("b"));
    EXPECT_TRUE(branch.pendingReads().empty());
    branch.noteRead("a", true);
    branch.noteRead("a", false);
    branch.noteRead("c", false);
    branch.noteRead("c", true);
    EXPECT_EQ(branch.pendingReads(), (FlowContext::PendingReads {{"a", true}, {"c", false}}));
    EXPECT_EQ(branch.reads(), (std::set<std::string> {"a", "b", "c"}));
    // The top context keeps reads but hands nothing on.
    top.noteRead("d", false);
    EXPECT_TRUE(top.hasRead("d"));
    EXPECT_FALSE(top.hasRead("a"));
    EXPECT_TRUE(top.pendingReads().empty());
}

// A context tells names apart by their text, whatever string holds them; a child sees the
// records of its parents through any number of levels until it records a name itself.
TEST(Classification, RecordsGoByNameThroughTheChainOfContexts)
{
    FlowContext top;
    std::string name = "alpha";
    top.recordVariable(name, 1, true, true);
    name = "beta";
    EXPECT_EQ(top.findVariable(name), nullptr);
    top.recordVariable(name, 2, false, false);
    EXPECT_EQ(top.assignKindOf("alpha"), 1);
    EXPECT_EQ(top.assignKindOf(name), 2);

    FlowContext middle(top, true);
    FlowContext inner(middle, true);
    EXPECT_EQ(inner.assignKindOf("alpha"), 1);
    EXPECT_EQ(inner.assignKindOf("gamma"), 0);
    inner.recordVariable("alpha", 2, true, false);
    EXPECT_EQ(inner.assignKindOf("alpha"), 2);
    EXPECT_EQ(middle.assignKindOf("alpha"), 1);
    EXPECT_EQ(top.assignKindOf("alpha"), 1);
    top.noteRead("delta", false);
    EXPECT_TRUE(inner.hasRead("delta"));
    EXPECT_FALSE(inner.hasRead("alpha"));
}

// --- Dependency states -----------------------------------------------------------------------

std::vector<std::string> unknownsOf(const VLX::VarDepState* state, VLX::Symbol* symbol)
{
    std::vector<std::string> names;
    for (const auto& entry : state->dependenciesOf(symbol)) names.push_back(entry.first);
    return names;
}

TEST(DependencyStates, IfWithoutElseMergesWithTheEntry)
{
    CheckedBlock block("analog begin x = V(a); if (n > 0) x = V(b); end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDepState* entry = block.module->newVarDepState(block.module->scopeNameSets(), nullptr);
    VLX::VarDepState* exit = block.root->propagateDependencies(entry);
    ASSERT_NE(exit, nullptr);
    VLX::Symbol* x = block.module->findSymbol("x");
    auto* conditional = nth(block.root, 1);
    EXPECT_EQ(unknownsOf(conditional->inputState(), x).size(), 1u);
    EXPECT_EQ(unknownsOf(exit, x).size(), 2u);
    EXPECT_EQ(block.root->outputState(), exit);
    EXPECT_EQ(block.root->inputState(), entry);
}

// The standard symbols with the reals u, s and t of a rotation through three variables.
std::map<std::string, int> rotationKinds()
{
    std::map<std::string, int> kinds = standardKinds();
    kinds["u"] = kinds["s"] = kinds["t"] = 10;
    return kinds;
}

TEST(DependencyStates, LoopsSettleAtTheirHeads)
{
    CheckedBlock block("analog begin u = 0; s = 0; t = 0; x = V(a); "
                       "while (n < 3) begin u = s; s = t; t = V(a); x = 0; end end",
        {}, rotationKinds());
    ASSERT_EQ(block.check(), "");
    VLX::VarDepState* entry = block.module->newVarDepState(block.module->scopeNameSets(), nullptr);
    VLX::VarDepState* exit = block.root->propagateDependencies(entry);
    ASSERT_NE(exit, nullptr);
    auto* loop = dynamic_cast<VLX::WhileStmnt*>(nth(block.root, 4));
    ASSERT_NE(loop, nullptr);
    VLX::Symbol* u = block.module->findSymbol("u");
    // V(a) reaches u on the third pass: the condition, the body and the exit see it.
    EXPECT_EQ(unknownsOf(loop->inputState(), u).size(), 1u);
    EXPECT_EQ(
        unknownsOf(nth(loop->body(), 0)->inputState(), block.module->findSymbol("s")).size(), 1u);
    EXPECT_EQ(unknownsOf(exit, u).size(), 1u);
    // A loop that never runs leaves x as it was.
    EXPECT_EQ(unknownsOf(exit, block.module->findSymbol("x")).size(), 1u);
    EXPECT_EQ(block.root->outputState(), exit);
}

// An inner loop is entered again at every pass of the outer one: with new facts it is passed
// again (V(a) moves one variable along per outer pass), with the facts of the head it settled
// on last time it keeps what its body's statements hold from then. Either way its statements
// end with the states of a pass from the settled head.
TEST(DependencyStates, InnerLoopsSettleAgainOnlyForNewFacts)
{
    for (const char* inner : {"while (n < 2) u = s;", "for (n = 0; n < 2; n = n + 1) u = s;",
             "repeat (2) begin u = s; end"}) {
        SCOPED_TRACE(inner);
        CheckedBlock block(std::string("analog begin u = 0; s = 0; t = 0; x = V(a); "
                                       "while (n < 3) begin ") +
                inner + " s = t; t = V(a); end x = u; end",
            {}, rotationKinds());
        ASSERT_EQ(block.check(), "");
        VLX::VarDepState* entry =
            block.module->newVarDepState(block.module->scopeNameSets(), nullptr);
        VLX::VarDepState* exit = block.root->propagateDependencies(entry);
        ASSERT_NE(exit, nullptr);
        auto* outer = dynamic_cast<VLX::WhileStmnt*>(nth(block.root, 4));
        ASSERT_NE(outer, nullptr);
        VLX::StatementRep* innerLoop = nth(outer->body(), 0);
        ASSERT_NE(innerLoop, nullptr);
        VLX::StatementRep* read = nullptr;
        struct FindRead : VLX::StmntAction {
            VLX::StatementRep** found;
            explicit FindRead(VLX::StatementRep** found) : found(found) { }
            void operator()(VLX::StatementRep& statement, int phase) override
            {
                if (phase == 0 && *found == nullptr && assignment(&statement) != nullptr)
                    *found = &statement;
            }
        } find(&read);
        innerLoop->traverse(find);
        ASSERT_NE(read, nullptr);
        VLX::Symbol* s = block.module->findSymbol("s");
        VLX::Symbol* u = block.module->findSymbol("u");
        EXPECT_EQ(unknownsOf(read->inputState(), s).size(), 1u);
        EXPECT_EQ(unknownsOf(read->outputState(), u).size(), 1u);
        EXPECT_EQ(unknownsOf(innerLoop->outputState(), u).size(), 1u);
        EXPECT_EQ(unknownsOf(nth(block.root, 5)->inputState(), u).size(), 1u);
        EXPECT_EQ(unknownsOf(exit, block.module->findSymbol("x")).size(), 1u);
    }
}

TEST(DependencyStates, ArrayElementsAddScalarsReplace)
{
    CheckedBlock block("analog begin arr[0] = V(a); arr[1] = V(b); x = V(a); x = V(b); end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDepState* entry = block.module->newVarDepState(block.module->scopeNameSets(), nullptr);
    VLX::VarDepState* exit = block.root->propagateDependencies(entry);
    EXPECT_EQ(unknownsOf(exit, block.module->findSymbol("arr")).size(), 2u);
    EXPECT_EQ(unknownsOf(exit, block.module->findSymbol("x")).size(), 1u);
}

// The stimulus of an ac_stim call reaches the variable assigned from it and every variable
// assigned from that one later; an assignment from neither drops what the variable carried.
TEST(DependencyStates, StimulusNamesFollowAssignments)
{
    CheckedBlock block("analog begin y = V(a); x = ac_stim(\"ac\", 1); y = x; z = y; x = V(a); "
                       "end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDepState* entry = block.module->newVarDepState(block.module->scopeNameSets(), nullptr);
    VLX::VarDepState* exit = block.root->propagateDependencies(entry);
    ASSERT_NE(exit, nullptr);
    const VLX::VarDepState::StimulusNames stimulus {"acStim0"};
    EXPECT_TRUE(nth(block.root, 0)->outputState()->acStimNamesOf(
        block.module->findSymbol("y")).empty());
    EXPECT_EQ(exit->acStimNamesOf(block.module->findSymbol("y")), stimulus);
    EXPECT_EQ(exit->acStimNamesOf(block.module->findSymbol("z")), stimulus);
    EXPECT_TRUE(exit->acStimNamesOf(block.module->findSymbol("x")).empty());
}

// --- Reaching definitions and usage masks ----------------------------------------------------

std::set<VLX::StatementRep*> asSet(const VLX::DefinitionSet& definitions)
{
    const std::vector<VLX::StatementRep*> members = definitions.members();
    return {members.begin(), members.end()};
}

std::set<VLX::StatementRep*> definitionsAt(VLX::StatementRep* statement, const std::string& name)
{
    return asSet(statement->outStateTable()[name]);
}

TEST(ReachingDefinitions, MergesOfIfAndCase)
{
    CheckedBlock one("analog begin x = 1; if (n > 0) x = 2; y = x; end");
    ASSERT_EQ(one.check(), "");
    VLX::VarDefTable table;
    one.root->trackDefinitions(table, 0);
    auto* first = nth(one.root, 0);
    auto* second = dynamic_cast<VLX::CondStmnt*>(nth(one.root, 1))->thenPart();
    EXPECT_EQ(definitionsAt(nth(one.root, 2), "x"), (std::set<VLX::StatementRep*> {first, second}));
    // Pass 0 also fills the first-pass definitions.
    EXPECT_EQ(
        asSet(nth(one.root, 2)->definedNames()["x"]), (std::set<VLX::StatementRep*> {first, second}));

    CheckedBlock both("analog begin x = 1; if (n > 0) x = 2; else x = 3; y = x; end");
    ASSERT_EQ(both.check(), "");
    VLX::VarDefTable killed;
    both.root->trackDefinitions(killed, 1);
    auto* conditional = dynamic_cast<VLX::CondStmnt*>(nth(both.root, 1));
    EXPECT_EQ(definitionsAt(nth(both.root, 2), "x"),
        (std::set<VLX::StatementRep*> {conditional->thenPart(), conditional->elsePart()}));
    EXPECT_TRUE(nth(both.root, 2)->definedNames().empty());

    CheckedBlock cases("analog begin x = 1; case (n) 1: x = 2; default: x = 3; endcase y = x; end");
    ASSERT_EQ(cases.check(), "");
    VLX::VarDefTable kept;
    cases.root->trackDefinitions(kept, 0);
    EXPECT_EQ(definitionsAt(nth(cases.root, 2), "x").size(), 3u);
    EXPECT_EQ(definitionsAt(nth(cases.root, 2), "x").count(nth(cases.root, 0)), 1u);
}

// Alternatives walked one after the other over one table, going back to the entry between them,
// leave what walks over copies joined by mergeFrom leave: nested alternatives, arms that
// replace, add to or leave a variable alone, with and without the entry joining, and enough
// definitions of one variable to span several words of the bit set.
namespace alternatives {

struct Op {
    // A loop runs its one arm over a copy of the table, which joins the entry and then
    // replaces the table whole.
    enum Kind { Set, Add, Branch, Loop } kind = Set;
    int variable = 0;
    int statement = 0;
    bool entryReaches = false;
    std::vector<std::vector<Op>> arms;
};

VLX::StatementRep* statementAt(int index)
{
    static std::vector<char> storage(16384);
    return reinterpret_cast<VLX::StatementRep*>(&storage[static_cast<size_t>(index)]);
}

std::string nameOf(int variable)
{
    return "v" + std::to_string(variable);
}

template <class Apply>
void applyLoop(VLX::VarDefTable& table, const Op& op, Apply apply)
{
    VLX::VarDefTable path = table;
    apply(path, op.arms.front());
    path.mergeFrom(table);
    table = path;
}

void applyOverCopies(VLX::VarDefTable& table, const std::vector<Op>& ops)
{
    for (const Op& op : ops) {
        if (op.kind == Op::Set) table.setDefinition(nameOf(op.variable), statementAt(op.statement));
        if (op.kind == Op::Add) table.addDefinition(nameOf(op.variable), statementAt(op.statement));
        if (op.kind == Op::Loop) applyLoop(table, op, applyOverCopies);
        if (op.kind != Op::Branch) continue;
        const VLX::VarDefTable entry = table;
        std::vector<VLX::VarDefTable> left;
        for (const std::vector<Op>& arm : op.arms) {
            VLX::VarDefTable path = entry;
            applyOverCopies(path, arm);
            left.push_back(path);
        }
        table = op.entryReaches || left.empty() ? entry : left.front();
        for (size_t arm = op.entryReaches ? 0 : 1; arm < left.size(); ++arm)
            table.mergeFrom(left[arm]);
    }
}

void applyAsAlternatives(VLX::VarDefTable& table, const std::vector<Op>& ops)
{
    for (const Op& op : ops) {
        if (op.kind == Op::Set) table.setDefinition(nameOf(op.variable), statementAt(op.statement));
        if (op.kind == Op::Add) table.addDefinition(nameOf(op.variable), statementAt(op.statement));
        if (op.kind == Op::Loop) applyLoop(table, op, applyAsAlternatives);
        if (op.kind == Op::Branch)
            table.walkAlternatives(op.arms.size(), op.entryReaches,
                [&](size_t arm) { applyAsAlternatives(table, op.arms[arm]); });
    }
}

// A made-up statement list: mostly assignments to a few variables (the first one often, so that
// its definitions fill several words), some branches nested up to `depth` deep. With `spread`,
// the other variables are picked among that many, and some statements are loops.
std::vector<Op> makeOps(uint32_t& seed, int depth, int& statements, uint32_t spread = 6)
{
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    std::vector<Op> ops;
    for (uint32_t count = 3 + next(6); count > 0; --count) {
        Op op;
        op.kind = Op::Set;
        uint32_t pick = next(10);
        if (pick < 3 && depth > 0) {
            op.kind = Op::Branch;
            op.entryReaches = next(2) == 0;
            for (uint32_t arm = 1 + next(3); arm > 0; --arm)
                op.arms.push_back(makeOps(seed, depth - 1, statements, spread));
            if (spread > 6 && next(3) == 0) {
                op.kind = Op::Loop;
                op.arms.resize(1);
            }
        } else {
            op.kind = pick < 5 ? Op::Add : Op::Set;
            op.variable = next(3) == 0 ? 0 : static_cast<int>(next(spread));
            op.statement = statements++;
        }
        ops.push_back(op);
    }
    return ops;
}

} // namespace alternatives

TEST(ReachingDefinitions, AlternativesOverOneTableJoinAsCopiesDo)
{
    using namespace alternatives;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        uint32_t state = seed;
        int statements = 0;
        std::vector<Op> program;
        // Several rounds, so that later branches start from tables with many definitions.
        for (int round = 0; round < 8; ++round) {
            std::vector<Op> part = makeOps(state, 3, statements);
            program.insert(program.end(), part.begin(), part.end());
        }
        VLX::VarDefTable copies;
        VLX::VarDefTable alternatives;
        std::vector<std::string> names;
        for (int variable = 0; variable < 6; ++variable) names.push_back(nameOf(variable));
        copies.initUndefined(names);
        alternatives.initUndefined(names);
        applyOverCopies(copies, program);
        applyAsAlternatives(alternatives, program);
        for (const std::string& name : names)
            EXPECT_EQ(asSet(alternatives.definitionsOf(name)), asSet(copies.definitionsOf(name)))
                << "seed " << seed << ", " << name << " (" << statements << " statements)";
        EXPECT_TRUE(copies.covers(alternatives) && alternatives.covers(copies)) << "seed " << seed;
    }
}

// The same over thousands of variables, so that the tables keep their definitions and block
// spans in several pages and directories of pages that copies share, with loops whose copies
// replace the table inside open alternatives.
TEST(ReachingDefinitions, AlternativesAndLoopsOverManyVariablesJoinAsCopiesDo)
{
    using namespace alternatives;
    const uint32_t spread = 5000;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        uint32_t state = seed;
        int statements = 0;
        std::vector<Op> program;
        for (int round = 0; round < 40; ++round) {
            std::vector<Op> part = makeOps(state, 3, statements, spread);
            program.insert(program.end(), part.begin(), part.end());
        }
        ASSERT_LT(statements, 16384);
        VLX::VarDefTable copies;
        VLX::VarDefTable alternatives;
        std::vector<std::string> names;
        for (uint32_t variable = 0; variable < spread; ++variable)
            names.push_back(nameOf(static_cast<int>(variable)));
        copies.initUndefined(names);
        alternatives.initUndefined(names);
        applyOverCopies(copies, program);
        applyAsAlternatives(alternatives, program);
        for (const std::string& name : names)
            ASSERT_EQ(asSet(alternatives.definitionsOf(name)), asSet(copies.definitionsOf(name)))
                << "seed " << seed << ", " << name << " (" << statements << " statements)";
        EXPECT_TRUE(copies.covers(alternatives) && alternatives.covers(copies)) << "seed " << seed;
    }
}

// Branches of one arm in a long row, as a row of event statements gives them, each replacing the
// definitions of a variable that all the arms before it left (its definitions run over several
// pages of the set and start inside a word), some adding definitions of others in between, and
// the row once more inside a branch of two arms and inside a loop.
TEST(ReachingDefinitions, RowsOfSingleArmsJoinAsCopiesDo)
{
    using namespace alternatives;
    int statements = 0;
    auto row = [&statements](int length, int salt) {
        std::vector<Op> ops;
        for (int at = 0; at < length; ++at) {
            Op arm;
            arm.kind = Op::Branch;
            arm.entryReaches = (at + salt) % 7 != 0;
            Op set;
            set.kind = Op::Set;
            set.variable = 0;
            set.statement = statements++;
            arm.arms.push_back({set});
            if ((at + salt) % 5 == 0) {
                Op other;
                other.kind = (at + salt) % 10 == 0 ? Op::Add : Op::Set;
                other.variable = 1 + (at + salt) % 3;
                other.statement = statements++;
                arm.arms.front().push_back(other);
            }
            ops.push_back(arm);
        }
        return ops;
    };
    std::vector<Op> program;
    // Definitions of the others first, so that those of the first variable start inside a word.
    for (int variable = 1; variable < 4; ++variable) {
        Op set;
        set.kind = Op::Set;
        set.variable = variable;
        set.statement = statements++;
        program.push_back(set);
    }
    std::vector<Op> first = row(5000, 0);
    program.insert(program.end(), first.begin(), first.end());
    Op branch;
    branch.kind = Op::Branch;
    branch.arms.push_back(row(300, 1));
    branch.arms.push_back(row(200, 2));
    program.push_back(branch);
    Op loop;
    loop.kind = Op::Loop;
    loop.arms.push_back(row(300, 3));
    program.push_back(loop);
    ASSERT_LT(statements, 16384);
    VLX::VarDefTable copies;
    VLX::VarDefTable alternatives;
    std::vector<std::string> names;
    for (int variable = 0; variable < 4; ++variable) names.push_back(nameOf(variable));
    copies.initUndefined(names);
    alternatives.initUndefined(names);
    applyOverCopies(copies, program);
    applyAsAlternatives(alternatives, program);
    for (const std::string& name : names)
        EXPECT_EQ(asSet(alternatives.definitionsOf(name)), asSet(copies.definitionsOf(name)))
            << name << " (" << statements << " statements)";
    EXPECT_TRUE(copies.covers(alternatives) && alternatives.covers(copies));
}

TEST(ReachingDefinitions, LoopHeadsJoinTheEntryAndEveryPass)
{
    CheckedBlock block("analog begin x = 1; while (n < 2) begin y = x; x = 2; end z = x; end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    auto* loop = dynamic_cast<VLX::WhileStmnt*>(nth(block.root, 1));
    auto* read = nth(loop->body(), 0);
    const std::set<VLX::StatementRep*> both {nth(block.root, 0), nth(loop->body(), 1)};
    // The first pass reads the value from before the loop, every later one the body's own.
    EXPECT_EQ(definitionsAt(read, "x"), both);
    EXPECT_EQ(asSet(read->definedNames()["x"]), both);
    // A loop that never runs leaves the value from before it.
    EXPECT_EQ(definitionsAt(nth(block.root, 2), "x"), both);

    // A value that moves one variable on per pass reaches u only on the third pass.
    CheckedBlock rotation("analog begin u = 0; s = 0; t = 0; "
                          "repeat (3) begin u = s; s = t; t = V(a); end y = u; end",
        {}, rotationKinds());
    ASSERT_EQ(rotation.check(), "");
    VLX::VarDefTable rotated;
    rotation.root->trackDefinitions(rotated, 0);
    auto* body = dynamic_cast<VLX::RepeatStmnt*>(nth(rotation.root, 3))->body();
    EXPECT_EQ(definitionsAt(nth(body, 0), "s"),
        (std::set<VLX::StatementRep*> {nth(rotation.root, 1), nth(body, 1)}));
    EXPECT_EQ(definitionsAt(nth(body, 1), "t"),
        (std::set<VLX::StatementRep*> {nth(rotation.root, 2), nth(body, 2)}));
    EXPECT_EQ(definitionsAt(nth(rotation.root, 4), "u"),
        (std::set<VLX::StatementRep*> {nth(rotation.root, 0), nth(body, 0)}));
}

// The assignments of a statement tree in source order.
class AssignmentList : public VLX::StatementVisitor {
public:
    AssignmentList() : StatementVisitor(nullptr, nullptr) { }
    bool enterAssign(VLX::StatementRep& statement) override
    {
        found.push_back(&statement);
        return true;
    }
    std::vector<VLX::StatementRep*> found;
};

struct NestedLoopCase {
    const char* items;
    // The assignment (by its place among the block's assignments) that reads the name, and the
    // assignments whose values reach it.
    size_t reader;
    const char* name;
    std::vector<size_t> reaching;
};

class NestedLoopDefinitions : public ::testing::TestWithParam<NestedLoopCase> { };

// A value assigned late in an outer loop reaches a read inside an inner loop on the next outer
// pass: the read records it on both passes, however deep the loops nest and whatever mixes them.
TEST_P(NestedLoopDefinitions, ReadsInInnerLoopsSeeEveryOuterPass)
{
    const NestedLoopCase& param = GetParam();
    CheckedBlock block(param.items, {}, rotationKinds());
    ASSERT_EQ(block.check(), "") << param.items;
    AssignmentList assignments;
    block.root->accept(assignments);
    ASSERT_LT(param.reader, assignments.found.size()) << param.items;
    std::set<VLX::StatementRep*> expected;
    for (size_t index : param.reaching) {
        ASSERT_LT(index, assignments.found.size()) << param.items;
        expected.insert(assignments.found[index]);
    }
    VLX::StatementRep* reader = assignments.found[param.reader];
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    EXPECT_EQ(definitionsAt(reader, param.name), expected) << param.items;
    EXPECT_EQ(asSet(reader->definedNames()[param.name]), expected) << param.items;
    // The second pass starts from what the first left and records the same.
    block.root->trackDefinitions(table, 1);
    EXPECT_EQ(definitionsAt(reader, param.name), expected) << param.items;
}

INSTANTIATE_TEST_SUITE_P(Loops, NestedLoopDefinitions,
    ::testing::Values(
        NestedLoopCase {"analog begin x = 1; while (n < 2) begin while (m < 2) begin y = x; "
                        "m = m + 1; end x = 2; n = n + 1; end end",
            1, "x", {0, 3}},
        NestedLoopCase {"analog begin x = 1; for (n = 0; n < z; n = n + 1) begin "
                        "for (m = 0; m < z; m = m + 1) begin y = x; end x = 2; end end",
            1, "x", {0, 2}},
        NestedLoopCase {
            "analog begin x = 1; repeat (n) begin repeat (m) begin y = x; end x = 2; end end", 1,
            "x", {0, 2}},
        // Three levels, the innermost reading what the outermost assigns last.
        NestedLoopCase {"analog begin x = 1; while (n < 2) begin for (m = 0; m < z; m = m + 1) "
                        "begin repeat (n) begin y = x; end end x = 2; end end",
            1, "x", {0, 2}},
        // A value moving one variable on per outer pass reaches the inner loop on the third.
        NestedLoopCase {"analog begin u = 0; s = 0; t = 0; while (n < 3) begin "
                        "while (m < 2) begin y = u; end u = s; s = t; t = V(a); end end",
            3, "u", {0, 4}},
        NestedLoopCase {"analog begin u = 0; s = 0; t = 0; while (n < 3) begin "
                        "while (m < 2) begin y = u; m = m + 1; end u = s; s = t; t = V(a); end end",
            6, "t", {2, 7}},
        // A case statement hands its bits on at every walk: its loops take the other way.
        NestedLoopCase {"analog begin x = 1; while (n < 2) begin case (n) 1: begin "
                        "while (m < 2) begin y = x; end end default: m = 1; endcase x = 2; end end",
            1, "x", {0, 3}}));

// A variable with more definitions than fit one block of the bit set: all of them reach a read
// after the conditions, and an assignment that replaces them leaves its own alone.
TEST(ReachingDefinitions, ManyDefinitionsOfOneVariable)
{
    std::string items = "analog begin ";
    for (int count = 1; count <= 20; ++count)
        items += "if (n > " + std::to_string(count) + ") x = " + std::to_string(count) + "; ";
    items += "y = x; x = 0; z = x; end";
    CheckedBlock block(items);
    ASSERT_EQ(block.check(), "");
    AssignmentList assignments;
    block.root->accept(assignments);
    ASSERT_EQ(assignments.found.size(), 23u);
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    EXPECT_EQ(definitionsAt(assignments.found[20], "x"),
        std::set<VLX::StatementRep*>(assignments.found.begin(), assignments.found.begin() + 20));
    EXPECT_EQ(definitionsAt(assignments.found[22], "x"),
        (std::set<VLX::StatementRep*> {assignments.found[21]}));
    EXPECT_EQ(asSet(table.definitionsOf("x")), (std::set<VLX::StatementRep*> {assignments.found[21]}));
}

// A long chain of assignments to one variable, each reading the one before, walked twice as a
// module's analog block is: on the second walk the table has numbered every link, and reading
// or replacing the variable's definitions at a link still costs the same as at any other, not
// the number of links after it. The chain is long enough that a walk costing that number per
// link takes many seconds of processor time; a linear walk takes a fraction of one.
TEST(ReachingDefinitions, LongReassignmentChainIsWalkedInLinearTime)
{
    constexpr uintptr_t kLinks = 100000;
    // Identities only: the table never follows the statements.
    std::vector<VLX::StatementRep*> links;
    for (uintptr_t link = 1; link <= kLinks; ++link)
        links.push_back(reinterpret_cast<VLX::StatementRep*>(link * 16));
    VLX::VarDefTable table;
    table.initUndefined({"x"});
    std::vector<VLX::DefinitionSet> reads(links.size());
    const std::clock_t start = std::clock();
    for (int walk = 0; walk < 2; ++walk)
        for (size_t link = 0; link < links.size(); ++link) {
            table.definitionsOf("x", reads[link]);
            table.setDefinition("x", links[link]);
        }
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 2.0);
    // The second walk's reads each see the link before (the first link the chain's last).
    for (size_t link : {size_t(0), size_t(1), size_t(8), size_t(kLinks / 2), size_t(kLinks - 1)}) {
        EXPECT_EQ(reads[link].size(), 1u) << link;
        EXPECT_EQ(reads[link].count(links[(link + kLinks - 1) % kLinks]), 1u) << link;
    }
    // Definitions added far before and after the current one are replaced with it.
    table.addDefinition("x", links[3]);
    EXPECT_EQ(asSet(table.definitionsOf("x")),
        (std::set<VLX::StatementRep*> {links[3], links[kLinks - 1]}));
    table.setDefinition("x", links[kLinks / 2]);
    EXPECT_EQ(asSet(table.definitionsOf("x")), (std::set<VLX::StatementRep*> {links[kLinks / 2]}));
    VLX::VarDefTable branch = table;
    branch.setDefinition("x", links[7]);
    table.mergeFrom(branch);
    table.addDefinition("x", links[kLinks - 2]);
    EXPECT_EQ(asSet(table.definitionsOf("x")),
        (std::set<VLX::StatementRep*> {links[7], links[kLinks / 2], links[kLinks - 2]}));
    table.setDefinition("x", links[kLinks - 3]);
    EXPECT_EQ(asSet(table.definitionsOf("x")), (std::set<VLX::StatementRep*> {links[kLinks - 3]}));
}

// Tables of two walks number their definitions apart; they still merge and compare by name.
TEST(ReachingDefinitions, TablesOfDifferentWalksCombineByName)
{
    CheckedBlock block("analog begin x = 1; x = 2; y = 3; end");
    ASSERT_EQ(block.check(), "");
    VLX::StatementRep* first = nth(block.root, 0);
    VLX::StatementRep* second = nth(block.root, 1);
    VLX::StatementRep* third = nth(block.root, 2);
    VLX::VarDefTable ours;
    VLX::VarDefTable theirs;
    ours.setDefinition("x", first);
    theirs.setDefinition("y", third);
    theirs.setDefinition("x", second);
    EXPECT_FALSE(ours.covers(theirs));
    ours.mergeFrom(theirs);
    EXPECT_EQ(asSet(ours.definitionsOf("x")), (std::set<VLX::StatementRep*> {first, second}));
    EXPECT_EQ(asSet(ours.definitionsOf("y")), (std::set<VLX::StatementRep*> {third}));
    EXPECT_TRUE(ours.covers(theirs));
    EXPECT_FALSE(theirs.covers(ours));
    EXPECT_TRUE(ours.definitionsOf("z").empty());
}

struct MaskCase {
    const char* items;
    unsigned mask1;
    unsigned mask2;
};

class UsageMaskTest : public ::testing::TestWithParam<MaskCase> { };

// The masks of the block's first statement, an assignment to x.
TEST_P(UsageMaskTest, MasksOfTheFirstAssignment)
{
    CheckedBlock block(GetParam().items);
    ASSERT_EQ(block.check(), "") << GetParam().items;
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    VLX::AssignStmnt* first = assignment(nth(block.root, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->usageMask1(), GetParam().mask1) << GetParam().items;
    EXPECT_EQ(first->usageMask2(), GetParam().mask2) << GetParam().items;
}

INSTANTIATE_TEST_SUITE_P(Masks, UsageMaskTest,
    ::testing::Values(MaskCase {"analog begin x = 1; V(a) <+ x; end", 31, 992},
        MaskCase {"analog begin x = 1; y = x; V(a) <+ y; end", 31, 992},
        MaskCase {"analog begin x = 1; if (x > 0) V(a) <+ 1; end", 31, 0},
        // The inner condition holds the bits when the second contribution hands them on; the
        // outer one still reads x.
        MaskCase {"analog begin x = 1; if (x > 0) begin if (n > 0) V(a) <+ 1; V(b) <+ 2; end "
                  "end",
            31, 0},
        MaskCase {"analog begin x = 1; if (n > 0) begin if (n > 1) V(a) <+ 1; if (x > 0) "
                  "V(b) <+ 2; end end",
            31, 0},
        MaskCase {"analog begin x = 1; while (x < 1) n = n + 1; end", 31, 0},
        MaskCase {"analog begin x = 1; case (x) 1: ; endcase end", 31, 992},
        // A case selector inside nested loops reads the value the outer loop assigns later.
        MaskCase {"analog begin x = 1; while (n < 2) begin while (m < 2) begin case (y) 1: "
                  "n = 1; endcase end y = x; end end",
            31, 992},
        MaskCase {"analog begin n = 1; arr[n] = 1; end", 31, 0},
        MaskCase {"analog begin x = 1; y = 2; end", 0, 0},
        // The stimulus's magnitude is reached only through the stimulus's own use; a noise
        // source's argument is also part of the contributed value.
        MaskCase {"analog begin x = 1; I(a) <+ ac_stim(\"ac\", x); end", 16, 0},
        MaskCase {"analog begin x = 1; I(a) <+ white_noise(x); end", 31, 992},
        MaskCase {"analog begin x = 1; y = ac_stim(\"ac\", x); I(a) <+ y; end", 16, 0},
        // An analog operator hands its operand bit 1 and mask 2 64 on top of the use of its
        // own value; a while condition gives that value 31 and 0.
        MaskCase {"analog begin x = 1; y = ddt(x); while (y < 1) n = n + 1; end", 31, 64},
        MaskCase {"analog begin x = 1; y = idt(x, 0); while (y < 1) n = n + 1; end", 31, 64},
        MaskCase {
            "analog begin x = 1; y = absdelay(V(a), x); while (y < 1) n = n + 1; end", 31, 992},
        MaskCase {"analog begin x = 1; V(a) <+ transition(n, x); end", 31, 992},
        // A filter's coefficient array is used by the filter alone.
        MaskCase {"analog begin arr[0] = 1; V(b) <+ laplace_nd(V(a), arr, {1}); end", 2, 0},
        MaskCase {"analog begin arr[0] = 1; V(b) <+ zi_nd(V(a), {1}, arr, 1e-3); end", 2, 0}));

struct LoopCaseMaskCase {
    const char* items;
    // The masks of the block's assignments in source order.
    std::vector<std::pair<unsigned, unsigned>> masks;
};

class LoopCaseMaskTest : public ::testing::TestWithParam<LoopCaseMaskCase> { };

// Case statements in loops hand their bits on to every definition that reaches them on any
// pass, and the definitions that take them hand them on with what reaches those on any pass,
// also a definition that reaches the case only around the loop; a second pass adds nothing.
TEST_P(LoopCaseMaskTest, MasksOfEveryAssignment)
{
    const LoopCaseMaskCase& param = GetParam();
    CheckedBlock block(param.items);
    ASSERT_EQ(block.check(), "") << param.items;
    AssignmentList assignments;
    block.root->accept(assignments);
    ASSERT_EQ(assignments.found.size(), param.masks.size()) << param.items;
    VLX::VarDefTable table;
    for (int pass = 0; pass < 2; ++pass) {
        block.root->trackDefinitions(table, pass);
        for (size_t index = 0; index < param.masks.size(); ++index) {
            VLX::AssignStmnt* statement = assignment(assignments.found[index]);
            ASSERT_NE(statement, nullptr);
            EXPECT_EQ(std::make_pair(statement->usageMask1(), statement->usageMask2()),
                param.masks[index])
                << param.items << " assignment " << index << " pass " << pass;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopCaseMaskTest,
    ::testing::Values(
        // The arms assign what the loop's later passes and the code after it read.
        LoopCaseMaskCase {"analog begin x = 0; y = 0; z = 0; while (n < 2) begin case (n) "
                          "0: x = V(a); 1: y = x; default: z = V(b); endcase n = n + 1; end "
                          "V(b) <+ y; end",
            {{31, 992}, {31, 992}, {0, 0}, {31, 992}, {31, 992}, {0, 0}, {31, 992}}},
        // The selector reads z, which the outer loop sets after the inner one from x, which it
        // sets after that: z = x reaches the case only around the outer loop, and x = V(a) only
        // through z = x.
        LoopCaseMaskCase {"analog begin x = 1; z = 0; y = 0; while (n < 2) begin "
                          "while (m < 2) begin case (z > 0.5) 1: y = y + 1; default: m = m + 1; "
                          "endcase end z = x; x = V(a); n = n + 1; end V(b) <+ y; end",
            {{31, 992}, {31, 992}, {31, 992}, {31, 992}, {31, 0}, {31, 992}, {31, 992}, {31, 0}}},
        // Three loops of three kinds; the case of the innermost selects on what the outermost
        // computes last.
        LoopCaseMaskCase {"analog begin x = 0; y = 0; for (n = 0; n < 3; n = n + 1) begin "
                          "repeat (2) begin while (m < 2) begin case (x) 0: y = 1; "
                          "default: m = m + 1; endcase end end x = y; end V(b) <+ y; end",
            {{31, 992}, {31, 992}, {31, 992}, {31, 0}, {31, 992}}}));

// A name missing from the definitions reaching a use is reported on standard output and the
// propagation goes on.
TEST(UsageMasks, NameWithoutDefinitionsIsReportedOnStandardOutput)
{
    CheckedBlock block("analog begin x = 1; V(a) <+ x; end");
    ASSERT_EQ(block.check(), "");
    VLX::DefinitionTable definitions {{"x", {nth(block.root, 0)}}};
    testing::internal::CaptureStdout();
    const Console console;
    VLX::propagateFlagsToDefinitions("q", definitions, 31, 0, console);
    VLX::propagateFlagsToDefinitions("x", definitions, 2, 64, console);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failure to find 'q' in hist.\n");
    EXPECT_EQ(block.messages(), "");
    EXPECT_EQ(assignment(nth(block.root, 0))->usageMask1(), 2u);
    EXPECT_EQ(assignment(nth(block.root, 0))->usageMask2(), 64u);
}

// The argument of a noise source carries bit 3 alone, while the source itself carries the bits of
// the contributed value.
TEST(UsageMasks, NoiseArgumentsCarryBitThree)
{
    CheckedBlock block("analog begin I(a) <+ white_noise(n + 1); end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    auto* noise = dynamic_cast<VLX::WhiteNoise*>(
        dynamic_cast<VLX::BranchContribStmnt*>(nth(block.root, 0))->value());
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->dependencyFlags(), 31u);
    EXPECT_EQ(noise->power()->dependencyFlags(), 8u);
    EXPECT_EQ(noise->power()->dependencyFlags2(), 0u);
}

struct WarningCase {
    const char* items;
    const char* warning; // "" when none
};

class UnusedAssignmentTest : public ::testing::TestWithParam<WarningCase> { };

TEST_P(UnusedAssignmentTest, WarnsUnderCmInfo)
{
    std::map<std::string, int> kinds = standardKinds();
    kinds["_ufnid0_"] = 10;
    CheckedBlock block(GetParam().items, {"-Xcminfo"}, kinds);
    ASSERT_EQ(block.check(), "") << GetParam().items;
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 1);
    scannertest::collectedMessages().clear();
    for (VLX::StatementRep* statement : block.module->checkedAssignments())
        assignment(statement)->warnUnusedAssignment();
    if (std::string(GetParam().warning).empty())
        EXPECT_EQ(block.messages(), "") << GetParam().items;
    else
        EXPECT_TRUE(contains(block.messages(), GetParam().warning)) << GetParam().items << "\n"
                                                                    << block.messages();
}

INSTANTIATE_TEST_SUITE_P(Warnings, UnusedAssignmentTest,
    ::testing::Values(
        WarningCase {"analog begin x = 1; end", "Assignment to 'x' may be superfluous."},
        WarningCase {"analog begin _ufnid0_ = 1; end", ""},
        WarningCase {"analog begin x = 1; V(a) <+ x; end", ""}));

TEST(UnusedAssignment, SilentWithoutCmInfo)
{
    CheckedBlock block("analog begin x = 1; end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 1);
    scannertest::collectedMessages().clear();
    assignment(nth(block.root, 0))->warnUnusedAssignment();
    EXPECT_EQ(block.messages(), "");
}

TEST(UnusedAssignment, OutputVariableWording)
{
    CheckedBlock block("analog begin x = 1; end", {"-Xcminfo", "-G"});
    ASSERT_EQ(block.check(), "");
    scannertest::collectedMessages().clear();
    assignment(nth(block.root, 0))->warnUnusedAssignment();
    EXPECT_TRUE(contains(
        block.messages(), "Assignment to 'x' is outvar-related and not used in dc/tran eval."))
        << block.messages();
}

TEST(DdxRequests, ChainDepthLimit)
{
    CheckedBlock block("analog x = 1;");
    ASSERT_EQ(block.check(), "");
    VLX::AssignStmnt* target = assignment(block.root);
    // Node identities only; the chains are never followed here.
    std::vector<VLX::ddxOp*> chain;
    for (uintptr_t i = 1; i <= 49; ++i) chain.push_back(reinterpret_cast<VLX::ddxOp*>(i * 16));
    EXPECT_EQ(block.run([&] { target->registerDdxRequest(chain); }), "");
    EXPECT_EQ(target->ddxRequests().size(), 49u); // every prefix
    chain.push_back(reinterpret_cast<VLX::ddxOp*>(50 * 16));
    EXPECT_TRUE(contains(block.run([&] { target->registerDdxRequest(chain); }),
        "ddx() request exceeded the maximum allowed depth of 50."));
}

// --- Inline expansion ------------------------------------------------------------------------

// A call that expands into one labelled blank statement per expansion and holds an optional
// inner call (visited first).
class FakeCall : public VLX::GenericValue, public VLX::ExpandFuncCall {
public:
    FakeCall(ParseContext* context, std::string name, FakeCall* inner, bool userCall = false)
        : GenericValue(context, nullptr, SourceLocation()), name_(std::move(name)), inner_(inner),
          userCall_(userCall)
    {
    }
    bool isUserFunctionCall() const override { return userCall_; }
    VLX::ExpandFuncCall* asExpandableCall() override { return this; }
    void applyPostOrder(VLX::ExprAction& action) override
    {
        if (inner_) inner_->applyPostOrder(action);
        action.apply(*this);
    }
    void expandInModule(VLX::ExpandedSequenceBlock& block, VLX::ModuleRep*) override
    {
        block.appendStatement(
            new VLX::BlankStmnt(context(), SourceLocation(), "set-up " + name_, ""));
        delete block.addTempVar(
            context()->internText("_t_" + name_), VLX::SymbolReal, SourceLocation());
    }
    void expandInFunction(VLX::ExpandedSequenceBlock& block, VLX::AnalogFunctionSpec*) override
    {
        block.appendStatement(
            new VLX::BlankStmnt(context(), SourceLocation(), "set-up " + name_, ""));
    }
    VLX::ValueType valueType() const override { return VLX::ValueReal; }
    bool isNumericLiteral() const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isZero() const override { return false; }

private:
    std::string name_;
    std::unique_ptr<FakeCall> inner_;
    bool userCall_;
};

std::vector<std::string> layout(VLX::StatementRep* statement)
{
    std::vector<std::string> labels;
    auto* block = dynamic_cast<VLX::SequenceBlock*>(statement);
    if (!block) return {statement->className()};
    for (VLX::StatementRep* entry : block->statements()) {
        auto* blank = dynamic_cast<VLX::BlankStmnt*>(entry);
        labels.push_back(blank
                ? blank->label()
                : std::string(entry->className()) + (entry->mark() ? " marked" : ""));
    }
    return labels;
}

TEST(CallExpansion, MarkerLayoutInModuleAndFunction)
{
    CheckedBlock block("analog x = 1;");
    ParseContext* context = block.context();
    auto* modular = new VLX::AssignStmnt(context, "x",
        new FakeCall(context, "f", new FakeCall(context, "g", nullptr)), nullptr, SourceLocation(),
        0);
    VLX::StatementRep* result = modular->applyCallExpansion(block.module.get());
    std::unique_ptr<VLX::StatementRep> owned(result);
    EXPECT_EQ(layout(result),
        (std::vector<std::string> {
            "DBG_STMNT_ENTER", "set-up g", "set-up f", "AssignStmnt", "DBG_STMNT_ENTER"}));
    std::vector<std::string> temporaries;
    for (const auto& entry : dynamic_cast<VLX::ExpandedSequenceBlock*>(result)->temporaries())
        temporaries.push_back(entry.first);
    EXPECT_EQ(temporaries, (std::vector<std::string> {"_t_g", "_t_f"}));
    EXPECT_EQ(modular->parentStatement(), result);

    VLX::AnalogFunctionSpec function(context, "fn", block.module.get(), SourceLocation());
    auto* local = new VLX::AssignStmnt(context, "x",
        new FakeCall(context, "f", new FakeCall(context, "g", nullptr)), nullptr, SourceLocation(),
        0);
    std::unique_ptr<VLX::StatementRep> inFunction(local->applyFunctionCallExpansion(&function));
    EXPECT_EQ(layout(inFunction.get()),
        (std::vector<std::string> {
            "DBG_STMNT_ENTER", "set-up g", "set-up f", "AssignStmnt marked"}));
}

TEST(CallExpansion, StatementWithoutCallsKeepsItsIdentity)
{
    CheckedBlock block("analog begin x = 1; V(a) <+ 2; end");
    VLX::StatementRep* first = nth(block.root, 0);
    bool keep = false;
    EXPECT_EQ(block.root->expandCallsInModule(block.module.get(), keep), block.root);
    EXPECT_TRUE(keep);
    EXPECT_EQ(nth(block.root, 0), first);
}

TEST(CallExpansion, SystemTasksAreWrappedWithoutMarkers)
{
    CheckedBlock block("analog x = 1;");
    ParseContext* context = block.context();
    auto* modular = new VLX::StrobeTask(
        context, new VLX::ExprList {new FakeCall(context, "f", nullptr)}, SourceLocation(), 0);
    std::unique_ptr<VLX::StatementRep> inModule(modular->applyCallExpansion(block.module.get()));
    EXPECT_EQ(layout(inModule.get()), (std::vector<std::string> {"set-up f", "$strobe"}));

    VLX::AnalogFunctionSpec function(context, "fn", block.module.get(), SourceLocation());
    auto* local = new VLX::StrobeTask(
        context, new VLX::ExprList {new FakeCall(context, "f", nullptr)}, SourceLocation(), 0);
    std::unique_ptr<VLX::StatementRep> inFunction(local->applyFunctionCallExpansion(&function));
    EXPECT_EQ(layout(inFunction.get()), (std::vector<std::string> {"set-up f", "$strobe"}));
}

struct FoldCase {
    const char* items;
    const char* result; // class name, or the label of a blank statement
};

class FoldTest : public ::testing::TestWithParam<FoldCase> { };

TEST_P(FoldTest, IfOnALiteralFolds)
{
    CheckedBlock block(GetParam().items);
    ASSERT_NE(block.root, nullptr);
    bool keep = false;
    ASSERT_EQ(block.root->expandCallsInModule(block.module.get(), keep), block.root);
    VLX::StatementRep* result = nth(block.root, 0);
    auto* blank = dynamic_cast<VLX::BlankStmnt*>(result);
    EXPECT_EQ(
        blank ? "blank" + blank->label() : std::string(result->className()), GetParam().result)
        << GetParam().items;
    EXPECT_EQ(result->parentStatement(), block.root);
}

INSTANTIATE_TEST_SUITE_P(Folding, FoldTest,
    ::testing::Values(FoldCase {"analog begin if (1) x = 1; else V(a) <+ 1; end", "AssignStmnt"},
        FoldCase {"analog begin if (0) x = 1; else V(a) <+ 1; end", "BranchContribStmnt"},
        FoldCase {"analog begin if (0) x = 1; end", "blank"},
        FoldCase {"analog begin if (n) x = 1; end", "CondStmnt"}));

TEST(CallExpansion, NoInlineKeepsUserCallsButExpandsTableModels)
{
    CheckedBlock block("analog x = 1;", {"-Xno-inline"});
    ParseContext* context = block.context();
    auto* statement = new VLX::AssignStmnt(context, "x",
        new FakeCall(context, "table", new FakeCall(context, "user", nullptr, true)), nullptr,
        SourceLocation(), 0);
    std::unique_ptr<VLX::StatementRep> result(statement->applyCallExpansion(block.module.get()));
    EXPECT_EQ(layout(result.get()),
        (std::vector<std::string> {
            "DBG_STMNT_ENTER", "set-up table", "AssignStmnt", "DBG_STMNT_ENTER"}));
}

TEST(CallExpansion, OverriddenParameterFoldsTheIf)
{
    CheckedBlock block("analog begin if (p > 1) x = 1; else y = 2; end");
    ASSERT_NE(block.root, nullptr);
    bool keep = false;
    // Without an override the if statement stays.
    block.root->expandCallsInModule(block.module.get(), keep);
    EXPECT_STREQ(nth(block.root, 0)->className(), "CondStmnt");
    block.module->overrides["p"].reset(
        new VLX::IntegerConst(block.context(), 2, SourceLocation(), nullptr));
    block.root->expandCallsInModule(block.module.get(), keep);
    auto* chosen = assignment(nth(block.root, 0));
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->targetName(), "x");
}

TEST(CallExpansion, ConditionCallsAreHoistedWithoutMarkers)
{
    CheckedBlock block("analog x = 1;");
    ParseContext* context = block.context();
    VLX::AnalogFunctionSpec function(context, "fn", block.module.get(), SourceLocation());
    auto* conditional = new VLX::CondStmnt(context, new FakeCall(context, "c", nullptr),
        new VLX::AssignStmnt(
            context, "x", new FakeCall(context, "t", nullptr), nullptr, SourceLocation(), 0),
        nullptr, SourceLocation());
    std::unique_ptr<VLX::StatementRep> result(conditional->applyFunctionCallExpansion(&function));
    EXPECT_EQ(layout(result.get()), (std::vector<std::string> {"set-up c", "CondStmnt"}));
    // The branch was expanded first, with its marker and the statement marked.
    EXPECT_EQ(layout(conditional->thenPart()),
        (std::vector<std::string> {"DBG_STMNT_ENTER", "set-up t", "AssignStmnt marked"}));
}

// A real or integer variable is a genvar expression once the definitions are tracked and every
// definition that reaches the read is fixed before the analog evaluation.
TEST(ReachingDefinitions, VariablesSetOnlyFromGenvarExpressions)
{
    struct Case {
        const char* items; // the last statement is `z = x;`
        bool genvar;
    };
    const Case cases[] = {
        {"analog begin x = 1; z = x; end", true},
        {"analog begin x = p + 1; n = 2; x = x * n; z = x; end", true},
        {"analog begin z = x; end", true},
        {"analog begin x = V(a); z = x; end", false},
        {"analog begin x = 1; if (V(a) > 0) x = 2; z = x; end", false},
        {"analog begin x = 1; if (p > 0) x = 2; z = x; end", true},
        {"analog begin x = 1; @(cross(V(a))) x = 2; z = x; end", false},
        // Definitions that read each other in a loop are not followed round the loop.
        {"analog begin while (n < 2) begin x = y; y = x; end z = x; end", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.items);
        CheckedBlock block(row.items);
        ASSERT_EQ(block.check(), "");
        auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
        ASSERT_NE(sequence, nullptr);
        VLX::GenericExpr* read = assignment(sequence->statements().back())->value();
        ASSERT_NE(dynamic_cast<VLX::SymbolicIdentifier*>(read), nullptr);
        VLX::VarDefTable table;
        block.root->trackDefinitions(table, 0);
        // Not before the tree is marked as analysed.
        EXPECT_FALSE(read->isGenvarExpression());
        block.top->setStaticAnalysisReady();
        EXPECT_EQ(read->isGenvarExpression(), row.genvar);
    }

    // An if on such a variable is a static context.
    CheckedBlock block("analog begin x = 1; if (x > 0) V(a) <+ 1; end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    EXPECT_FALSE(nth(block.root, 1)->inStaticContext());
    block.top->setStaticAnalysisReady();
    EXPECT_TRUE(nth(block.root, 1)->inStaticContext());
}

// Each read of a doubling chain reads the variable before it twice: a question that walked every
// path anew would take 2^60 walks. A later change to what the definitions are (a variable now
// set only in the initial step) shows in the next question.
TEST(ReachingDefinitions, GenvarQuestionsOverDoublingChainsAndLaterChanges)
{
    const int length = 60;
    for (const char* base : {"p", "V(a)"}) {
        SCOPED_TRACE(base);
        std::map<std::string, int> kinds = stmttest::standardKinds();
        std::string items = std::string("analog begin x0 = ") + base + ";";
        for (int i = 1; i <= length; ++i) {
            kinds["x" + std::to_string(i)] = 10;
            items += " x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " + x" +
                std::to_string(i - 1) + ";";
        }
        kinds["x0"] = 10;
        items += " z = x" + std::to_string(length) + "; if (z > 0) V(a) <+ 1; end";
        CheckedBlock block(items, {}, kinds);
        ASSERT_EQ(block.check(), "");
        VLX::VarDefTable table;
        block.root->trackDefinitions(table, 0);
        block.top->setStaticAnalysisReady();
        auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
        ASSERT_NE(sequence, nullptr);
        const auto& statements = sequence->statements();
        const bool fixed = std::string(base) == "p";
        EXPECT_EQ(
            assignment(statements[statements.size() - 2])->value()->isGenvarExpression(), fixed);
        EXPECT_EQ(statements.back()->inStaticContext(), fixed);
        EXPECT_EQ(assignment(statements[1])->value()->isGenvarExpression(), fixed);
    }

    CheckedBlock block("analog begin x = V(a); z = x; y = z; end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    block.top->setStaticAnalysisReady();
    VLX::GenericExpr* read = assignment(nth(block.root, 2))->value();
    EXPECT_FALSE(read->isGenvarExpression());
    block.module->initialStepOnly().insert("x");
    EXPECT_TRUE(read->isGenvarExpression());
    block.module->initialStepOnly().erase("x");
    EXPECT_FALSE(read->isGenvarExpression());
}

// A question keeps the answers of the conditional and case statements around the definitions
// it meets: each read answers alike whichever is asked first, and a change between questions
// (a variable now set only in the initial step) shows in the next one.
TEST(ReachingDefinitions, StaticContextsKeptWithinOneQuestion)
{
    const char* const trees[] = {
        "analog begin x = p + 1; n = 2; x = x * n; z = x; y = z + n; end",
        "analog begin x = 1; if (V(a) > 0) x = 2; z = x; y = z; end",
        "analog begin x = 1; if (p > 0) x = 2; z = x; if (z > 0) y = x; m = y; end",
        "analog begin if (p > 0) begin if (n > 0) x = 1; else x = 2; end else x = 3; "
        "y = x; z = x + y; end",
        "analog begin case (n) 1: begin x = 1; if (p > 0) x = 2; end default: x = V(a); "
        "endcase y = x; z = y; end",
        "analog begin case (n) 1: x = 1; default: x = p; endcase y = x; z = y + x; end",
        "analog begin while (n < 2) begin x = y; y = x; end z = x; m = z + p; end",
        "analog begin x = V(a); y = p; z = x + y; m = y; end",
    };
    for (const char* items : trees) {
        SCOPED_TRACE(items);
        CheckedBlock block(items);
        ASSERT_EQ(block.check(), "");
        VLX::VarDefTable table;
        block.root->trackDefinitions(table, 0);
        block.top->setStaticAnalysisReady();
        VLX::ExprCollection reads;
        struct CollectReads : VLX::StmntAction {
            VLX::ExprCollection* reads;
            void operator()(VLX::StatementRep& statement, int phase) override
            {
                VLX::AssignStmnt* assigned = assignment(&statement);
                if (phase != 0 || assigned == nullptr) return;
                assigned->value()->collectMatching(*reads,
                    [](const VLX::GenericExpr& node, const VLX::ExprCollection&) {
                        return dynamic_cast<const VLX::SymbolicIdentifier*>(&node) != nullptr;
                    });
            }
        } collect;
        collect.reads = &reads;
        block.root->traverse(collect);
        ASSERT_GE(reads.size(), 2u);
        std::vector<bool> forwards;
        for (VLX::GenericExpr* read : reads) forwards.push_back(read->isGenvarExpression());
        for (size_t at = reads.size(); at-- > 0;)
            EXPECT_EQ(reads[at]->isGenvarExpression(), forwards[at]) << at;
    }

    CheckedBlock block("analog begin x = V(a); if (x > 0) y = 1; z = y; end");
    ASSERT_EQ(block.check(), "");
    VLX::VarDefTable table;
    block.root->trackDefinitions(table, 0);
    block.top->setStaticAnalysisReady();
    VLX::GenericExpr* read = assignment(nth(block.root, 2))->value();
    EXPECT_FALSE(read->isGenvarExpression());
    EXPECT_FALSE(nth(block.root, 1)->inStaticContext());
    block.module->initialStepOnly().insert("x");
    EXPECT_TRUE(read->isGenvarExpression());
    EXPECT_TRUE(nth(block.root, 1)->inStaticContext());
}

// --- Right-hand-side entries -----------------------------------------------------------------

// A branch with a probe node loads no right-hand side of its own, also when it is loaded under
// its own name.
TEST(RegisterBranches, ProbeBranchesOfBehaviouralSources)
{
    CheckedBlock block("analog begin V(c, b) <+ 1; V(a, b) <+ 1; I(c) <+ V(a); I(a) <+ 1; end");
    ASSERT_EQ(block.check(), "");
    VLX::AttributeList attributes;
    attributes.emplace_back(std::make_shared<VLX::GramAttribute>("vlx_probe", nullptr));
    block.module->fileAttributes("c", attributes);
    for (const char* name : {"_ub_c_b", "_ub_a_b", "_ub_c", "_ub_a"}) {
        ASSERT_NE(block.module->branch(name), nullptr) << name;
        block.module->branch(name)->setModule(block.module.get());
    }
    EXPECT_TRUE(block.module->branch("_ub_c_b")->isBsourceProbe());
    EXPECT_FALSE(block.module->branch("_ub_a_b")->isBsourceProbe());
    block.root->registerBranches(block.module.get());

    struct Case {
        const char* first;
        const char* second;
        bool registered;
    };
    const Case cases[] = {
        {"_ub_c_b", nullptr, false}, // voltage branch, loaded under its name
        {"_ub_a_b", nullptr, true},
        {"c", nullptr, false}, // current into the probe node
        {"a", nullptr, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(block.module->rhsPairIndex(row.first, row.second) >= 0, row.registered);
    }
    EXPECT_EQ(block.module->rhsPairCount(), 2);
}

TEST(Classification, NameQueries)
{
    EXPECT_TRUE(VLX::isAcStimName("acStim"));
    EXPECT_TRUE(VLX::isAcStimName("acStim3"));
    EXPECT_FALSE(VLX::isAcStimName("acSti"));
    EXPECT_FALSE(VLX::isAcStimName("xacStim"));
}

TEST(Attributes, SetAttributesCopiesTheList)
{
    CheckedBlock block("analog (* a, b *) begin x = 1; end");
    ASSERT_NE(block.root, nullptr);
    VLX::AttributeList own = block.root->attributes();
    ASSERT_EQ(own.size(), 2u);
    block.root->setAttributes(&block.root->attributes());
    EXPECT_EQ(block.root->attributes().size(), 2u);
    VLX::AttributeList other(own.begin(), own.begin() + 1);
    block.root->setAttributes(&other);
    EXPECT_EQ(block.root->attributes(), other);
    block.root->setAttributes(nullptr);
    EXPECT_EQ(block.root->attributes(), other);
}

} // namespace

} // namespace statement_passes_test
