// The end-of-module analyses: forced switch branches of vectors indexed at run time, recorded
// static shorts and node merging, the variable table, given-flag bits and index checks.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include "ast/expr/ConstSymbol.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/CondStmnt.h"
#include "module/Branch.h"
#include "module/SymbolKind.h"

namespace module_analyses_test {

using namespace VLX;
using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// Shared set-up for the analyses. The module receives plain pointers to expressions and ranges, so
// the fixture keeps them alive until the test ends.
class Analyses : public ::testing::Test {
protected:
    GenericExpr* number(int value)
    {
        owned_.emplace_back(new IntegerConst(&m.context(), value, SourceLocation(), nullptr));
        return owned_.back().get();
    }
    // An index known only at run time.
    GenericExpr* expression()
    {
        owned_.emplace_back(new ConstSymbol(nullptr, "k", SourceLocation(), nullptr));
        return owned_.back().get();
    }
    // The pair holds plain pointers to its bounds. Both bounds come from number(), so owned_ keeps
    // them and ranges_ keeps just the pair.
    RangePair* range(int left, int right)
    {
        ranges_.push_back(std::make_unique<RangePair>());
        ranges_.back()->left = number(left);
        ranges_.back()->right = number(right);
        return ranges_.back().get();
    }
    // Gets the potential branch between two nodes, with an index possible on the first node alone.
    // The swapped result is dropped because these tests look at the branch and not at its
    // direction.
    Branch* unnamed(const char* first, GenericExpr* index, const char* second)
    {
        bool swapped = false;
        return m->getUnnamedBranch("V", first, index, second, nullptr, swapped, SourceLocation());
    }

    // Members are destroyed in reverse order, so the ranges and expressions go before the module
    // whose context the expressions were built with. Keep m declared first.
    ModuleUnderTest m;
    std::vector<std::unique_ptr<GenericExpr>> owned_;
    std::vector<std::unique_ptr<RangePair>> ranges_;
};

// Vector v has both a run-time index and a loaded element, so both of its branches are forced.
// Vector w has a loaded element but no run-time index, and its branch keeps its type.
TEST_F(Analyses, RunTimeIndexWithALoadedElementForcesSwitchBranches)
{
    m->declareVectorNode("v", "el", range(0, 3));
    m->declareVectorNode("w", "el", range(0, 3));
    m->declareNode("c", "el", nullptr, nullptr);
    Branch* indexed = unnamed("v", expression(), "c");
    Branch* loaded = unnamed("v", number(2), "c");
    loaded->noteFlowProbe(nullptr); // a voltage branch
    Branch* other = unnamed("w", number(1), "c");
    other->noteFlowProbe(nullptr);
    // The starting type is asserted so that the switch branch seen afterwards can only come from
    // markVectorElementBranches.
    ASSERT_EQ(indexed->branchType(), ImplicitCurrentBranch);
    m->markVectorElementBranches();
    EXPECT_EQ(indexed->branchType(), SwitchBranch);
    EXPECT_EQ(loaded->branchType(), SwitchBranch);
    EXPECT_EQ(other->branchType(), VoltageBranch);
}

// The same run-time index as in the test above, but element 2 has no flow probe here and does not
// count as loaded, so both branches keep their type.
TEST_F(Analyses, WithoutALoadedElementNothingIsForced)
{
    m->declareVectorNode("v", "el", range(0, 3));
    m->declareNode("c", "el", nullptr, nullptr);
    Branch* indexed = unnamed("v", expression(), "c");
    Branch* plain = unnamed("v", number(2), "c");
    m->markVectorElementBranches();
    EXPECT_EQ(indexed->branchType(), ImplicitCurrentBranch);
    EXPECT_EQ(plain->branchType(), ImplicitCurrentBranch);
}

// Two shorts share the internal node n: one to the port p, one to the internal node a. Recording
// one of them changes the other, so the order in which branches are visited decides the result.
TEST_F(Analyses, StaticShortsAreRecordedAndDecideForLaterBranches)
{
    m->addHeaderPort("p");
    for (const char* node : {"p", "a", "n"}) m->declareNode(node, "el", nullptr, nullptr);
    CondStmnt decision(&m.context(), new IntegerConst(&m.context(), 1, SourceLocation(), nullptr),
        nullptr, nullptr, SourceLocation());
    // Both guards name the same decision and condition and differ in the last number, 1 for the
    // then arm and 2 for the else arm.
    IfBranchGuard thenArm {&decision, decision.condition(), 1};
    IfBranchGuard elseArm {&decision, decision.condition(), 2};
    Branch* first = unnamed("n", nullptr, "p");
    Branch* second = unnamed("a", nullptr, "n");
    // Zero potential in one arm and a flow in the other makes each branch a static short, which
    // the assertions below confirm before the analysis runs.
    for (Branch* branch : {first, second}) {
        branch->addZeroPotentialContribution(nullptr, &thenArm);
        branch->addFlowContribution(nullptr, &elseArm);
    }
    ASSERT_TRUE(first->isStaticallyShorted());
    ASSERT_TRUE(second->isStaticallyShorted());
    const StructuralBranches structural = m->findStructuralBranches();
    // Two shorts go in but one is counted, since the second one visited has lost its node by then.
    EXPECT_EQ(structural.shortedAtInternalNodes, 1u);
    EXPECT_EQ(structural.permanentlyShorted, 0u);
    // _ub_a_n sorts first: n is recorded as shorted to a, which takes n away from _ub_n_p.
    EXPECT_EQ(m->branchesAtNode("n"), std::set<std::string>({"a"}));
    ASSERT_EQ(m->shortedBranchesAtNode().count("n"), 1u);
    EXPECT_EQ(m->shortedBranchesAtNode().at("n").size(), 1u);
    EXPECT_EQ(*m->shortedBranchesAtNode().at("n").begin(), second);
    EXPECT_TRUE(second->isStaticallyShorted());
    // This branch was created first but sorts second by name. With n already taken it is no longer
    // a static short and becomes an ordinary switch branch.
    EXPECT_FALSE(first->isStaticallyShorted());
    EXPECT_EQ(first->branchType(), SwitchBranch);
}

// Merging n into p redirects x, which pointed at n, and adds n itself, while y is left alone. Each
// alias then names its representative directly, with no chain x to n to p to follow.
TEST_F(Analyses, MergingMovesEveryAliasToTheRepresentative)
{
    std::map<std::string, std::string> aliases {{"x", "n"}, {"y", "z"}};
    m->mergeNodeInto("n", "p", aliases);
    EXPECT_EQ(aliases, (std::map<std::string, std::string> {{"x", "p"}, {"y", "z"}, {"n", "p"}}));
}

// Defined as zeta, alpha, mid, the variables are numbered alpha 0, mid 1, zeta 2. The number in
// variableNumbers is the position in the table, and a parameter gets neither.
TEST_F(Analyses, VariableTableInKeyOrder)
{
    m->defineSymbol("zeta", SymbolReal);
    m->defineSymbol("alpha", SymbolInteger);
    m->defineSymbol("mid", SymbolRealArray);
    m->defineSymbol("par", SymbolRealParam);
    m->buildVariableTable();
    ASSERT_EQ(m->variableTable().size(), 3u);
    EXPECT_EQ(m->variableTable()[0]->key(), "alpha");
    EXPECT_EQ(m->variableTable()[2]->key(), "zeta");
    EXPECT_EQ(m->variableNumbers().at("mid"), 1);
    EXPECT_EQ(m->variableNumbers().count("par"), 0u);
}

// The leading bits follow key order, where "$" sorts before letters: $mfactor 0, al 1, p1 2, p2 3.
// An alias takes a bit of its own, apart from that of the parameter it stands for.
TEST_F(Analyses, GivenFlagBitsPutHierarchicalSystemParametersLast)
{
    m->addSystemParameters();
    m->defineSymbol("p1", SymbolRealParam);
    m->defineSymbol("p2", SymbolIntegerParam);
    m->defineSymbol("al", SymbolAliasParam);
    m->addAliasParam("al", "p1");
    m->defineSymbol("x", SymbolReal);
    const GivenFlagBits given = m->assignGivenFlagBits();
    EXPECT_EQ(m->givenFlagIndex("$mfactor"), 0);
    EXPECT_EQ(m->givenFlagIndex("al"), 1);
    EXPECT_EQ(m->givenFlagIndex("p1"), 2);
    EXPECT_EQ(m->givenFlagIndex("p2"), 3);
    // The remaining system parameters continue from bit 4, and a name the module lacks takes no
    // bit. With all five present they get 4 to 8 and bit ends at 9, so the record would show 9
    // bits, 5 of them hierarchical.
    int bit = 4;
    for (const char* name : {"$angle", "$hflip", "$vflip", "$xposition", "$yposition"})
        if (m->findSymbol(name)) {
            EXPECT_EQ(m->givenFlagIndex(name), bit++) << name;
        }
    EXPECT_EQ(m->givenFlagIndex("x"), -1);
    // The record counts every bit given, the hierarchical system parameters among them.
    EXPECT_EQ(given.bits, static_cast<std::size_t>(bit));
    EXPECT_EQ(given.hierarchical, static_cast<std::size_t>(bit - 4));
}

// The vector is declared from 3 down to 0, yet the message gives the range in ascending order.
// Both ends are allowed.
TEST_F(Analyses, IndexChecks)
{
    m->declareVectorNode("bus", "el", range(3, 0));
    m->declareNode("s", "el", nullptr, nullptr);
    EXPECT_EQ(errorOf([&] { m->checkArrayIndex("bus", 4); }),
        "Error: In accessing 'bus', array index '4' is out of allowed range [0, 3].");
    EXPECT_EQ(errorOf([&] { m->checkArrayIndex("bus", -1); }),
        "Error: In accessing 'bus', array index '-1' is out of allowed range [0, 3].");
    EXPECT_EQ(errorOf([&] {
        m->checkArrayIndex("bus", 0);
        m->checkArrayIndex("bus", 3);
        // Without a name there is nothing to check, so even index 9 passes.
        m->checkArrayIndex(nullptr, 9);
    }),
        "");
    EXPECT_EQ(errorOf([&] { m->checkArrayIndex("s", 0); }),
        "Error: Attempt to index non-vector quantity 's'.");
}

// --- Structural and generate parameters -------------------------------------------------------

class StructuralParams : public Analyses {
protected:
    // An identifier bound in the module.
    GenericExpr* name(const char* text)
    {
        // Binding ties the identifier to the module under test, where SetUp has defined the
        // symbols that decide whether a name is a parameter.
        auto* identifier = new SymbolicIdentifier(&m.context(),
            m.session().unit().design()->internString(text), nullptr, SourceLocation(), nullptr);
        owned_.emplace_back(identifier);
        identifier->bindInModule(nullptr, &m.module());
        return identifier;
    }
    // left + right, owning neither (the test owns both).
    GenericExpr* sum(GenericExpr* left, GenericExpr* right)
    {
        // The sum is built on clones, so it shares no operand with the expressions already held in
        // owned_. Binding follows on the finished sum.
        owned_.emplace_back(new AddExpr(
            &m.context(), left->clone({}), right->clone({}), SourceLocation(), nullptr));
        owned_.back()->bindInModule(nullptr, &m.module());
        return owned_.back().get();
    }
    void SetUp() override
    {
        m->defineSymbol("p", SymbolRealParam);
        m->defineSymbol("q", SymbolIntegerParam);
        m->defineSymbol("v", SymbolReal);
    }
};

// The repeated sum is listed once. The sum of v and 1 contains no parameter and is not listed at
// all, and null is ignored. The generate parameters are a separate set and stay empty.
TEST_F(StructuralParams, ConditionsWithParametersAreRecordedOnce)
{
    GenericExpr* both = sum(name("p"), name("q"));
    GenericExpr* variableOnly = sum(name("v"), number(1));
    m->addStructuralExpression(both);
    m->addStructuralExpression(both);
    m->addStructuralExpression(variableOnly);
    m->addStructuralExpression(nullptr);
    EXPECT_EQ(m->structuralCondParams(), (std::set<std::string> {"p", "q"}));
    EXPECT_EQ(m->structuralExpressions(), (std::vector<GenericExpr*> {both}));
    EXPECT_TRUE(m->generateParams().empty());
}

// Only q is a parameter in q + v, so v is left out. A constant or null control adds nothing, and
// neither structural record is touched.
TEST_F(StructuralParams, GenerateControlsRecordTheirParameters)
{
    m->addGenerateParams(sum(name("q"), name("v")));
    m->addGenerateParams(number(3));
    m->addGenerateParams(nullptr);
    EXPECT_EQ(m->generateParams(), (std::set<std::string> {"q"}));
    EXPECT_TRUE(m->structuralCondParams().empty());
    EXPECT_TRUE(m->structuralExpressions().empty());
}

} // namespace

} // namespace module_analyses_test
