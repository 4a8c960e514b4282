// Context checks of parsed analog blocks against a stand-in module: every rejection by its
// message, the records the checks leave (targets, guards, repeat numbers, initial-step blocks)
// and the expression scan of event blocks.
#include "StatementPassSupport.h"

#include "ast/expr/IntegerConst.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "module/ParamsetRep.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/WhileStmnt.h"

namespace statement_checks_test {

using namespace stmttest;

namespace {

// One row of the tables below. The constructor lets a row leave out the options, so that it can
// consist of the source and the message alone.
struct CheckCase {
    CheckCase(const char* itemText, const char* messageText, std::vector<std::string> words = {})
        : items(itemText), message(messageText), options(std::move(words))
    {
    }
    // Module items as source text, ending with the analog block under test. A row may put
    // declarations of its own first, such as `ground gnd;`.
    const char* items;
    const char* message; // "" when the check passes
    // Compiler options for this row, for example "-strict". The same source can stand in two rows
    // with different options and different outcomes.
    std::vector<std::string> options;
};

// The fixture adds nothing to its parameter. It exists so that several tables, one for each group
// of statements, can run through the same test body.
class ModuleCheckTest : public ::testing::TestWithParam<CheckCase> { };

TEST_P(ModuleCheckTest, ReportsTheMessage)
{
    // The row must parse before its check means anything. A syntax error stops the test here, so
    // it cannot be mistaken for the refusal the row expects.
    CheckedBlock block(GetParam().items, GetParam().options);
    ASSERT_EQ(block.parseError, "") << GetParam().items;
    std::string error = block.checkAndScan();
    // A row that should pass needs an error text that is exactly empty. A row that should fail
    // needs only to contain its message, so whatever the error puts around the message does not
    // matter.
    if (std::string(GetParam().message).empty())
        EXPECT_EQ(error, "") << GetParam().items;
    else
        EXPECT_TRUE(contains(error, GetParam().message)) << GetParam().items << "\n" << error;
}

INSTANTIATE_TEST_SUITE_P(Assignments, ModuleCheckTest,
    ::testing::Values(CheckCase {"analog x = 1;", ""},
        CheckCase {"analog q = 1;", "Symbol name 'q' is undefined."},
        CheckCase {"analog g = 1;", "Assignment to genvar prohibited outside of for-loop control."},
        CheckCase {"analog r = 1;", "Regs and nets cannot be assigned in an analog block (r)."},
        CheckCase {"analog p = 1;", "Left side of assignment not a variable (p)."},
        CheckCase {"analog arr = 1;", "Missing array index on assignment to array 'arr'."},
        CheckCase {"analog arr = 0;", ""}, CheckCase {"analog iarr = 0.0;", ""},
        CheckCase {"analog arr[1] = 2;", ""},
        CheckCase {"analog arr[1.5] = 2;", "Index must be integer-valued (arr)."},
        CheckCase {"analog n[1] = 1;", ""},
        CheckCase {"analog n[1][2] = 1;", "Attempted array access of non-array variable 'n'."},
        CheckCase {"analog n[1:0] = 1;", ""},
        CheckCase {"analog s = 1;", "Invalid combination of string and non-string data types."}));

// Ground refuses a potential contribution but accepts a flow one. Under events the options differ
// in reach: -Xallow-contrib-in-event admits both cross and initial_step, while with
// -Xallow-contrib-in-global-event an initial_step passes alone but is refused once it is joined by
// `or` with a cross event.
INSTANTIATE_TEST_SUITE_P(Contributions, ModuleCheckTest,
    ::testing::Values(CheckCase {"analog V(a, b) <+ 1;", ""},
        CheckCase {"analog V(a, x) <+ 1;", "Identifier 'x' must be a net name."},
        CheckCase {"analog V(x) <+ 1;", "Identifier 'x' (10) is neither a branch nor a net name."},
        CheckCase {"analog V(br, a) <+ 1;", "Illegal syntax in branch access."},
        CheckCase {"analog Q(a) <+ 1;", "Unrecognized access name 'Q'."},
        CheckCase {"ground gnd;\nanalog V(gnd) <+ 1;", "Cannot contribute to ground."},
        CheckCase {"ground gnd;\nanalog I(gnd) <+ 1;", ""},
        CheckCase {"analog @(cross(V(a), 1)) V(a) <+ 1;",
            "Contribution statements should not occur inside event statement blocks."},
        CheckCase {"analog @(cross(V(a), 1)) V(a) <+ 1;", "", {"-Xallow-contrib-in-event"}},
        CheckCase {"analog @(initial_step) V(a) <+ 1;", "", {"-Xallow-contrib-in-event"}},
        CheckCase {"analog @(initial_step) V(a) <+ 1;", "", {"-Xallow-contrib-in-global-event"}},
        CheckCase {"analog @(initial_step or cross(V(a), 1)) V(a) <+ 1;",
            "Contribution statements should not occur inside event statement blocks.",
            {"-Xallow-contrib-in-global-event"}},
        CheckCase {"analog initial V(a) <+ 1;",
            "Branch contributions outside analog modules are forbidden."}));

// Nets named by an out-of-module path, alone or beside a local net.
INSTANTIATE_TEST_SUITE_P(OutOfModuleContributions, ModuleCheckTest,
    ::testing::Values(CheckCase {"analog V(top.n1) <+ 1;", ""},
        CheckCase {"analog I(top.n1, a) <+ 1;", ""}, CheckCase {"analog V(a, top.n1) <+ 1;", ""},
        CheckCase {"analog I(top.n1, top.sub.n2) <+ 1;", ""},
        CheckCase {"ground gnd;\nanalog V(top.n1, gnd) <+ 1;", ""},
        CheckCase {"analog V(top.bus[2]) <+ 1;", ""},
        CheckCase {"analog V(top.n1, x) <+ 1;", "Identifier 'x' must be a net name."},
        CheckCase {"analog V(top.bus[n]) <+ 1;", "Invalid (non-static) subscript in net oomr."},
        CheckCase {"analog V(a, top.bus[n]) <+ 1;", "Invalid (non-static) subscript in net oomr."},
        CheckCase {"analog @(cross(V(a), 1)) V(top.n1) <+ 1;",
            "Contribution statements should not occur inside event statement blocks."}));

// The two messages about the loop variable 's' differ only in the blanks after the first full
// stop, two for the initial assignment and one for the step, so they must not be unified here.
// Under the condition V(a) > 0 a timer passes unless -strict is given, whereas a cross event is
// refused even without that option.
INSTANTIATE_TEST_SUITE_P(Control, ModuleCheckTest,
    ::testing::Values(CheckCase {"analog case (n) 1: x = 1; default: ; endcase", ""},
        CheckCase {"analog case (n) default: ; 1: x = 1; default: ; endcase",
            "Multiple default statements are not allowed inside case."},
        CheckCase {"analog repeat (\"s\") x = 1;",
            "The expression controlling the repeat statement cannot be string-valued."},
        CheckCase {"analog while (n < 2) n = n + 1;", ""},
        CheckCase {"analog for (n = 0; n < 2; n = n + 1) x = 1;", ""},
        CheckCase {"analog for (q = 0; n < 2; n = n + 1) x = 1;", "Symbol name 'q' is undefined."},
        CheckCase {"analog for (s = 0; n < 2; n = n + 1) x = 1;",
            "Illegal initial variable 's'.  It must be integer, real, or genvar."},
        CheckCase {"analog for (n = 0; n < 2; s = n + 1) x = 1;",
            "Illegal initial variable 's'. It must be integer, real, or genvar."},
        CheckCase {
            "analog for (arr = 0; n < 2; n = n + 1) x = 1;", "Missing array index for 'arr'."},
        CheckCase {"analog for (g = x; g < 2; g = g + 1) x = 1;",
            "Attempt to assign non-genvar expression to genvar 'g'."},
        CheckCase {
            "analog begin real q; x = 1; end", "Declarations not allowed in unnamed blocks."},
        CheckCase {"analog @(initial_step) x = 1;", ""},
        CheckCase {"analog initial @(initial_step) x = 1;",
            "Event statements are forbidden in this context."},
        CheckCase {"analog if (V(a) > 0) @(timer(1)) x = 1;", ""},
        CheckCase {"analog if (V(a) > 0) @(timer(1)) x = 1;",
            "Timer event is present in a time-varying context.", {"-strict"}},
        CheckCase {"analog if (V(a) > 0) @(cross(V(a), 1)) x = 1;",
            "Event statements are forbidden in this context."}));

// Without -strict the text that would be the error goes to the collected messages instead, and the
// check runs to its end. The table above can't show this, as it looks only at the error.
TEST(ModuleCheck, TimerUnderABranchValueWarns)
{
    CheckedBlock block("analog if (V(a) > 0) @(timer(1)) x = 1;");
    EXPECT_EQ(block.checkAndScan(), "");
    EXPECT_TRUE(contains(block.messages(), "Timer event is present in a time-varying context."))
        << block.messages();
}

TEST(ModuleCheck, ForLoopWithTwoVariablesWarnsAndChecksBoth)
{
    // Differing variables are no error by themselves, so the check returns an empty text and the
    // remark is found among the messages. Each variable must still be valid: the Control table has
    // rows where a bad one is refused in either place.
    CheckedBlock block("analog for (n = 0; n < 2; m = m + 1) x = 1;");
    EXPECT_EQ(block.check(), "");
    EXPECT_TRUE(contains(
        block.messages(), "For-loop init variable 'n' different from increment variable 'm'."))
        << block.messages();
}

TEST(ModuleCheck, AssignmentRecords)
{
    CheckedBlock block("analog begin x = 1; arr = 0; end");
    ASSERT_EQ(block.check(), "");
    auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
    ASSERT_NE(sequence, nullptr);
    auto* first = dynamic_cast<VLX::AssignStmnt*>(sequence->statements()[0]);
    auto* second = dynamic_cast<VLX::AssignStmnt*>(sequence->statements()[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The check fills in what the assignment refers to: the key and kind of the target, its symbol
    // in the module, the item that owns the statement and the statement around it. 10 is the kind
    // that localKinds below also gives to x.
    EXPECT_EQ(first->targetKey(), "x");
    EXPECT_EQ(first->targetKind(), 10);
    EXPECT_EQ(first->targetSymbol(), block.module->findSymbol("x"));
    EXPECT_EQ(first->ownerItem(), block.module.get());
    EXPECT_EQ(first->parentStatement(), sequence);
    // State 1 is what an assignment in the analog block leaves on the symbol. The next test sets
    // state 2 to play an assignment from a digital block.
    EXPECT_EQ(block.module->findSymbol("x")->assignState(), 1);
    EXPECT_FALSE(first->zeroesWholeArray());
    // Only `arr = 0`, which has no index, is marked as clearing the whole array; the scalar `x =
    // 1` is not.
    EXPECT_TRUE(second->zeroesWholeArray());
    // The module lists the assignments in the order they were checked, which here is the order of
    // the source.
    EXPECT_EQ(
        block.module->checkedAssignments(), (std::vector<VLX::StatementRep*> {first, second}));
}

TEST(ModuleCheck, DigitallyAssignedSymbolIsRefused)
{
    CheckedBlock block("analog x = 1;");
    // The state is set by hand before the check, so the assignment to x meets a symbol that
    // already counts as digitally assigned. No digital block has to be parsed for this.
    block.module->findSymbol("x")->setAssignState(2);
    EXPECT_TRUE(contains(
        block.check(), "Symbol name 'x' cannot be defined in both an analog and digital block."));
}

TEST(ModuleCheck, ReversedContributionSwapsNodesAndNegates)
{
    // The first contribution creates the branch from a to b. The second names the same nets the
    // other way round, so it must end up on that branch instead of making one of its own.
    CheckedBlock block("analog begin V(a, b) <+ 1; V(b, a) <+ 2; end");
    ASSERT_EQ(block.check(), "");
    auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
    auto* second = dynamic_cast<VLX::BranchContribStmnt*>(sequence->statements()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->firstNet().name, "a");
    EXPECT_STREQ(second->secondNet().name, "b");
    // Swapping the nodes changes the sign, so the value is negated to keep the meaning: V(b, a) <+
    // 2 is recorded as V(a, b) <+ (- 2).
    EXPECT_EQ(second->value()->toSourceText(), "(- 2)");
    EXPECT_EQ(second->branch(), block.module->branch("_ub_a_b"));
    // Access kind 1 belongs to a contribution through V. The test of out-of-module nets below
    // finds 2 for one through I.
    EXPECT_EQ(second->accessKind(), 1);
}

// A net outside the module becomes the unknown of its reference: "_netoomr" and the reference's
// index, shared with a read of the same net; the subscript goes with the reference, and genvar
// copies of a loop register one reference per element.
TEST(ModuleCheck, OutOfModuleNetsBecomeTheirReferencesUnknowns)
{
    CheckedBlock block("analog begin V(a) <+ V(top.n1); I(top.n1) <+ 1; "
                       "V(top.bus[3], b) <+ 2; I(b, top.sub.n2) <+ 3; end");
    ASSERT_EQ(block.check(), "");
    auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
    ASSERT_NE(sequence, nullptr);
    // The argument is the position in the sequence, counted from 0. Position 0 is V(a), whose
    // right side reads top.n1.
    auto contribution = [&](size_t i) {
        return dynamic_cast<VLX::BranchContribStmnt*>(sequence->statements()[i]);
    };
    // There are four mentions but three nets: top.n1 is both read and contributed to and gets a
    // single reference. The numbers follow first use, so top.n1 is 0, top.bus[3] is 1 and
    // top.sub.n2 is 2.
    EXPECT_EQ(block.module->netOomrCount(), 3u);
    EXPECT_STREQ(contribution(1)->firstNet().name, "_netoomr0");
    EXPECT_EQ(contribution(1)->branch(), block.module->branch("_ub__netoomr0"));
    EXPECT_EQ(contribution(1)->accessKind(), 2);
    EXPECT_STREQ(contribution(2)->firstNet().name, "_netoomr1");
    // A branch name joins "_ub_" and its nets by underscores. The doubled underscore arises
    // because the name of the unknown starts with one itself.
    EXPECT_EQ(contribution(2)->branch(), block.module->branch("_ub__netoomr1_b"));
    EXPECT_STREQ(contribution(3)->secondNet().name, "_netoomr2");
    EXPECT_EQ(contribution(3)->branch(), block.module->branch("_ub_b__netoomr2"));

    VLX::NameList bus {"top", "bus"};
    // Looking up the same path with the subscript expression kept by the contribution finds the
    // existing reference. The 1 returned is the number in _netoomr1.
    EXPECT_EQ(block.module->findNetOomr(&bus, contribution(2)->firstNet().index, 1, 0), 1);
}

TEST(ModuleCheck, GenvarLoopCopiesKeepTheOutOfModulePath)
{
    // The source has one contribution, but the genvar loop is copied for g = 0 and g = 1. Each
    // copy keeps the path top.bus with its own subscript, which gives two references and two
    // branches.
    CheckedBlock block("analog for (g = 0; g < 2; g = g + 1) I(top.bus[g]) <+ 1;");
    ASSERT_EQ(block.check(), "");
    EXPECT_EQ(block.module->netOomrCount(), 2u);
    EXPECT_NE(block.module->branch("_ub__netoomr0"), nullptr);
    EXPECT_NE(block.module->branch("_ub__netoomr1"), nullptr);
}

// Guards: the contributions reached through a top-level `if` get (if, condition, 1 or 2).
TEST(ModuleCheck, TopLevelIfHandsGuards)
{
    // The then part is wrapped in a begin block and the else part is a bare contribution. The
    // guard therefore has to pass through a sequence in one arm and reach the statement directly
    // in the other.
    CheckedBlock block("analog if (x > 0) begin V(a) <+ 1; end else I(a) <+ 2;");
    ASSERT_EQ(block.check(), "");
    auto* conditional = dynamic_cast<VLX::CondStmnt*>(block.root);
    ASSERT_NE(conditional, nullptr);
    auto* thenBlock = dynamic_cast<VLX::SequenceBlock*>(conditional->thenPart());
    auto* potential = dynamic_cast<VLX::BranchContribStmnt*>(thenBlock->statements()[0]);
    auto* flow = dynamic_cast<VLX::BranchContribStmnt*>(conditional->elsePart());
    ASSERT_NE(potential, nullptr);
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(potential->guard(), nullptr);
    // The guard refers to the `if` statement and its condition by pointer and holds no copies, so
    // the comparisons here are of identity.
    EXPECT_EQ(potential->guard()->statement, conditional);
    EXPECT_EQ(potential->guard()->condition, conditional->condition());
    // Arm 1 is the then part and arm 2 the else part.
    EXPECT_EQ(potential->guard()->arm, 1);
    ASSERT_NE(flow->guard(), nullptr);
    EXPECT_EQ(flow->guard()->arm, 2);
}

TEST(ModuleCheck, NoGuardInsideLoopsOrNestedIfs)
{
    // The loop around it means that the `if` is no longer at the top level, so neither of its arms
    // hands out a guard, although the same `if` alone would do so.
    CheckedBlock loop("analog while (n < 1) if (x > 0) V(a) <+ 1; else I(a) <+ 2;");
    ASSERT_EQ(loop.check(), "");
    auto* whileLoop = dynamic_cast<VLX::WhileStmnt*>(loop.root);
    auto* conditional = dynamic_cast<VLX::CondStmnt*>(whileLoop->body());
    EXPECT_EQ(dynamic_cast<VLX::BranchContribStmnt*>(conditional->thenPart())->guard(), nullptr);
    EXPECT_EQ(dynamic_cast<VLX::BranchContribStmnt*>(conditional->elsePart())->guard(), nullptr);

    // The contribution sits under two conditions. It gets neither the inner nor the outer `if` as
    // its guard.
    CheckedBlock nested("analog if (x > 0) if (y > 0) V(a) <+ 1;");
    ASSERT_EQ(nested.check(), "");
    auto* outer = dynamic_cast<VLX::CondStmnt*>(nested.root);
    auto* inner = dynamic_cast<VLX::CondStmnt*>(outer->thenPart());
    EXPECT_EQ(dynamic_cast<VLX::BranchContribStmnt*>(inner->thenPart())->guard(), nullptr);
}

TEST(ModuleCheck, RepeatLoopsAreNumberedInCheckOrder)
{
    // The repeat counts 2, 3 and 1 have no bearing on the numbers. What matters is the nesting and
    // the order: the loop around `x = 1` is finished first and the separate loop after the pair
    // comes last.
    CheckedBlock block("analog begin repeat (2) repeat (3) x = 1; repeat (1) y = 1; end");
    ASSERT_EQ(block.check(), "");
    auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
    auto* outer = dynamic_cast<VLX::RepeatStmnt*>(sequence->statements()[0]);
    auto* inner = dynamic_cast<VLX::RepeatStmnt*>(outer->body());
    auto* last = dynamic_cast<VLX::RepeatStmnt*>(sequence->statements()[1]);
    // The body is checked before the loop takes its number.
    EXPECT_EQ(inner->counterNumber(), 0);
    // The outer loop takes 1 because its body has already used 0. The numbering then continues
    // across the whole block, so the next loop in the sequence gets 2.
    EXPECT_EQ(outer->counterNumber(), 1);
    EXPECT_EQ(last->counterNumber(), 2);
}

TEST(ModuleCheck, InitialStepBlocksAndEventIndices)
{
    CheckedBlock block("analog begin @(initial_step(\"tran\")) x = 1; @(initial_step(\"ac\", "
                       "\"dc\")) y = 1; @(cross(V(a), 1)) z = 1; end");
    ASSERT_EQ(block.check(), "");
    auto* sequence = dynamic_cast<VLX::SequenceBlock*>(block.root);
    // Only the block with "ac" and "dc" is recorded as an initial-step block. The one limited to
    // "tran" is left out, and so is the cross event.
    EXPECT_EQ(block.module->initialStepBlocks(),
        (std::vector<VLX::StatementRep*> {sequence->statements()[1]}));
    // All three events are registered with the module, including the "tran" one left out above.
    // Their indices count from 0 in source order, so the cross event has index 2.
    EXPECT_EQ(block.module->events().size(), 3u);
    auto* cross = dynamic_cast<VLX::EventBlockStmnt*>(sequence->statements()[2]);
    EXPECT_EQ(cross->events()[0]->index(), 2);
}

TEST(ModuleCheck, CrossEventsKeepABoundZeroBiasCopy)
{
    // One row: an event block and the text of the copy its event should keep.
    struct Case {
        const char* items;
        const char* zeroBias; // "" for an event without a copy
    };
    // In the copy each branch access is replaced by 0 and nothing is simplified: V(a, b) * x +
    // I(br) becomes ((0 * x) + 0). Variables stay as they are, so `x - 1`, which has no access,
    // keeps its text but still gets a copy. A timer has none.
    const Case cases[] = {
        {"analog @(cross(V(a) - 0.5, 1)) x = 1;", "(0 - 0.5)"},
        {"analog @(above(V(a, b) * x + I(br))) x = 1;", "((0 * x) + 0)"},
        {"analog @(cross(x - 1)) x = 1;", "(x - 1)"},
        {"analog @(timer(1e-3)) x = 1;", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.items);
        CheckedBlock block(row.items);
        ASSERT_EQ(block.check(), "");
        auto* events = dynamic_cast<VLX::EventBlockStmnt*>(block.root);
        ASSERT_NE(events, nullptr);
        // The cast succeeds for `above` as well as for `cross`, so both are handled as crossing
        // events. For a timer it gives null, which is what the empty entry in its row stands for.
        auto* cross = dynamic_cast<VLX::CrossEvent*>(events->events()[0]);
        if (std::string(row.zeroBias).empty()) {
            EXPECT_EQ(cross, nullptr);
            continue;
        }
        ASSERT_NE(cross, nullptr);
        const VLX::GenericExpr* copy = cross->zeroBiasExpression();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->toSourceText(), row.zeroBias);
        // The copy is a new tree, bound in the event block like the crossing expression.
        EXPECT_NE(copy, cross->slot(0));
        // The new tree must be bound to the event block, since names in it such as x are resolved
        // through its scope.
        EXPECT_EQ(copy->scope(), events);
        // With the accesses replaced by constants nothing in the copy depends on a branch value
        // any more, whatever the original expression did.
        EXPECT_FALSE(copy->isBiasDependent());
    }
}

TEST(ModuleCheck, GenvarLoopNestedOverTheSameGenvarIsRefused)
{
    // The inner loop uses the genvar that the outer loop is still running over. Two such loops one
    // after the other would not be nested and are not what this message is about.
    CheckedBlock block("analog for (g = 0; g < 2; g = g + 1) for (g = 0; g < 2; g = g + 1) x = 1;");
    EXPECT_TRUE(contains(
        block.check(), "Attempt to use genvar variable 'g' in multiple nested genvar loops."));
    // The stack is empty again after the error.
    EXPECT_TRUE(block.context()->session().genvarLoopStack().empty());
}

TEST(ModuleCheck, CompactModelOpAttributeMarksTheModule)
{
    // The attribute is written on the begin block, but the check records it on the module, where
    // it can be asked for without searching the statements.
    CheckedBlock block("analog (* vlx_compact_model_op *) begin x = 1; end");
    ASSERT_EQ(block.check(), "");
    EXPECT_TRUE(block.module->hasCompactModelOpBlock());
}

} // namespace

namespace {

// An analog function and a paramset that answer kinds from a table.
class KindFunction : public VLX::AnalogFunctionSpec {
public:
    // The table is taken by value and moved into the member, so each function has its own copy and
    // the shared localKinds stays unchanged.
    KindFunction(ParseContext* context, VLX::ModuleRep* module, std::map<std::string, int> kinds)
        : AnalogFunctionSpec(context, "f", module, SourceLocation()), kinds_(std::move(kinds))
    {
    }
    // A null name is looked up as an empty one, since a std::string must not be built from a null
    // pointer. Names missing from the table answer 0.
    int ownSymbolKind(const char* name) const override
    {
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> kinds_;
};

// The counterpart for paramsets. It overrides getSymbolKind, where the function class overrides
// ownSymbolKind, because the two owners are asked through different methods.
class KindParamset : public VLX::ParamsetRep {
public:
    KindParamset(ParseContext* context, std::map<std::string, int> kinds)
        : ParamsetRep(context, "ps", nullptr, SourceLocation()), kinds_(std::move(kinds))
    {
    }
    // The rules are those of KindFunction: null counts as the empty name, and 0 is the answer for
    // a name the table lacks.
    int getSymbolKind(const char* name) const override
    {
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> kinds_;
};

// Both owners answer from this one table, so a difference between their results comes from the
// checks and not from the declarations. A new name used in a row below needs an entry here, or it
// has kind 0.
const std::map<std::string, int> localKinds = {
    {"x", 10}, {"n", 11}, {"arr", 16}, {"g", 15}, {"sp", 22}, {"ap", 24}, {"in", 27}, {"p", 20}};

// The messages by their catalogue ids (none where the check passes), and the name they put in,
// when they have one.
struct LocalCase {
    // The statement without the word `analog`, which the test puts in front so that the text
    // parses as an analog block.
    const char* body;
    // The expected outcome in an analog function, and after it the one in a paramset. An empty
    // value means that the check passes.
    testsupport::RaisedId functionId;
    testsupport::RaisedId paramsetId;
    const char* name;
};

class LocalCheckTest : public ::testing::TestWithParam<LocalCase> { };

TEST_P(LocalCheckTest, FunctionAndParamsetMessages)
{
    // The statement is parsed anew for each of the two contexts, because a check leaves records in
    // the tree and the second run must not see those of the first.
    CheckedBlock function("analog " + std::string(GetParam().body));
    ASSERT_NE(function.root, nullptr) << function.parseError;
    // The owner stands in for a real function: the statement is checked against it directly,
    // without any function being declared in the source.
    KindFunction owner(function.context(), function.module.get(), localKinds);
    VLX::TopStmntContainer functionTop(function.context(), SourceLocation(), 1, &owner);
    std::string error =
        function.run([&] { function.root->checkInAnalogFunction(&owner, &functionTop, nullptr); });
    // The id is compared first, which keeps the test independent of the wording of the message.
    // The next line makes sure that id and text agree: the text is empty exactly when no id is
    // expected.
    EXPECT_EQ(function.errorId, GetParam().functionId) << GetParam().body << "\n" << error;
    EXPECT_EQ(error.empty(), !GetParam().functionId) << GetParam().body << "\n" << error;
    if (GetParam().functionId) {
        EXPECT_TRUE(contains(error, GetParam().name)) << GetParam().body << "\n" << error;
    }

    CheckedBlock paramset("analog " + std::string(GetParam().body));
    KindParamset set(paramset.context(), localKinds);
    // The container gets the paramset as its owner, so the root statement is checked as if it
    // stood directly in the paramset's body.
    VLX::TopStmntContainer paramsetTop(paramset.context(), SourceLocation(), 0, &set);
    error = paramset.run([&] { paramset.root->checkInParamset(&set, &paramsetTop, nullptr); });
    EXPECT_EQ(paramset.errorId, GetParam().paramsetId) << GetParam().body << "\n" << error;
    EXPECT_EQ(error.empty(), !GetParam().paramsetId) << GetParam().body << "\n" << error;
    if (GetParam().paramsetId) {
        EXPECT_TRUE(contains(error, GetParam().name)) << GetParam().body << "\n" << error;
    }
}

using Id = MessageId;
// Gives the empty id a readable name in the table, where a row with `passes` in both places is
// accepted in both contexts.
const testsupport::RaisedId passes = std::nullopt;

// Paramsets are stricter. Assignments to `in` and `p`, a repeat loop and $strobe pass in a
// function and are refused in a paramset. Where both refuse, the ids may still differ: `arr[1.5] =
// 1` raises IndexIntegerValued in the one and ArrayIndexIntegerValued in the other.
INSTANTIATE_TEST_SUITE_P(Locals, LocalCheckTest,
    ::testing::Values(LocalCase {"x = 1;", passes, passes, ""},
        LocalCase {
            "arr = 0;", Id::MissingArrayIndexAssignment, Id::MissingArrayIndexAssignment, "'arr'"},
        LocalCase {"arr[1.5] = 1;", Id::IndexIntegerValued, Id::ArrayIndexIntegerValued, "(arr)"},
        LocalCase {"in = 1;", passes, Id::AttemptAssignValueInputParameter, "'in'"},
        LocalCase {"p = 1;", passes, Id::LeftSideAssignmentNot, "(p)"},
        LocalCase {"V(a) <+ 1;", Id::ContributionsNotAllowedWithin,
            Id::ContributionsNotAllowedWithinParamsets, ""},
        LocalCase {"case (n) default: ; default: ; endcase",
            Id::MultipleDefaultStatementsNotAllowed, Id::MultipleDefaultStatementsNotAllowed, ""},
        LocalCase {"repeat (2) x = 1;", passes, Id::RepeatStatementNotYet, ""},
        LocalCase {"begin real q; x = 1; end", Id::AttemptDeclareLocalVariables,
            Id::AttemptDeclareLocalVariables, ""},
        LocalCase {"begin : blk x = 1; end", Id::NamedBlocksInsideAnalog,
            Id::NamedBlocksInsideParamsets, ""},
        LocalCase {"@(initial_step) x = 1;", Id::EventsNotAllowedInside,
            Id::EventsNotAllowedInsideParamsets, ""},
        LocalCase {"for (arr = 0; n < 2; n = n + 1) x = 1;", Id::IllegalInitialVariableIntegerReal,
            Id::IllegalInitialVariableIntegerReal, "'arr'"},
        LocalCase {"for (n = 0; n < 2; n = n + 1) x = 1;", passes, passes, ""},
        LocalCase {"$strobe(\"x\");", passes, Id::SystemTaskStatementsNot, ""}));

TEST(LocalCheck, FunctionWarnsOnParameterTargets)
{
    // sp has kind 22 and ap kind 24 in localKinds. Assigning to them in a function is no error, so
    // the check goes on after the first statement and both warnings appear in one run.
    CheckedBlock block("analog begin sp = \"a\"; ap[0] = 1; end");
    KindFunction owner(block.context(), block.module.get(), localKinds);
    VLX::TopStmntContainer top(block.context(), SourceLocation(), 1, &owner);
    EXPECT_EQ(block.run([&] { block.root->checkInAnalogFunction(&owner, &top, nullptr); }), "");
    EXPECT_TRUE(
        contains(block.messages(), "Attempt to assign value to input string parameter 'sp'."))
        << block.messages();
    EXPECT_TRUE(contains(block.messages(), "Attempt to assign value to array parameter 'ap'."))
        << block.messages();
}

TEST(LocalCheck, ParamsetAssignmentOutsideParamsets)
{
    // The block is parsed only for the context, module and container it provides. Its own
    // assignment is never checked.
    CheckedBlock block("analog x = 1;");
    // The grammar builds `.name = value;` only inside paramsets; the refusals come from the
    // statement itself.
    VLX::ParamsetAssignStmnt statement(block.context(), "p",
        new VLX::IntegerConst(block.context(), 1, SourceLocation(), nullptr), SourceLocation());
    // The returned text is not needed, as the refusal is identified by errorId. It has to be read
    // before the next run, which sets it again.
    block.run([&] { statement.checkInModule(block.module.get(), block.top.get(), nullptr); });
    EXPECT_EQ(block.errorId, MessageId::ParamsetAssignmentStatementsNotAllowed);
    KindFunction owner(block.context(), block.module.get(), localKinds);
    block.run([&] { statement.checkInAnalogFunction(&owner, block.top.get(), nullptr); });
    // This id differs from the one above only by the missing "Allowed" at its end; they are two
    // separate messages, for modules and for analog functions.
    EXPECT_EQ(block.errorId, MessageId::ParamsetAssignmentStatementsNot);
    KindParamset set(block.context(), localKinds);
    // The same name p, of kind 20, is refused in a paramset as the target of a plain `p = 1`, as
    // the table above shows. Written as `.p = 1` it passes.
    EXPECT_EQ(block.run([&] { statement.checkInParamset(&set, block.top.get(), nullptr); }), "");
    // The statement was built with the bare name "p"; the dot is added by dottedName().
    EXPECT_EQ(statement.dottedName(), ".p");
}

} // namespace

} // namespace statement_checks_test
