// Expression visitors (default walks, filters, the three visitors) and the support checks of
// the evaluation-block optimisation and the static initial block.
#include "BindingStandIns.h"
#include "ExprTestSupport.h"
#include "ast/expr/ExprOptCheckVisitor.h"
#include "ast/expr/ExprStatelessVisitor.h"
#include "ast/expr/ExprVisitor.h"
#include "deriv/FlowContext.h"
#include "module/ExprIndexVisitor.h"
#include "module/Symbol.h"

namespace visitors_test {

using namespace exprtest;

namespace {

// Records every node the walk reaches, in order; refuses at the root when asked to.
class Recorder : public ExprVisitor {
public:
    // Gives the same answer for whichever node it is asked about. A refusal at the root is enough,
    // because the walk then ends before reaching a child.
    bool filter(GenericExpr&) override
    {
        ++filtered;
        return !refuseRoot;
    }
    // Returning true lets the walk go on. The node is stored as text, so the record stays valid
    // after the tree is gone.
    bool onNode(GenericExpr& node) override
    {
        seen.push_back(describe(&node));
        return true;
    }
    // Counts the call and then runs the base class's walk; without that second step neither onNode
    // nor the children would be reached.
    bool visit(GenericExpr& node) override
    {
        ++visits;
        return ExprVisitor::visit(node);
    }
    bool refuseRoot = false;
    int filtered = 0;
    int visits = 0;
    std::vector<std::string> seen;
};

// Reports each key as persistent apart from scalar_kept, so one module can show both outcomes of
// the support check for variables.
class PersistentModule : public ModuleStandIn {
public:
    using ModuleStandIn::ModuleStandIn;
    bool isPersistentVariable(const std::string& key) const override
    {
        return key != "scalar_kept";
    }
};

// Joins the answer and its reason into one string so that a single comparison covers both: "2"
// when supported, "1 " and the reason when not. The check fills reason through its reference
// parameter.
std::string supportOf(const GenericExpr& node)
{
    std::string reason;
    int answer = node.checkEvalOptSupport(reason);
    return std::to_string(answer) + (reason.empty() ? "" : " " + reason);
}

} // namespace

TEST(Visitors, FilterRefusingTheRootVisitsNothing)
{
    ExprSession session;
    Build b(session.context());
    std::unique_ptr<GenericExpr> literal(b.integer(1));
    Recorder recorder;
    recorder.refuseRoot = true;
    // The refusal comes back as false from accept, and the zero visits below prove that the filter
    // is asked before visit.
    EXPECT_FALSE(literal->accept(recorder));
    EXPECT_EQ(recorder.visits, 0);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST(Visitors, DefaultWalkOrders)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    std::unique_ptr<GenericExpr> choice(
        new QuestionColon(c, b.id("c"), b.add(b.id("t"), b.integer(1)), b.id("f"), at(1), nullptr));
    Recorder recorder;
    EXPECT_TRUE(choice->accept(recorder));
    // Parents come before their children and children from left to right. The sum is finished with
    // t and 1 before the walk reaches f.
    EXPECT_EQ(recorder.seen,
        (std::vector<std::string> {"(?: c (+ t 1) f)", "c", "(+ t 1)", "t", "1", "f"}));

    // A connection to an identifier visits nothing below the term; one to a concatenation
    // visits the concatenation.
    std::unique_ptr<GenericExpr> toName(new ConnTerm(c, b.id("n"), at(1), at(1)));
    Recorder names;
    EXPECT_TRUE(toName->accept(names));
    // The single entry is the term itself; the identifier n is not walked.
    EXPECT_EQ(names.seen.size(), 1u);
    std::unique_ptr<GenericExpr> toConcat(
        new ConnTerm(c, new ConcatExpr(c, exprList({b.id("a")}), at(1), nullptr), at(1), at(1)));
    Recorder concats;
    EXPECT_TRUE(toConcat->accept(concats));
    // Three entries: the term, the concatenation and its element a.
    EXPECT_EQ(concats.seen.size(), 3u);
}

// There are 25 unsupported elements, more than the limit, so the walk has to break off with five
// of them unreported.
TEST(Visitors, OptCheckStopsAtTwentyReasons)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c, 7);
    ExprList* elements = new ExprList;
    for (int i = 0; i < 25; ++i)
        elements->push_back(
            new HierarchicalReference(c, "n", "flow", "abstol", nullptr, at(7), nullptr));
    std::unique_ptr<GenericExpr> all(new ConcatExpr(c, elements, at(7), nullptr));
    std::vector<std::string> reasons;
    // The visitor writes into the caller's vector and keeps using it, so reasons add up over
    // several walks and the vector must outlive the visitor.
    ExprOptCheckVisitor visitor(&reasons);
    visitor.setLocation(at(5));
    EXPECT_FALSE(all->accept(visitor));
    ASSERT_EQ(reasons.size(), 20u);
    EXPECT_EQ(reasons.front(), "'t.va', 5: [line 7]  is not supported.");
    // A full list refuses at once.
    EXPECT_FALSE(all->accept(visitor));
    EXPECT_EQ(reasons.size(), 20u);
}

TEST(Visitors, IndexVisitorNumbersSymbolsInFirstAppearanceOrder)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    ModuleStandIn module({{"a", 8}, {"b", 8}, {"x", 10}});
    StatementStandIn statement;
    // Read from left to right the tree names b, x, a and b again. The second b is there to show
    // that a symbol already numbered keeps its index.
    std::unique_ptr<GenericExpr> tree(b.add(b.branch("b"), b.add(b.id("x"), b.branch("a", "b"))));
    tree->bindInModule(&statement, &module);
    ExprIndexVisitor visitor(&module);
    EXPECT_TRUE(tree->accept(visitor));
    EXPECT_EQ(module.findSymbol("b")->index(), 0);
    EXPECT_EQ(module.findSymbol("x")->index(), 1);
    EXPECT_EQ(module.findSymbol("a")->index(), 2);
    // The counter holds the next free index. It stands at 3 and not 4, since the repeated b did
    // not use one up.
    EXPECT_EQ(visitor.counter(), 3u);
}

TEST(Visitors, LiteralsAndStatelessness)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    std::unique_ptr<GenericExpr> literal(b.real("1.5"));
    std::vector<std::string> reasons;
    ExprOptCheckVisitor opt(&reasons);
    // A null module is enough here because a literal has no symbol to look up.
    ExprIndexVisitor index(nullptr);
    ExprStatelessVisitor stateless;
    EXPECT_TRUE(literal->accept(opt));
    EXPECT_TRUE(literal->accept(index));
    EXPECT_TRUE(literal->accept(stateless));
    EXPECT_TRUE(reasons.empty());
    std::unique_ptr<GenericExpr> access(b.add(b.integer(1), b.branch("a")));
    // The literal operand passes, so the refusal comes from the branch access, and it carries
    // through the sum to the root.
    EXPECT_FALSE(access->accept(stateless));
    // The element is a plain literal, which passes by itself, so it is the concatenation that the
    // stateless visitor refuses.
    std::unique_ptr<GenericExpr> port(new ConcatExpr(c, exprList({b.integer(1)}), at(1), nullptr));
    EXPECT_FALSE(port->accept(stateless));
}

TEST(SupportChecks, SwitchBranchesAndIdentifierKinds)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c, 4);
    ModuleStandIn module({{"a", 8}});
    StatementStandIn statement;
    std::unique_ptr<GenericExpr> access(b.branch("a"));
    access->bindInModule(&statement, &module);
    // The access V(a) names one terminal; its branch is stored as _ub_a and has ground as the
    // other end, as the message below prints it.
    EXPECT_EQ(supportOf(*access), "2");
    // Potential and flow contributions make it a switch branch.
    module.branch("_ub_a")->addPotentialContribution(nullptr, nullptr);
    module.branch("_ub_a")->addFlowContribution(nullptr, nullptr);
    // The same bound node now answers differently, so the check looks at the branch's
    // contributions when it is called, not at the time of binding.
    EXPECT_EQ(supportOf(*access), "1 _ub_a(a, <gnd>) is a switch branch and it is not supported.");

    // The kinds choose the message: 22 is reported as a string parameter, 24 as an array parameter
    // and 18 as a digital symbol. The variables arr and scalar_kept depend on the persistence
    // answer as well.
    PersistentModule kept(
        {{"arr", 16}, {"scalar_kept", 10}, {"s", 22}, {"pa", 24}, {"d", 18}, {"vp", 2}});
    struct Case {
        GenericExpr* node;
        const char* expected;
    };
    std::vector<Case> cases = {
        {b.indexed("arr", {b.integer(0)}),
            "1 Variable 'arr' is initialized in inital_step block, but it is not type of real or "
            "integer."},
        {b.id("scalar_kept"), "2"},
        {b.id("s"), "1 String parameter 's' is not supported."},
        {b.indexed("pa", {b.integer(1)}), "1 Array parameter 'pa' is not supported."},
        {b.indexed("d", {b.integer(1)}), "1 Digital symbol 'd' is not supported."},
    };
    for (Case& test : cases) {
        std::unique_ptr<GenericExpr> node(test.node);
        node->bindInModule(&statement, &kept);
        EXPECT_EQ(supportOf(*node), test.expected);
    }
    // Outside a module every identifier is supported.
    std::unique_ptr<GenericExpr> loose(b.id("arr"));
    // The node is named arr like the refused variable above, but it was never bound, so there is
    // no symbol that could speak against it.
    EXPECT_EQ(supportOf(*loose), "2");
}

TEST(SupportChecks, StaticInitialBlockRecordsOnlyBelowLevelTwo)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c, 6);
    // The same nodes are checked at both levels. Reads are tracked at either one, while reasons
    // and uninitialised reads reach the module at level 0 only.
    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        // A fresh module for each level keeps the records of one round out of the other.
        ModuleStandIn module({{"a", 8}, {"x", 10}, {"y", 10}, {"p", 20}});
        StatementStandIn statement;
        std::unique_ptr<GenericExpr> access(b.branch("a"));
        std::unique_ptr<GenericExpr> noise(
            new WhiteNoise(c, b.integer(1), nullptr, at(6), nullptr));
        std::unique_ptr<GenericExpr> x(b.id("x"));
        std::unique_ptr<GenericExpr> y(b.id("y"));
        std::unique_ptr<GenericExpr> p(b.id("p"));
        for (GenericExpr* node : {access.get(), x.get(), y.get(), p.get()})
            node->bindInModule(&statement, &module);
        // A branch's context keeps each read with whether the variable was assigned there.
        FlowContext top(&module, level);
        // The branch context is derived from the top one and takes its module and level from
        // there; the checks below run against the branch context.
        FlowContext flow(top, true);
        // Marks y as assigned in the branch before the reads are checked, and x is left
        // unassigned. This is the one difference between the two variables.
        flow.setVariable("y", {1, true, false});
        for (GenericExpr* node : {access.get(), noise.get(), x.get(), y.get(), p.get()})
            node->checkInitialStaticBlock(flow);
        // The parameter p was checked too but is missing here, because reads covers variables and
        // not parameters.
        EXPECT_EQ(flow.reads(), (std::set<std::string> {"x", "y"}));
        // The flag says whether the variable had been assigned in this branch when it was read:
        // false for x, true for y.
        EXPECT_EQ(flow.pendingReads(), (FlowContext::PendingReads {{"x", false}, {"y", true}}));
        if (level == 2) {
            EXPECT_TRUE(module.evalOptimisation());
            EXPECT_TRUE(module.evalOptReasons().empty());
            EXPECT_TRUE(module.uninitialisedStaticReads().empty());
        } else {
            // A single reason is enough to matter: the optimisation is switched off for the
            // module, and the reasons below explain why, in the order the nodes were checked.
            EXPECT_FALSE(module.evalOptimisation());
            EXPECT_EQ(module.evalOptReasons(),
                (std::vector<std::string> {
                    "[line 6] Branch access V(a) inside initial static block.",
                    "[line 6] Noise contribution inside initial static block."}));
            // Only x remains, since y had its value before it was read.
            ASSERT_EQ(module.uninitialisedStaticReads().size(), 1u);
            EXPECT_EQ(module.uninitialisedStaticReads().begin()->first, "x");
        }
    }
}

} // namespace visitors_test
