// Leaf derivatives by a ddx quantity: branch accesses of both kinds, constants and
// derivative variables.
#include <gtest/gtest.h>

#include "../expr/BindingStandIns.h"
#include "DdxTestSupport.h"

namespace differentiator_test {

using namespace ddxtest;
using exprtest::at;

namespace {

// Holds what a bound access node needs: the context it is built in and the module its names
// resolve against. `session` is declared before `build` because `build` is constructed from its
// context. Nodes from `bound` keep using these members, so a test declares its Accesses first and
// the nodes after it, which destroys the nodes first.
struct Accesses {
    Accesses()
        : build(session.context()), module({{"a", 8}, {"b", 8}, {"c", 8}, {"br", 6}, {"p", 21}})
    {
    }
    // A null `second` builds a one-name access such as I(br); otherwise the pair gives V(a,b). The
    // node is bound to the module before it is returned, so the tests differentiate resolved
    // names.
    std::unique_ptr<GenericExpr> bound(const char* access, const char* first, const char* second)
    {
        std::unique_ptr<GenericExpr> node(
            new BranchValue(session.context(), build.intern(access), build.intern(first), nullptr,
                second ? build.intern(second) : nullptr, nullptr, at(1), nullptr));
        node->bindInModule(nullptr, &module);
        return node;
    }
    exprtest::ExprSession session;
    exprtest::Build build;
    exprtest::ModuleStandIn module;
};

std::string derivativeText(const Differentiator& by, const GenericExpr& leaf)
{
    return by.leafDerivative(leaf)->toCText();
}

} // namespace

TEST(BranchDiff, BranchAccessSigns)
{
    Accesses t;
    auto vab = t.bound("V", "a", "b");
    auto vba = t.bound("V", "b", "a");
    auto ibr = t.bound("I", "br", nullptr);
    struct Row {
        const char* access;
        const char* name;
        const GenericExpr* leaf;
        const char* expected;
    };
    // V(a,b) is V(a) minus V(b), so it gives 1 by V(a) and -1 by V(b); swapping the nodes swaps
    // the signs. A quantity the leaf does not name gives 0.
    const Row rows[] = {
        {"V", "a", vab.get(), "1"},
        {"V", "b", vab.get(), "-1"},
        {"V", "c", vab.get(), "0"},
        {"V", "a", vba.get(), "-1"},
        {"V", "b", vba.get(), "1"},
        {"I", "br", ibr.get(), "1"},
        {"I", "a", ibr.get(), "0"},
        // A flow does not change with a potential, nor a potential with a flow.
        {"V", "a", ibr.get(), "0"},
        {"I", "br", vab.get(), "0"},
        {"I", "_ub_a_b", vab.get(), "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.access) + "(" + row.name + ")");
        BranchDiff by(row.access, row.name);
        EXPECT_EQ(derivativeText(by, *row.leaf), row.expected);
    }
}

TEST(BranchDiff, DdxOfBranchAccessesThroughTheEngine)
{
    Accesses t;
    BranchDiff byVa("V", "a");
    BranchDiff byIbr("I", "br");
    {
        // ddx(I(br), V(a)) and ddx(V(a,b), I(br)) are 0.
        auto ibr = t.bound("I", "br", nullptr);
        DdxContext context(*ibr);
        StackValuePtr d = context.derivative({&byVa});
        // The text is read after the fold here, while the block below reads its 0 without one.
        context.foldZeros();
        EXPECT_EQ(d->toCText(), "0");
    }
    {
        auto vab = t.bound("V", "a", "b");
        DdxContext context(*vab);
        StackValuePtr d = context.derivative({&byIbr});
        EXPECT_EQ(d->toCText(), "0");
    }
}

TEST(BranchDiff, ConstantsAndOtherLeaves)
{
    exprtest::ExprSession session;
    exprtest::Build b(session.context());
    BranchDiff by("V", "a");
    StateVarDiff byUnknown("_dep_0", "_dep_0");
    std::unique_ptr<GenericExpr> one(b.integer(1));
    std::unique_ptr<GenericExpr> half(b.real("0.5"));
    // Integer and real literals must both give 0, by a branch quantity as well as by a named
    // unknown.
    for (const GenericExpr* leaf : {one.get(), half.get()}) {
        EXPECT_EQ(derivativeText(by, *leaf), "0");
        EXPECT_EQ(derivativeText(byUnknown, *leaf), "0");
    }
    GenericStackValue literal(*one);
    // Starts at 0 so that the 1.0 expected below can only come from the call.
    double value = 0;
    ASSERT_TRUE(literal.constantValue(value));
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(literal.toCText(), "1");
    EXPECT_EQ(literal.resultType(), 1);
}

TEST(StackValues, DerivativeVariables)
{
    StateVarDiff byU("u", "u");
    StateVarDiff byW("w", "w");
    DifferentiableStackValue v("v", {"u"}, nullptr);
    // The name joins the variable, "_d" and the matching dependency: v by u gives v_du.
    EXPECT_EQ(v.derivative(byU)->toCText(), "v_du");
    EXPECT_EQ(v.derivative(byU)->resultType(), 2);
    EXPECT_EQ(v.derivative(byW)->toCText(), "0");
    // A potential whose node has the same name as the dependency matches it too.
    BranchDiff byNode("V", "u");
    EXPECT_EQ(v.derivative(byNode)->toCText(), "v_du");
}

TEST(StackValues, DependencyPairsSplitIntoTheirNodes)
{
    // A derivative variable that depends on the unknown of the pair (a, b) differentiates by
    // either node, and by no other quantity.
    ModuleRep module(nullptr, "m", nullptr, SourceLocation());
    // Asking the module for the name keeps the test independent of its spelling. The same module
    // is handed to `v`, which needs it to split the entry into a and b.
    std::string unknown = module.dependencyVarName("a", "b");
    DifferentiableStackValue v("v", {unknown}, &module);
    struct Row {
        const char* node;
        const char* derivative;
    };
    for (const Row& row : {Row {"a", "v_da"}, Row {"b", "v_db"}, Row {"c", "0"}}) {
        BranchDiff byNode("V", row.node);
        EXPECT_EQ(v.derivative(byNode)->toCText(), row.derivative) << row.node;
    }
    // The unknown itself still matches as a whole, so the suffix is its full name and not a node.
    StateVarDiff byUnknown(unknown, unknown);
    EXPECT_EQ(v.derivative(byUnknown)->toCText(), "v_d" + unknown);
    // Without a module every entry stands for itself.
    DifferentiableStackValue loose("w", {unknown}, nullptr);
    // Unsplit, the entry is not equal to "a", so the derivative is 0 where `v` gave v_da.
    BranchDiff byA("V", "a");
    EXPECT_EQ(loose.derivative(byA)->toCText(), "0");
}

} // namespace differentiator_test
