// Symbolic derivative trees: the rule of every node class, sharing of the differentiated
// operands, and the C text of the trees against central differences by a marked leaf.
#include <gtest/gtest.h>

#include <functional>

#include "CodegenTestSupport.h"
#include "DerivativeHarness.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/VarDepState.h"
#include "functions/SystemCall.h"

namespace derivative_tree_test {

using namespace codegentest;

namespace {

// Checks derivative trees, which an expression builds when asked to differentiate itself by one of
// its nodes. The first tests look at the shape of the tree: constant one for the node itself, null
// where the node does not occur, and wrappers that refer back to operands of the original
// expression. Others cover variables reached by noise sources and the deletion of trees. The last
// test writes expression and tree as C text and lets the numerical harness compare them. A tree
// can point into its expression, so the expression must outlive it.
std::map<std::string, int> treeKinds()
{
    return {{"a", 8}, {"b", 8}, {"c", 8}, {"x", 10}, {"y", 10}, {"ra", 16}, {"p", 20}};
}

// A white-noise node whose source index the test sets.
struct IndexedNoise : WhiteNoise {
    using NoiseContrib::setSourceIndex;
    using WhiteNoise::WhiteNoise;
};

// The members depend on each other in declaration order: the module takes the session's context,
// and the node builder takes both. Trees held by a test body are destroyed before these members.
class DerivativeTreeTest : public ::testing::Test {
protected:
    ExprSession session;
    CodegenModule module {treeKinds(), session.context()};
    Nodes n {session, module};

    // Like the other node helpers, returns a new node that the caller must own or place in a
    // larger expression.
    GenericExpr* cond(GenericExpr* c, GenericExpr* t, GenericExpr* f)
    {
        return new QuestionColon(session.context(), c, t, f, at(1), &module);
    }
    GenericExpr* greater(GenericExpr* l, GenericExpr* r)
    {
        return new BooleanOperation(session.context(), l, ">", r, at(1), &module);
    }
    // The index becomes part of the coefficient names: source 4 and variable x give _n4_x.
    WhiteNoise* noise(int index)
    {
        auto* node = new IndexedNoise(session.context(), n.real("1.0"), nullptr, at(1), &module);
        node->setSourceIndex(index);
        return node;
    }
    // Maps a null tree to a word, so a comparison fails with a readable message instead of
    // dereferencing null.
    static std::string text(const GenericExpr* tree) { return tree ? tree->toCText() : "null"; }
};

// Null for a null pointer as well as for another node class, so one ASSERT_TRUE on the result
// covers both.
template <typename T>
const T* as(const GenericExpr* e)
{
    return dynamic_cast<const T*>(e);
}

} // namespace

TEST_F(DerivativeTreeTest, NodeItselfGivesOne)
{
    std::unique_ptr<GenericExpr> forward(n.bind(n.V("a", "b")));
    // Built after V(a, b), so the pair has already been met in the order a, b.
    std::unique_ptr<GenericExpr> reversed(n.bind(n.V("b", "a")));
    std::unique_ptr<GenericExpr> sum(n.bind(n.add(n.V("a"), n.real("2.0"))));
    std::unique_ptr<GenericExpr> x(n.bind(n.id("x")));
    const std::vector<const GenericExpr*> nodes = {forward.get(), sum.get(), x.get()};
    for (const GenericExpr* node : nodes) {
        // The caller owns the returned tree. The sum shows that a compound node also answers 1.0
        // for itself, without going into its operands.
        std::unique_ptr<GenericExpr> tree(node->derivative(node));
        ASSERT_TRUE(as<RealConst>(tree.get()));
        EXPECT_EQ(tree->toCText(), "1.0");
    }
    // A reversed access: the negation of "1.0".
    std::unique_ptr<GenericExpr> tree(reversed->derivative(reversed.get()));
    // The sign is a node of its own around "1.0", not a constant "-1.0".
    const auto* negation = as<UnaryNegation>(tree.get());
    ASSERT_TRUE(negation);
    ASSERT_TRUE(as<RealConst>(negation->operand()));
    EXPECT_EQ(negation->operand()->toCText(), "1.0");
}

// Null, rather than a constant zero, is the answer for no dependence, so code that uses a
// derivative must test for it. Each row uses a, b, x or p, while the node asked for is a separate
// V(c).
TEST_F(DerivativeTreeTest, AbsentNodeGivesNull)
{
    std::unique_ptr<GenericExpr> other(n.bind(n.V("c")));
    const std::vector<std::function<GenericExpr*()>> rows = {
        [&] { return n.add(n.V("a"), n.V("b")); },
        [&] { return n.sub(n.V("a"), n.real("1.0")); },
        [&] { return n.mul(n.V("a"), n.V("b")); },
        [&] { return n.div(n.V("a"), n.V("b")); },
        [&] { return n.neg(n.V("a")); },
        [&] { return cond(greater(n.V("a"), n.real("0")), n.V("a"), n.V("b")); },
        [&] { return n.id("x"); },
        [&] { return n.id("p"); },
    };
    for (const auto& row : rows) {
        std::unique_ptr<GenericExpr> e(n.bind(row()));
        EXPECT_EQ(e->derivative(other.get()), nullptr) << e->toCText();
    }
}

TEST_F(DerivativeTreeTest, ProductWithNodeOnlyOnTheRightWrapsTheLeftFactor)
{
    // Raw pointers to the operands are kept to ask for the derivative and compare addresses; the
    // expression e owns the nodes.
    GenericExpr* u = n.add(n.id("p"), n.real("1.0"));
    GenericExpr* leaf = n.V("a");
    std::unique_ptr<GenericExpr> e(n.bind(n.mul(u, leaf)));
    std::unique_ptr<GenericExpr> tree(e->derivative(leaf));
    const auto* product = as<MultExpr>(tree.get());
    ASSERT_TRUE(product);
    const auto* wrapper = as<WrapperExpr>(product->left());
    ASSERT_TRUE(wrapper);
    // Comparing addresses proves that the factor is the original node and not a copy. The tree is
    // declared after e, so it goes first.
    EXPECT_EQ(wrapper->wrapped(), u);
    EXPECT_EQ(product->right()->toCText(), "1.0");
}

// A conditional needs a value in both branches, so the missing derivative of V(b) becomes the
// constant "0" instead of null.
TEST_F(DerivativeTreeTest, ConditionalWithoutTheNodeInTheFalseBranchAnswersZeroThere)
{
    GenericExpr* c = greater(n.V("b"), n.real("0"));
    GenericExpr* leaf = n.V("a");
    std::unique_ptr<GenericExpr> e(n.bind(cond(c, n.mul(leaf, n.real("2.0")), n.V("b"))));
    std::unique_ptr<GenericExpr> tree(e->derivative(leaf));
    const auto* select = as<QuestionColon>(tree.get());
    ASSERT_TRUE(select);
    const auto* wrapper = as<WrapperExpr>(select->condition());
    ASSERT_TRUE(wrapper);
    // The condition is shared with the original expression and is not differentiated.
    EXPECT_EQ(wrapper->wrapped(), c);
    ASSERT_TRUE(as<RealConst>(select->falseValue()));
    EXPECT_EQ(select->falseValue()->toCText(), "0");
}

// For 3.0 / V(a) the tree is the negated quotient of 3.0 * 1.0 and V(a) * V(a); at V(a) = 2 that
// is -0.75.
TEST_F(DerivativeTreeTest, QuotientKeepsTheSquareAsAProduct)
{
    GenericExpr* u = n.real("3.0");
    GenericExpr* v = n.V("a");
    std::unique_ptr<GenericExpr> e(n.bind(n.div(u, v)));
    std::unique_ptr<GenericExpr> tree(e->derivative(v));
    // -((W(u) * dv) / (W(v) * W(v)))
    const auto* negation = as<UnaryNegation>(tree.get());
    ASSERT_TRUE(negation);
    const auto* quotient = as<DivExpr>(negation->operand());
    ASSERT_TRUE(quotient);
    const auto* square = as<MultExpr>(quotient->right());
    ASSERT_TRUE(square);
    ASSERT_TRUE(as<WrapperExpr>(square->left()));
    ASSERT_TRUE(as<WrapperExpr>(square->right()));
    // Both factors of the square are wrappers of the same node v, so v is not duplicated.
    EXPECT_EQ(as<WrapperExpr>(square->left())->wrapped(), v);
    EXPECT_EQ(as<WrapperExpr>(square->right())->wrapped(), v);
}

TEST_F(DerivativeTreeTest, VariableReachedByNoiseGivesItsCoefficientVariable)
{
    std::unique_ptr<WhiteNoise> reaching(noise(4));
    std::unique_ptr<WhiteNoise> other(noise(5));
    std::unique_ptr<VarDepState> state(
        new VarDepState(session.context()->session(), module.scopeNameSets()));
    state->setNoiseSources(module.findSymbol("x"), {reaching.get()});
    state->setNoiseSources(module.findSymbol("ra"), {reaching.get()});
    // The derivative of a variable depends on which sources reach it at this statement, so the
    // state is installed before the derivatives are asked for.
    n.statement.setInputState(state.get());
    std::unique_ptr<GenericExpr> x(n.bind(n.id("x")));
    std::unique_ptr<GenericExpr> y(n.bind(n.id("y")));
    std::unique_ptr<GenericExpr> tree(x->derivative(reaching.get()));
    ASSERT_TRUE(as<TextualSymbol>(tree.get()));
    EXPECT_EQ(tree->toCText(), "_n4_x");
    // Source 5 was not recorded for x, and no source was recorded for y, so both answers are null.
    EXPECT_EQ(x->derivative(other.get()), nullptr);
    EXPECT_EQ(y->derivative(reaching.get()), nullptr);
    // An element of a real array reads the element of the array's coefficient array.
    auto* index = new ExprList;
    index->push_back(n.num(2));
    // The subscript 2 must reappear in the derivative, now applied to the coefficient array
    // _n4_ra.
    std::unique_ptr<GenericExpr> element(n.bind(n.id("ra", new SelectList(index, 0))));
    std::unique_ptr<GenericExpr> elementTree(element->derivative(reaching.get()));
    EXPECT_EQ(text(elementTree.get()), "(*VLX_realRef(_n4_ra, VLX_getArrayIndex_1(_n4_ra, 2)))");
    EXPECT_EQ(element->derivative(other.get()), nullptr);
    // Through a product: the coefficient times the other factor.
    std::unique_ptr<GenericExpr> product(n.bind(n.mul(n.id("p"), n.id("x"))));
    std::unique_ptr<GenericExpr> scaled(product->derivative(reaching.get()));
    // Here p keeps its instance-field text because this test gives it no storage text of its own.
    EXPECT_EQ(text(scaled.get()), "(pInst->S_p*_n4_x)");
    // The state is local to this test while the statement belongs to the fixture, so the pointer
    // is cleared before the state is destroyed.
    n.statement.setInputState(nullptr);
}

TEST_F(DerivativeTreeTest, SystemCallsAndLogicValuesGiveNull)
{
    std::unique_ptr<GenericExpr> temperature(
        n.bind(new SystemCall(session.context(), "$temperature", nullptr, at(1), &module)));
    // Even the node itself gives null here, unlike the accesses and variables of the first test.
    EXPECT_EQ(temperature->derivative(temperature.get()), nullptr);
    std::unique_ptr<GenericExpr> sum(n.bind(n.add(n.real("1.0"), n.V("a"))));
    EXPECT_EQ(temperature->derivative(sum.get()), nullptr);
}

TEST_F(DerivativeTreeTest, DeletingTreesLeavesTheExpressionIntact)
{
    GenericExpr* top = n.V("a");
    GenericExpr* bottom = n.V("c");
    // The two marked leaves sit in different places: one in the numerator, the other in a
    // conditional branch inside the divisor.
    std::unique_ptr<GenericExpr> e(n.bind(n.div(n.mul(top, n.add(n.V("b"), n.real("1.0"))),
        n.sub(n.real("2.0"), cond(greater(n.V("b"), n.real("0")), bottom, n.V("b"))))));
    std::string before = e->toCText();
    // Each tree is deleted at the end of its pass. If a wrapper owned what it refers to, the next
    // pass would work on freed nodes.
    for (GenericExpr* by : {top, bottom, e.get()}) {
        std::unique_ptr<GenericExpr> tree(e->derivative(by));
        ASSERT_TRUE(tree);
        EXPECT_FALSE(tree->toCText().empty());
    }
    EXPECT_EQ(e->toCText(), before);
}

namespace {

// A row builds an expression around the marked leaf, which occurs once as a node; a second
// occurrence is a non-owning reference, so that both operands of a rule depend on it.
struct TreeRow {
    // More than a message: a label with "both" in it, or "nested", says that the row places ref.
    // The test deletes ref itself for the other labels, so a new row must follow this rule.
    const char* label;
    std::function<GenericExpr*(Nodes&, GenericExpr* leaf, GenericExpr* ref)> build;
    // False where V(a) = 0 would divide by zero or sit on the switch point of a conditional, where
    // a central difference mixes two branches.
    bool zerosAllowed;
};

} // namespace

TEST_F(DerivativeTreeTest, TreeTextsMatchCentralDifferences)
{
    auto cnd = [this](GenericExpr* c, GenericExpr* t, GenericExpr* f) { return cond(c, t, f); };
    auto gt = [this](GenericExpr* l, GenericExpr* r) { return greater(l, r); };
    const std::vector<TreeRow> rows = {
        {"sum, both",
            [](Nodes& n, GenericExpr* l, GenericExpr* r) {
                return n.add(l, n.mul(r, n.real("2.0")));
            },
            true},
        {"sum, left", [](Nodes& n, GenericExpr* l, GenericExpr*) { return n.add(l, n.id("p")); },
            true},
        {"sum, right", [](Nodes& n, GenericExpr* l, GenericExpr*) { return n.add(n.id("p"), l); },
            true},
        {"difference, both",
            [](Nodes& n, GenericExpr* l, GenericExpr* r) {
                return n.sub(n.mul(l, n.real("3.0")), r);
            },
            true},
        {"difference, left",
            [](Nodes& n, GenericExpr* l, GenericExpr*) { return n.sub(l, n.id("p")); }, true},
        {"difference, right",
            [](Nodes& n, GenericExpr* l, GenericExpr*) {
                return n.sub(n.id("p"), n.mul(l, n.real("0.5")));
            },
            true},
        {"product, both",
            [](Nodes& n, GenericExpr* l, GenericExpr* r) {
                // For a*(a + 1.0) both terms of the product rule count: at a = 2 the slope is 3 +
                // 2 = 5.
                return n.mul(l, n.add(r, n.real("1.0")));
            },
            true},
        {"product, left",
            [](Nodes& n, GenericExpr* l, GenericExpr*) {
                return n.mul(n.add(l, n.real("1.0")), n.id("p"));
            },
            true},
        {"product, right",
            [](Nodes& n, GenericExpr* l, GenericExpr*) { return n.mul(n.id("p"), l); }, true},
        {"quotient, both",
            [](Nodes& n, GenericExpr* l, GenericExpr* r) {
                // Here (a + 1.0)/a has slope -1/(a*a), so -0.25 at a = 2.
                return n.div(n.add(l, n.real("1.0")), r);
            },
            false},
        {"quotient, left",
            [](Nodes& n, GenericExpr* l, GenericExpr*) {
                return n.div(n.mul(l, n.real("3.0")), n.id("p"));
            },
            true},
        {"quotient, right",
            [](Nodes& n, GenericExpr* l, GenericExpr*) { return n.div(n.id("p"), l); }, false},
        {"negation",
            [](Nodes& n, GenericExpr* l, GenericExpr*) { return n.neg(n.mul(l, n.id("p"))); },
            true},
        {"conditional, both",
            [&](Nodes& n, GenericExpr* l, GenericExpr* r) {
                // The condition reads the same slot as the leaf through a node of its own. The
                // slope is 2 for positive a and -1 for negative a.
                return cnd(gt(n.V("a"), n.real("0")), n.mul(l, n.real("2.0")), n.neg(r));
            },
            false},
        {"conditional, true only",
            [&](Nodes& n, GenericExpr* l, GenericExpr*) {
                return cnd(gt(n.V("a"), n.real("0")), n.mul(l, n.id("p")), n.id("p"));
            },
            false},
        {"conditional, false only",
            [&](Nodes& n, GenericExpr* l, GenericExpr*) {
                // The leaf is a divisor in the false branch, so a zero would also divide by zero
                // there; at a = -2 the slope is -0.25.
                return cnd(gt(n.V("a"), n.real("0")), n.real("4.0"), n.div(n.real("1.0"), l));
            },
            false},
        {"nested",
            [](Nodes& n, GenericExpr* l, GenericExpr* r) {
                // The divisor 1.5*a + 7.0 stays at 2.5 or more, because the harness draws a
                // between -3 and 3.
                return n.div(n.sub(n.mul(l, n.id("p")), n.real("1.0")),
                    n.add(n.mul(r, n.real("1.5")), n.real("7.0")));
            },
            true},
    };
    for (const TreeRow& row : rows) {
        SCOPED_TRACE(row.label);
        ExprSession rowSession;
        CodegenModule rowModule(treeKinds(), rowSession.context());
        rowModule.storage["a"] = "0";
        // A literal replaces the access through pInst, which is NULL in the harness function.
        rowModule.storage["p"] = "1.7";
        Nodes rn(rowSession, rowModule);
        GenericExpr* leaf = rn.V("a");
        // The reference does not own the leaf, so the leaf can stand in two places and still be
        // deleted once.
        GenericExpr* ref = WrapperExpr::reference(rowSession.context(), &rowModule, leaf);
        std::unique_ptr<GenericExpr> e(rn.bind(row.build(rn, leaf, ref)));
        // A row that does not place the reference leaves it to be deleted here.
        std::unique_ptr<GenericExpr> unused(
            std::string(row.label).find("both") == std::string::npos &&
                    std::string(row.label) != "nested"
                ? ref
                : nullptr);
        std::unique_ptr<GenericExpr> tree(e->derivative(leaf));
        ASSERT_TRUE(tree);
        // The marked leaf's unknown, as its own code names it.
        std::string scratch;
        // Generated only to learn the key under which the module knows this unknown; the code and
        // scratch are not compiled.
        std::unique_ptr<CodeValue> leafCode(leaf->generateCode(scratch, 0));
        ASSERT_TRUE(leafCode->derivatives() && leafCode->derivatives()->size() == 1);
        CodeValue value(e->toCText(), 0);
        // Filed under the leaf's key, the tree's text becomes the derivative that the harness
        // writes to d[0] and assigns to slot a.
        value.setDerivative(leafCode->derivatives()->begin()->first, tree->toCText());
        DerivativeHarness harness({{"a", 0}});
        // The C texts are complete expressions, so there is no pre-code to pass.
        if (!harness.build("", value, *rowModule.scopeNameSets(), rowModule)) continue;
        harness.check(row.label, row.zerosAllowed);
    }
}

} // namespace derivative_tree_test
