// Dependency levels of expressions and the variable dependency state.
#include <algorithm>

#include <gtest/gtest.h>

#include "CodegenTestSupport.h"
#include "deriv/VarDepState.h"

namespace dependency_test {

using namespace codegentest;

namespace {

// Checks how far an expression depends on the circuit's unknowns and how those facts travel
// through variables. Each expression answers a map from unknown to level; assigning that map to a
// variable in a VarDepState makes later reads of the variable answer it again. States are copied
// where paths split and merged where they meet, and the names of the derivative variables are
// registered with the owner of the state along the way. The larger tests repeat this with many
// variables, where copies must stay independent and comparisons must go by content.
std::map<std::string, int> testKinds()
{
    return {{"a", 8}, {"b", 8}, {"x", 10}, {"y", 10}, {"n", 11}, {"p", 20}, {"ra", 16}};
}

// Writes a map as one string in the map's own order, with a space after each entry, so that a
// mismatch prints readably. {"_dep_0": 1, "_dep_1": 0} gives "_dep_0:1 _dep_1:0 " and an empty map
// gives "".
std::string levels(const DependencyLevelMap& map)
{
    std::string text;
    for (const auto& entry : map) text += entry.first + ":" + std::to_string(entry.second) + " ";
    return text;
}

} // namespace

// In these rows a potential stays at level 0 through sums, negation and scaling by a constant or
// parameter. It goes to 1 when it is multiplied by a potential or stands in a divisor. Where both
// sides of a sum hold the same unknown the larger level wins: V(a) + V(a)*V(b) has V(a) at 0 and
// at 1, so the result is 1.
TEST(DependencyLevelsTest, LevelsOfEachForm)
{
    struct Row {
        const char* label;
        std::function<GenericExpr*(Nodes&)> build;
        std::string levels;
    };
    // _dep_0 is V(a), _dep_1 is V(b): each row registers V(a) first.
    const std::vector<Row> rows = {
        {"potential times a constant", [](Nodes& n) { return n.mul(n.V("a"), n.real("2.0")); },
            "_dep_0:0 "},
        {"potential times a parameter", [](Nodes& n) { return n.mul(n.V("a"), n.id("p")); },
            "_dep_0:0 "},
        {"potential over a parameter", [](Nodes& n) { return n.div(n.V("a"), n.id("p")); },
            "_dep_0:0 "},
        {"product of two potentials", [](Nodes& n) { return n.mul(n.V("a"), n.V("b")); },
            "_dep_0:1 _dep_1:1 "},
        {"square", [](Nodes& n) { return n.mul(n.V("a"), n.V("a")); }, "_dep_0:1 "},
        {"parameter over a potential", [](Nodes& n) { return n.div(n.id("p"), n.V("a")); },
            "_dep_0:1 "},
        {"sum keeps the larger level",
            [](Nodes& n) { return n.add(n.V("a"), n.mul(n.V("a"), n.V("b"))); },
            "_dep_0:1 _dep_1:1 "},
        {"sum keeps the larger level of its left side",
            [](Nodes& n) { return n.add(n.mul(n.V("a"), n.V("b")), n.V("b")); },
            "_dep_0:1 _dep_1:1 "},
        {"sum with nothing on its left", [](Nodes& n) { return n.add(n.id("p"), n.V("a")); },
            "_dep_0:0 "},
        {"product of a sum and one of its potentials",
            [](Nodes& n) { return n.mul(n.add(n.V("a"), n.V("b")), n.V("b")); },
            "_dep_0:1 _dep_1:1 "},
        {"potential over a sum that holds it",
            [](Nodes& n) { return n.div(n.V("a"), n.add(n.V("a"), n.V("b"))); },
            "_dep_0:1 _dep_1:1 "},
        {"difference", [](Nodes& n) { return n.sub(n.V("a"), n.V("b")); }, "_dep_0:0 _dep_1:0 "},
        {"negation", [](Nodes& n) { return n.neg(n.V("a")); }, "_dep_0:0 "},
        {"remainder", [](Nodes& n) { return n.rem(n.V("a"), n.real("2.0")); }, "_dep_0:0 "},
        {"constants", [](Nodes& n) { return n.add(n.real("1.0"), n.id("p")); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A new session and module for each row start the numbering of unknowns again at _dep_0.
        ExprSession session;
        CodegenModule module(testKinds(), session.context());
        Nodes n(session, module);
        // Numbers are given on first request, so this call fixes V(a) as _dep_0 no matter which
        // operand the expression visits first.
        module.dependencyVarName("a");
        std::unique_ptr<GenericExpr> node(n.bind(row.build(n)));
        EXPECT_EQ(levels(node->dependencyLevels()), row.levels);
    }
}

TEST(DependencyLevelsTest, ConditionalAndLogicalForms)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    Nodes n(session, module);
    std::unique_ptr<GenericExpr> choice(
        n.bind(new QuestionColon(nullptr, n.V("a"), n.V("b"), n.I("a", "b"), at(1), &module)));
    // Three different accesses go in and two unknowns come out, both at level 0: choosing between
    // the arms doesn't multiply one by the other.
    EXPECT_EQ(levels(choice->dependencyLevels()), "_dep_0:0 _dep_1:0 ");
    std::unique_ptr<GenericExpr> compare(
        n.bind(new BooleanOperation(nullptr, n.V("a"), "<", n.real("1.0"), at(1), &module)));
    // The operand V(a) is an unknown, but the comparison's result carries no dependency on it.
    EXPECT_EQ(levels(compare->dependencyLevels()), "");
}

TEST(DependencyLevelsTest, UnknownNamesNumberedOrReadable)
{
    {
        ExprSession session;
        CodegenModule module(testKinds(), session.context());
        EXPECT_EQ(module.dependencyVarName("a", "b"), "_dep_0");
        EXPECT_EQ(module.dependencyVarName("br"), "_dep_1");
        // Asking for a known pair again gives its old number instead of a new one. Leaving out the
        // second node and passing null name the same unknown, as the two requests for "br" show.
        EXPECT_EQ(module.dependencyVarName("a", "b"), "_dep_0");
        EXPECT_EQ(module.dependencyVarName("br", nullptr), "_dep_1");
        std::pair<std::string, std::string> pair;
        ASSERT_TRUE(module.dependencyPair("_dep_1", pair));
        // The pair of a numbered name can be looked up again, and a missing second node comes back
        // as "0".
        EXPECT_EQ(pair, (std::pair<std::string, std::string>("br", "0")));
    }
    // The option is given when the session is made, so the readable names need a session and a
    // module of their own. Here too the missing second node is written as 0.
    ExprSession session({"-Xmang-read"});
    CodegenModule module(testKinds(), session.context());
    EXPECT_EQ(module.dependencyVarName("a", "b"), "_dep_a_neg_b");
    EXPECT_EQ(module.dependencyVarName("br"), "_dep_br_neg_0");
}

TEST(DependencyLevelsTest, MergeKeepsTheLargerLevelOfEveryUnknown)
{
    // A few unknowns merged into many are looked up; maps of like sizes are walked side by
    // side. Both must give the same union.
    auto many = [](int count, int level) {
        DependencyLevelMap map;
        // Numbering from 10 keeps the names at two digits, so their text order is their numeric
        // order. many(40, 0) runs from _dep_10 to _dep_49, which puts _dep_0 before it, _dep_25
        // inside it and _dep_99 after it.
        for (int index = 0; index < count; ++index)
            map.emplace("_dep_" + std::to_string(10 + index), level);
        return map;
    };
    struct Row {
        const char* label;
        DependencyLevelMap into;
        DependencyLevelMap from;
    };
    const Row rows[] = {
        {"both empty", {}, {}},
        {"into empty", {}, {{"_dep_1", 1}}},
        {"from empty", {{"_dep_1", 1}}, {}},
        {"interleaved", {{"_dep_1", 0}, {"_dep_3", 1}},
            {{"_dep_0", 1}, {"_dep_2", 0}, {"_dep_4", 1}}},
        {"shared keys", {{"_dep_1", 0}, {"_dep_2", 1}}, {{"_dep_1", 1}, {"_dep_2", 0}}},
        {"all after", {{"_dep_1", 0}}, {{"_dep_5", 1}, {"_dep_6", 0}}},
        {"few into many", many(40, 0), {{"_dep_0", 1}, {"_dep_25", 1}, {"_dep_99", 0}}},
        {"many into few", {{"_dep_0", 1}, {"_dep_25", 1}, {"_dep_99", 0}}, many(40, 0)},
        {"many into many", many(40, 0), many(30, 1)},
    };
    for (const Row& row : rows) {
        // The expected union is built one key at a time, without the function under test. In the
        // row with shared keys, 0 against 1 and 1 against 0 both give 1, and a key found on one
        // side keeps its level.
        DependencyLevelMap expected = row.into;
        for (const auto& [key, level] : row.from)
            expected[key] = std::max(expected.count(key) ? expected[key] : level, level);
        // The merge changes its first argument, so it works on a copy and leaves the row as it
        // was.
        DependencyLevelMap merged = row.into;
        mergeDependencyLevels(merged, row.from);
        EXPECT_EQ(levels(merged), levels(expected)) << row.label;
    }
}

class VarDepStateTest : public ::testing::Test {
protected:
    // Members are initialized in the order of their declaration: the module needs the session's
    // context, and the builder needs both. Moving one of them up would hand it an object that
    // isn't constructed yet.
    ExprSession session;
    CodegenModule module {testKinds(), session.context()};
    Nodes n {session, module};
    VarDepState::Anchor anchor {session.context(), nullptr};

    const Symbol* symbol(const char* key) { return module.findSymbol(key); }
    // Asks through an expression, as a statement would: the state becomes the statement's input
    // and a new identifier node is bound and queried. The map is returned by value, so it outlives
    // the node, which is deleted on return. dependenciesOf, used elsewhere, asks the state
    // directly.
    DependencyLevelMap read(const char* name, VarDepState* state)
    {
        n.statement.setInputState(state);
        std::unique_ptr<GenericExpr> identifier(n.bind(n.id(name)));
        return identifier->dependencyLevels();
    }
};

TEST_F(VarDepStateTest, StrongUpdateReplacesAndErases)
{
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->assign(anchor, symbol("x"), {{"_dep_0", 0}});
    EXPECT_EQ(levels(read("x", state)), "_dep_0:0 ");
    // The name is made of the variable, "_d" and the unknown: "x" + "_d" + "_dep_0".
    EXPECT_EQ(module.scopeNameSets()->declaredNames().count("x_d_dep_0"), 1u);
    // An assignment of an expression without unknowns is still an assignment: it drops what x
    // carried before instead of leaving it.
    state->assign(anchor, symbol("x"), {});
    EXPECT_TRUE(state->hasNoDependencies(symbol("x")));
    EXPECT_EQ(levels(read("x", state)), "");
}

TEST_F(VarDepStateTest, SameDependenciesAgainRegisterOnlyUnderANewOwner)
{
    // Given the dependencies it carries again, a variable keeps its facts; a state of another
    // owner that took them over still registers the derivative names with that owner.
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->assign(anchor, symbol("x"), {{"_dep_0", 0}});
    // The second argument is the state whose facts the new one takes over, so x already depends on
    // _dep_0 here and the assignment changes nothing.
    VarDepState* again = module.newVarDepState(nullptr, state);
    again->assign(anchor, symbol("x"), {{"_dep_0", 0}});
    EXPECT_TRUE(again->sameFacts(*state));
    TempNameRegistry other;
    // This state takes over the facts but reports to a registry that is still empty. If the
    // unchanged assignment were skipped altogether, x_d_dep_0 would be missing from that registry.
    VarDepState elsewhere(session.session(), &other, state);
    elsewhere.assign(anchor, symbol("x"), {{"_dep_0", 0}});
    EXPECT_EQ(other.declaredNames().count("x_d_dep_0"), 1u);
    EXPECT_TRUE(elsewhere.sameFacts(*state));
    // The same unknown at another level counts as a change, so the shortcut for equal dependencies
    // must compare levels as well as names.
    elsewhere.assign(anchor, symbol("x"), {{"_dep_0", 1}});
    EXPECT_EQ(levels(read("x", &elsewhere)), "_dep_0:1 ");
}

TEST_F(VarDepStateTest, UpdatesRegisterEveryNameTheirOwnerLacks)
{
    // An owner that registered some of a variable's names is asked only for the others; a
    // state of another owner registers all the names its updates give.
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->assign(anchor, symbol("x"), {{"_dep_0", 0}});
    state->addAssignment(anchor, symbol("x"), {{"_dep_1", 0}});
    // Of the three names given here, two were registered by the earlier updates and _dep_2 is new;
    // afterwards the owner has to know all three.
    state->assign(anchor, symbol("x"), {{"_dep_0", 0}, {"_dep_1", 0}, {"_dep_2", 1}});
    for (const char* name : {"x_d_dep_0", "x_d_dep_1", "x_d_dep_2"})
        EXPECT_EQ(module.scopeNameSets()->declaredNames().count(name), 1u) << name;
    TempNameRegistry other;
    VarDepState elsewhere(session.session(), &other, state);
    // x comes here with _dep_0, _dep_1 and _dep_2 from the other state. The update names just
    // _dep_3, and the next one names _dep_0 and _dep_3.
    elsewhere.addAssignment(anchor, symbol("x"), {{"_dep_3", 0}});
    elsewhere.assign(anchor, symbol("x"), {{"_dep_0", 0}, {"_dep_3", 0}});
    for (const char* name : {"x_d_dep_0", "x_d_dep_3"})
        EXPECT_EQ(other.declaredNames().count(name), 1u) << name;
    // _dep_1 was taken over but no update through this state gave it, so its name doesn't reach
    // the new owner.
    EXPECT_EQ(other.declaredNames().count("x_d_dep_1"), 0u);
}

TEST_F(VarDepStateTest, IntegerTargetWarnsAndStoresNothing)
{
    // The messages are collected outside the fixture, so they are emptied first; otherwise a
    // warning from an earlier test could satisfy the search.
    exprtest::collectedMessages().clear();
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->assign(anchor, symbol("n"), {{"_dep_0", 0}});
    EXPECT_NE(exprtest::collectedMessages().find(
                  "Variable 'n' isn't real-valued; derivatives will be ignored."),
        std::string::npos);
    EXPECT_TRUE(state->hasNoDependencies(symbol("n")));
}

TEST_F(VarDepStateTest, ArrayElementsAddUp)
{
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->addAssignment(anchor, symbol("ra"), {{"_dep_0", 0}});
    // A write to one element leaves the other elements as they were, so the array keeps _dep_0 and
    // gains _dep_1. With assign the second update would have erased the first.
    state->addAssignment(anchor, symbol("ra"), {{"_dep_1", 1}});
    EXPECT_EQ(levels(state->dependenciesOf(symbol("ra"))), "_dep_0:0 _dep_1:1 ");
    // Derivatives of an array are recorded as pairs of the derivative's name and the array's name,
    // so that the one can be traced back to the other.
    const auto& pairs = module.scopeNameSets()->derivativeArrays();
    EXPECT_EQ(pairs.count({"ra_d_dep_0", "ra"}), 1u);
    EXPECT_EQ(pairs.count({"ra_d_dep_1", "ra"}), 1u);
}

TEST_F(VarDepStateTest, JoinTakesEveryPath)
{
    VarDepState* input = module.newVarDepState(nullptr, nullptr);
    input->assign(anchor, symbol("y"), {{"_dep_2", 0}});
    // Both branches start from copies of the same input, so y reaches the join on both paths
    // although neither branch assigns it.
    VarDepState* thenState = module.cloneVarDepState(input);
    thenState->assign(anchor, symbol("x"), {{"_dep_0", 0}});
    thenState->setAcStimNames(symbol("x"), {"acStim0"});
    VarDepState* elseState = module.cloneVarDepState(input);
    elseState->assign(anchor, symbol("x"), {{"_dep_0", 1}, {"_dep_1", 0}});
    elseState->setAcStimNames(symbol("x"), {"acStim1"});
    VarDepState* joined = VarDepState::merge(thenState, elseState, &module);
    ASSERT_NE(joined, nullptr);
    // _dep_0 comes with level 0 from one branch and 1 from the other, and the larger is kept.
    // _dep_1 exists on the else path alone and still survives, because either path may have been
    // taken.
    EXPECT_EQ(levels(joined->dependenciesOf(symbol("x"))), "_dep_0:1 _dep_1:0 ");
    EXPECT_EQ(levels(joined->dependenciesOf(symbol("y"))), "_dep_2:0 ");
    // The stimuli of both branches reach the join.
    EXPECT_EQ(
        joined->acStimNamesOf(symbol("x")), (VarDepState::StimulusNames {"acStim0", "acStim1"}));
    // An unknown's name begins with an underscore and a stimulus name doesn't, so the separator
    // has to differ: "x_d" + "_dep_0", but "x_d_" + "acStim1". A doubled underscore would declare
    // a different variable.
    EXPECT_EQ(module.scopeNameSets()->declaredNames().count("x_d__acStim1"), 0u);
    EXPECT_EQ(module.scopeNameSets()->declaredNames().count("x_d_acStim1"), 1u);
}

TEST_F(VarDepStateTest, SquaredVariableReadsNonlinear)
{
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->assign(anchor, symbol("x"), {{"_dep_0", 0}});
    n.statement.setInputState(state);
    std::unique_ptr<GenericExpr> square(n.bind(n.mul(n.id("x"), n.id("x"))));
    // x is at level 0 and x*x raises that to 1. y takes over the raised level, so a later read of
    // y is nonlinear although y is read just once.
    state->assign(anchor, symbol("y"), square->dependencyLevels());
    EXPECT_EQ(levels(read("y", state)), "_dep_0:1 ");
}

TEST_F(VarDepStateTest, RealVariableCarriesItsDerivativeNames)
{
    VarDepState* state = module.newVarDepState(nullptr, nullptr);
    state->assign(anchor, symbol("x"), {{"_dep_1", 0}, {"_dep_0", 1}});
    n.statement.setInputState(state);
    std::unique_ptr<GenericExpr> x(n.bind(n.id("x")));
    std::string pre;
    std::unique_ptr<CodeValue> value(x->generateCode(pre, 0));
    EXPECT_EQ(value->text(), "pInst->S_x");
    ASSERT_TRUE(value->hasDerivatives());
    // The derivative of a variable isn't computed again but read from the variable that was named
    // when x was assigned. The level, 1 here and 0 for _dep_1, doesn't change the name.
    EXPECT_EQ(value->derivative("_dep_0"), "(x_d_dep_0)");
    EXPECT_EQ(value->derivative("_dep_1"), "(x_d_dep_1)");
    // A variable assigned in the digital domain is read without derivatives.
    module.findSymbol("x")->setAssignState(2);
    // The node is the one that gave derivatives a moment ago, so the domain is looked up when code
    // is generated and not fixed when the node is bound.
    std::unique_ptr<CodeValue> digital(x->generateCode(pre, 0));
    EXPECT_FALSE(digital->hasDerivatives());
}

// A run numbers the slots of its variables' facts from its own start: a second run in the
// process gives its variables the slots the first gave, so that its states are no larger.
TEST(VarDepStateRunTest, EachRunNumbersTheSlotsFromItsOwnStart)
{
    std::vector<std::vector<int>> slots;
    for (int run = 0; run < 2; ++run) {
        ExprSession session;
        CodegenModule module {testKinds(), session.context()};
        VarDepState* state = module.newVarDepState(nullptr, nullptr);
        VarDepState::Anchor anchor {session.context(), nullptr};
        // The order differs from the alphabetical order of the kinds on purpose: slots 0, 1 and 2
        // follow the order in which the variables first get facts.
        for (const char* name : {"y", "x", "ra"})
            state->assign(anchor, module.findSymbol(name), {{"_dep_0", 0}});
        slots.push_back({module.findSymbol("y")->flowSlot(), module.findSymbol("x")->flowSlot(),
            module.findSymbol("ra")->flowSlot()});
    }
    EXPECT_EQ(slots[0], (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(slots[1], slots[0]);
}

// Many variables, so that the states keep their facts in more than one shared part: a copy
// that changes one variable leaves the state it came from alone, a join sees every variable
// of both paths, and states compare by what they hold, not by how they were built.
TEST(VarDepStateManyTest, CopiesJoinsAndComparesAcrossManyVariables)
{
    ExprSession session;
    std::map<std::string, int> kinds;
    const int count = 100;
    auto key = [](int i) { return "v" + std::to_string(i); };
    for (int i = 0; i < count; ++i) kinds[key(i)] = 10;
    CodegenModule module(kinds, session.context());
    VarDepState::Anchor anchor {session.context(), nullptr};
    auto symbol = [&](int i) { return module.findSymbol(key(i)); };

    VarDepState* input = module.newVarDepState(nullptr, nullptr);
    // Gives _dep_0 to every third variable: 0, 3, 6 and so on up to 99.
    for (int i = 0; i < count; i += 3) input->assign(anchor, symbol(i), {{"_dep_0", 0}});
    VarDepState* thenState = module.cloneVarDepState(input);
    // Takes 1, 8, 15 and so on up to 99. Variable 15 also had _dep_0 from the input; the
    // assignment replaces it on this path, while the else path keeps it, so the join has both.
    for (int i = 1; i < count; i += 7) thenState->assign(anchor, symbol(i), {{"_dep_1", 0}});
    // Variable 99 was reached by both loops and is now cleared on this path. The join gets _dep_0
    // back from the else path, which never touched it.
    thenState->assign(anchor, symbol(99), {});
    VarDepState* elseState = module.cloneVarDepState(input);
    elseState->assign(anchor, symbol(95), {{"_dep_2", 1}});
    // An empty set of noise sources gives variable 40 no dependency, so the join still expects
    // nothing for it.
    elseState->setNoiseSources(symbol(40), {});

    // The copies changed, the state they came from did not.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(levels(input->dependenciesOf(symbol(i))), i % 3 == 0 ? "_dep_0:0 " : "")
            << key(i);
    EXPECT_TRUE(thenState->hasNoDependencies(symbol(99)));

    VarDepState* joined = VarDepState::merge(thenState, elseState, &module);
    ASSERT_NE(joined, nullptr);
    for (int i = 0; i < count; ++i) {
        std::string expected = i % 3 == 0 ? "_dep_0:0 " : "";
        if (i % 7 == 1) expected += "_dep_1:0 ";
        // 95 is in neither series, so its single fact comes from the else branch.
        if (i == 95) expected = "_dep_2:1 ";
        if (i == 99) expected = "_dep_0:0 ";
        EXPECT_EQ(levels(joined->dependenciesOf(symbol(i))), expected) << key(i);
    }

    // Equal facts compare equal however the states were reached; one differing variable,
    // anywhere, makes them differ.
    EXPECT_TRUE(joined->sameFacts(*VarDepState::merge(joined, thenState, &module)));
    EXPECT_FALSE(joined->sameFacts(*thenState));
    VarDepState* cleared = module.cloneVarDepState(input);
    for (int i = 0; i < count; i += 3) cleared->assign(anchor, symbol(i), {});
    // A state whose facts were all removed must equal one that never had any. The comparison is
    // made in both directions because either side may be the one with leftover storage.
    EXPECT_TRUE(cleared->sameFacts(*module.newVarDepState(nullptr, nullptr)));
    EXPECT_TRUE(module.newVarDepState(nullptr, nullptr)->sameFacts(*cleared));
    VarDepState* far = module.cloneVarDepState(input);
    // 98 isn't a multiple of 3 and is empty in the input, so the two states differ in exactly this
    // variable, near the end of the range.
    far->assign(anchor, symbol(98), {{"_dep_0", 0}});
    EXPECT_FALSE(far->sameFacts(*input));
    EXPECT_FALSE(input->sameFacts(*far));
}

// States of very different sizes: one that only ever held the first few variables joins and
// compares with one that holds over a thousand, whichever comes first, and a variable set and
// cleared again far out leaves a state equal to one that never held it.
TEST(VarDepStateManyTest, JoinsAndComparesStatesOfDifferentSizes)
{
    ExprSession session;
    std::map<std::string, int> kinds;
    const int count = 1100;
    auto key = [](int i) { return "v" + std::to_string(i); };
    for (int i = 0; i < count; ++i) kinds[key(i)] = 10;
    CodegenModule module(kinds, session.context());
    VarDepState::Anchor anchor {session.context(), nullptr};
    auto symbol = [&](int i) { return module.findSymbol(key(i)); };

    VarDepState* small = module.newVarDepState(nullptr, nullptr);
    // The small state has facts for variables 0 to 9 alone, while the large one covers all 1100
    // with another unknown at another level.
    for (int i = 0; i < 10; ++i) small->assign(anchor, symbol(i), {{"_dep_0", 0}});
    VarDepState* large = module.newVarDepState(nullptr, nullptr);
    for (int i = 0; i < count; ++i) large->assign(anchor, symbol(i), {{"_dep_1", 1}});

    // Both argument orders are tried, so the longer state is once the first and once the second.
    // Variables below 10 get facts from both sides; the others get theirs from the large state and
    // must not be cut off where the small one ends.
    for (const auto& [first, second] : {std::pair(small, large), std::pair(large, small)}) {
        VarDepState* joined = VarDepState::merge(first, second, &module);
        ASSERT_NE(joined, nullptr);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(levels(joined->dependenciesOf(symbol(i))),
                i < 10 ? "_dep_0:0 _dep_1:1 " : "_dep_1:1 ")
                << key(i);
        EXPECT_FALSE(joined->sameFacts(*small));
        EXPECT_FALSE(small->sameFacts(*joined));
    }
    // Merging is symmetric in its result: the two orders must give states that compare equal, not
    // merely similar levels.
    EXPECT_TRUE(VarDepState::merge(small, large, &module)
                    ->sameFacts(*VarDepState::merge(large, small, &module)));

    VarDepState* grown = module.cloneVarDepState(small);
    // Sets variable 1099, far beyond the ten that the small state holds. The copy has to grow for
    // it without the original seeing the new fact.
    grown->assign(anchor, symbol(count - 1), {{"_dep_2", 0}});
    EXPECT_TRUE(small->hasNoDependencies(symbol(count - 1)));
    EXPECT_FALSE(grown->sameFacts(*small));
    EXPECT_FALSE(small->sameFacts(*grown));
    // Clearing the far variable leaves the copy with the same facts as the small state. Room made
    // for it along the way must not count as a difference, whichever state asks.
    grown->assign(anchor, symbol(count - 1), {});
    EXPECT_TRUE(grown->sameFacts(*small));
    EXPECT_TRUE(small->sameFacts(*grown));
}

} // namespace dependency_test
