// Walks, actions and collectors: post-order and pre-order sequences, written variables,
// resolution of pending calls on the way, hierarchical paths, ddx chains, the gather action,
// noise-source kinds and the small text operations.
#include <time.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/ExprActions.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/ExpandFuncCall.h"
#include "BindingStandIns.h"

namespace walks_test {

namespace {

using namespace exprtest;

// Records every node a walk hands it.
class Record : public ExprAction {
public:
    // A walk resolves pending calls against this module. PendingCallsResolveOnTheWay passes one;
    // the other tests keep the null default, which is enough for trees without such calls.
    explicit Record(ModuleRep* module = nullptr) : ExprAction(nullptr, module) { }
    GenericExpr* apply(GenericExpr& node) override
    {
        // Pointers are stored, not copies, so the walked tree has to outlive this list;
        // describeAll reads the nodes after the walk is over.
        nodes.push_back(&node);
        return &node;
    }
    std::vector<GenericExpr*> nodes;
};

std::vector<std::string> describeAll(const std::vector<GenericExpr*>& nodes)
{
    std::vector<std::string> texts;
    for (const GenericExpr* node : nodes) texts.push_back(describe(node));
    return texts;
}

std::vector<std::string> describeAll(const ExprCollection& nodes)
{
    return describeAll(nodes.nodes());
}

ExprCollection collectAll(GenericExpr& tree)
{
    ExprCollection found;
    // The predicate accepts everything, so the result shows the walk's own order and reach. The
    // collection holds pointers into the tree, which must therefore outlive it.
    tree.collectMatching(found, [](const GenericExpr&, const ExprCollection&) { return true; });
    return found;
}

TEST(Walks, PostOrderAndPreOrderSequences)
{
    ExprSession session;
    Build b(session.context());
    std::unique_ptr<GenericExpr> product(b.mult(b.add(b.id("a"), b.id("b")), b.id("c")));
    Record record;
    product->applyPostOrder(record);
    EXPECT_EQ(describeAll(record.nodes),
        (std::vector<std::string> {"a", "b", "(+ a b)", "c", "(* (+ a b) c)"}));

    std::unique_ptr<GenericExpr> conditional(
        new QuestionColon(b.context(), b.id("x"), b.id("y"), b.id("z"), at(1), nullptr));
    // Both walks take the operands as y, z, x: the first operand is visited last although it is
    // printed first. Pre-order puts the conditional before them, post-order after them.
    EXPECT_EQ(describeAll(collectAll(*conditional)),
        (std::vector<std::string> {"(?: x y z)", "y", "z", "x"}));
    Record conditionalRecord;
    conditional->applyPostOrder(conditionalRecord);
    EXPECT_EQ(describeAll(conditionalRecord.nodes),
        (std::vector<std::string> {"y", "z", "x", "(?: x y z)"}));

    // Indices and concatenation elements: pre-order only; ac_stim expressions: post-order only.
    std::unique_ptr<GenericExpr> element(b.indexed("arr", {b.id("i")}));
    EXPECT_EQ(describeAll(collectAll(*element)), (std::vector<std::string> {"arr[i]", "i"}));
    Record elementRecord;
    element->applyPostOrder(elementRecord);
    // Post-order hands over the element as one node and leaves the index i out, so an action that
    // must reach indices cannot rely on applyPostOrder.
    EXPECT_EQ(describeAll(elementRecord.nodes), (std::vector<std::string> {"arr[i]"}));
    std::unique_ptr<GenericExpr> concat(
        new ConcatExpr(b.context(), exprList({b.id("p"), b.id("q")}), at(1), nullptr));
    EXPECT_EQ(describeAll(collectAll(*concat)), (std::vector<std::string> {"{p,q}", "p", "q"}));
    std::unique_ptr<GenericExpr> stim(
        new AC_Stim(b.context(), exprList({b.id("m"), b.id("ph")}), at(1), nullptr));
    // Pre-order finds the ac_stim node alone; its expressions m and ph turn up just in the
    // post-order walk below, which yields three nodes.
    EXPECT_EQ(collectAll(*stim).size(), 1u);
    Record stimRecord;
    stim->applyPostOrder(stimRecord);
    EXPECT_EQ(describeAll(stimRecord.nodes).size(), 3u);
    EXPECT_EQ(describe(stimRecord.nodes[0]), "m");
    EXPECT_EQ(describe(stimRecord.nodes[1]), "ph");

    // The predicate sees what was collected so far.
    ExprCollection firstTwo;
    // Traced: the product is accepted at size 0 and the sum at size 1; from then on the size is 2
    // and nothing more is taken.
    product->collectMatching(
        firstTwo, [](const GenericExpr&, const ExprCollection& found) { return found.size() < 2; });
    EXPECT_EQ(describeAll(firstTwo), (std::vector<std::string> {"(* (+ a b) c)", "(+ a b)"}));
    // A connection term tests its connected expression only.
    std::unique_ptr<GenericExpr> connection(new ConnTerm(b.context(), b.id("n"), at(1), at(1)));
    // The ConnTerm itself is missing from the result, unlike the other parents in this test, which
    // come first in pre-order.
    EXPECT_EQ(describeAll(collectAll(*connection)), (std::vector<std::string> {"n"}));
}

// The flat, left-associated sum t0 + t1 + ... of the given number of terms.
GenericExpr* flatSum(Build& b, int terms)
{
    std::vector<std::string> names;
    for (int i = 0; i < terms; ++i) names.push_back("t" + std::to_string(i));
    // The first name is read unconditionally, so terms must be at least 1. With 1 the result is
    // the bare identifier t0 and no addition is built.
    GenericExpr* sum = b.id(names[0].c_str());
    // Each pass makes the sum so far the left operand: 3 terms give ((t0 + t1) + t2). The tree
    // grows one level deeper per term, and the newest term is the root's right operand.
    for (int i = 1; i < terms; ++i) sum = b.add(sum, b.id(names[i].c_str()));
    return sum;
}

// A walk gathers each node once, in the order met, on either side of the size past which the
// collection keeps an index of what it holds: gathering the same tree again into it adds
// nothing, and a collection moved or swapped keeps its answers.
TEST(Walks, GatheredNodesStayDistinct)
{
    ExprSession session;
    Build b(session.context());
    auto all = [](const GenericExpr&, const ExprCollection&) { return true; };
    for (int terms : {1, 2, 16, 17, 40, 300}) {
        SCOPED_TRACE(terms);
        std::unique_ptr<GenericExpr> sum(flatSum(b, terms));
        // n leaves are joined by n - 1 additions, so the term counts above give 1, 3, 31, 33, 79
        // and 599 nodes.
        const size_t nodes = static_cast<size_t>(2 * terms - 1);
        ExprCollection found = collectAll(*sum);
        ASSERT_EQ(found.size(), nodes);
        // A set drops repeated pointers, so the sizes agree only if no node was gathered twice.
        EXPECT_EQ(std::set<const GenericExpr*>(found.begin(), found.end()).size(), nodes);
        EXPECT_EQ(found[0], sum.get());
        // Pre-order runs down the left side first, so the root's right operand, the last term,
        // comes at the end. With one term, root and last term are the same node.
        EXPECT_EQ(describe(found.back()), "t" + std::to_string(terms - 1));
        // The predicate again accepts everything, so it cannot be what keeps repeats out; that is
        // left to the check for nodes already held.
        sum->collectMatching(found, all);
        EXPECT_EQ(found.size(), nodes);

        ExprCollection moved(std::move(found));
        // The moved-from collection is filled again below, so it has to be empty in its list and
        // in its lookups. If a lookup still knew the old nodes, the next gathering would skip them
        // and leave found too small.
        EXPECT_TRUE(found.empty());
        EXPECT_FALSE(found.contains(sum.get()));
        EXPECT_TRUE(moved.contains(sum.get()));
        sum->collectMatching(found, all);
        EXPECT_EQ(found.size(), nodes);
        ExprCollection other;
        // The root alone is put in by hand, so the swap trades a collection of one node for a full
        // one. After it, each side must answer for its new contents.
        other.push_back(sum.get());
        other.swap(moved);
        EXPECT_EQ(other.size(), nodes);
        EXPECT_EQ(moved.size(), 1u);
        sum->collectMatching(other, all);
        sum->collectMatching(moved, all);
        EXPECT_EQ(other.size(), nodes);
        EXPECT_EQ(moved.size(), nodes);
        // The lists are compared pointer by pointer, order included. They match because the root
        // put in by hand is also the first node in pre-order.
        EXPECT_EQ(moved.nodes(), found.nodes());
    }
}

double threadSeconds()
{
    timespec now {};
    // This clock counts CPU time used by the calling thread, so time spent waiting while other
    // processes run is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Gathering every term of a flat sum takes time linear in the terms. The test whether a node
// was gathered already once searched all the nodes before it: eight times the terms took some
// 64 times as long (a sum of 32000 terms, seconds). The best of five walks over 2000 terms and
// over 16000: linear work grows about eight times; the bound leaves room for the caches and a
// loaded machine.
TEST(Walks, GatheringAFlatSumIsLinearInItsTerms)
{
    ExprSession session;
    Build b(session.context());
    auto bestSeconds = [&b](int terms) {
        // The tree is built once, outside the timed stretch, so allocating its nodes does not
        // count.
        std::unique_ptr<GenericExpr> sum(flatSum(b, terms));
        double best = 0;
        for (int run = 0; run < 5; ++run) {
            const double start = threadSeconds();
            const ExprCollection found = collectAll(*sum);
            const double seconds = threadSeconds() - start;
            EXPECT_EQ(found.size(), static_cast<size_t>(2 * terms - 1));
            // best starts at 0, which no run could undercut, so the first run has to set it
            // unconditionally.
            if (run == 0 || seconds < best) best = seconds;
        }
        return best;
    };
    const double small = bestSeconds(2000);
    const double large = bestSeconds(16000);
    // The terms grow eightfold: linear work gives a ratio near 8, quadratic work near 64. The
    // limit of 24 is three times the linear ratio and still well below the quadratic one.
    EXPECT_LT(large, 24 * small) << "2000 terms: " << small << " s, 16000 terms: " << large << " s";
}

// A system call that stores into its seed argument.
class SeedWriter : public FunctionCall {
public:
    SeedWriter(ParseContext* context, GenericExpr* seed)
        : FunctionCall(context, "$random", seed, at(1), nullptr)
    {
    }
    void collectWrittenVariables(ExprCollection& written) override
    {
        // The constructor's single argument is the front of the argument list. Just the seed node
        // is reported; what lies beneath it is not searched.
        written.push_back(arguments().front());
    }
};

TEST(Walks, WrittenVariables)
{
    ExprSession session;
    Build b(session.context());
    std::unique_ptr<GenericExpr> assignment(new InlineAssn(
        b.context(), b.id("x"), new SeedWriter(b.context(), b.id("seed")), at(1), nullptr));
    ExprCollection written;
    assignment->collectWrittenVariables(written);
    // The assignment's own target x is not reported; the result holds what the call inside the
    // assigned value stores into.
    EXPECT_EQ(describeAll(written), (std::vector<std::string> {"seed"}));
    std::unique_ptr<GenericExpr> sum(b.add(b.id("y"),
        new QuestionColon(b.context(), b.id("c"), b.integer(1),
            new SeedWriter(b.context(), b.id("s")), at(1), nullptr)));
    ExprCollection fromSum;
    sum->collectWrittenVariables(fromSum);
    // The writer sits in the last operand of a conditional that is itself the right operand of the
    // sum, so the walk has to descend through both.
    EXPECT_EQ(describeAll(fromSum), (std::vector<std::string> {"s"}));
}

TEST(Walks, PendingCallsResolveOnTheWay)
{
    ExprSession session;
    Build b(session.context());
    ModuleStandIn module({{"a", 8}});
    std::unique_ptr<GenericExpr> call(new AccessOrUserFuncCall(
        b.context(), b.intern("V"), exprList({b.id("a")}), at(1), nullptr));
    Record record(&module);
    call->applyPostOrder(record);
    EXPECT_EQ(describeAll(record.nodes), (std::vector<std::string> {"V(a)"}));
    // No explicit resolving call was made: the walk with a module has left the resolved access in
    // target().
    EXPECT_EQ(describe(static_cast<AccessOrUserFuncCall*>(call.get())->target()), "V(a)");
    std::unique_ptr<GenericExpr> tooMany(new AccessOrUserFuncCall(
        b.context(), b.intern("V"), exprList({b.id("a"), b.id("b"), b.id("c")}), at(4), nullptr));
    // Both refusals below happen with a null module, so they come from the form of the call and
    // not from a name lookup.
    Record withoutModule;
    EXPECT_EQ(errorOf([&] { tooMany->applyPostOrder(withoutModule); }),
        errorText("Invalid net access or function call ('V').", 4));
    std::unique_ptr<GenericExpr> literal(new AccessOrUserFuncCall(
        b.context(), b.intern("V"), exprList({b.integer(1)}), at(4), nullptr));
    EXPECT_EQ(errorOf([&] { literal->applyPostOrder(withoutModule); }),
        errorText("Invalid expression in access or call 'V'.", 4));
}

TEST(Walks, HierarchicalPaths)
{
    auto join = [](std::vector<const char*> names, const char* separator) {
        NameList path(names.begin(), names.end());
        return joinHierarchicalPath(path, separator);
    };
    EXPECT_EQ(join({"top", "sub", "net"}, "."), "top.sub.net");
    EXPECT_EQ(join({"top", "sub", "net"}, " "), "top sub net");
    EXPECT_EQ(join({"."}, "."), "");
    // Leading dots bring their own separation: plain joining would give "...a" here and "..a" in
    // the next case, one dot more than expected.
    EXPECT_EQ(join({"..", "a"}, "."), "..a");
    EXPECT_EQ(join({".", "a"}, "."), ".a");
}

ddxOp* makeDdx(ParseContext* c, GenericExpr* operand, const char* access, const char* node)
{
    auto* reference = new BranchAccessRef;
    reference->accessName = c->internText(access);
    // Only first is filled in, so the reference names a single node or branch. The reference is
    // passed on to the operator and not deleted here.
    reference->first = std::make_unique<NetRef>(c->internText(node), nullptr, nullptr);
    return new ddxOp(c, operand, reference, at(2), true, nullptr);
}

TEST(Walks, DdxBindingAndChainPrefixes)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    ModuleStandIn module({{"a", 8}, {"x", 10}, {"vn", 9}, {"br", 6}});
    ddxOp* inner = makeDdx(c, b.id("x"), "V", "a");
    ddxOp* middle = makeDdx(c, inner, "V", "a");
    // Only the outermost operator is held; middle and inner hang below it as nested operands,
    // giving I(a) over V(a) over V(a), applied to x.
    std::unique_ptr<ddxOp> outer(makeDdx(c, middle, "I", "a"));
    // Binding the outermost operator binds the nested ones too, and the numbers 0, 1 and 2 are
    // handed out from the outside in.
    EXPECT_EQ(errorOf([&] { outer->bindInModule(nullptr, &module); }), "");
    EXPECT_EQ(outer->scopeNumber(), 0);
    EXPECT_EQ(middle->scopeNumber(), 1);
    EXPECT_EQ(inner->scopeNumber(), 2);
    EXPECT_EQ(inner->enclosingDdx(), middle);
    EXPECT_EQ(middle->enclosingDdx(), outer.get());
    EXPECT_EQ(outer->enclosingDdx(), nullptr);
    // No scope may stay current after the bind, or a later operator would be taken as nested in
    // this one.
    EXPECT_EQ(module.currentDdxScope(), nullptr);
    EXPECT_EQ(module.nestedDdxScopes(outer.get()), std::vector<ddxOp*> {middle});
    // Chains start at the nearest enclosing operator and grow outward, without inner itself. The
    // outermost operator has no encloser and so no chain.
    EXPECT_EQ(collectChainPrefixes(*inner),
        (std::vector<std::vector<ddxOp*>> {{middle}, {middle, outer.get()}}));
    EXPECT_TRUE(collectChainPrefixes(*outer).empty());
    // The identifier in the innermost operand knows its ddx operator.
    EXPECT_EQ(static_cast<SymbolicIdentifier*>(inner->operand())->enclosingDdx(), inner);

    std::unique_ptr<ddxOp> vector(makeDdx(c, b.id("x"), "V", "vn"));
    EXPECT_EQ(errorOf([&] { vector->bindInModule(nullptr, &module); }),
        errorText("Vector state variables are not yet supported as ddx arguments.", 2));
    std::unique_ptr<ddxOp> variable(makeDdx(c, b.id("x"), "V", "x"));
    EXPECT_EQ(errorOf([&] { variable->bindInModule(nullptr, &module); }),
        errorText("'x' is not a valid state variable for use within ddx.", 2));
    std::unique_ptr<ddxOp> access(makeDdx(c, b.id("x"), "Q", "a"));
    EXPECT_EQ(errorOf([&] { access->bindInModule(nullptr, &module); }),
        nameErrorText("Invalid access specifier 'Q' for ddx with-respect-to variable."));
    std::unique_ptr<ddxOp> branch(makeDdx(c, b.id("x"), "I", "br"));
    EXPECT_EQ(errorOf([&] { branch->bindInModule(nullptr, &module); }), "");
    // Three refused bindings came before this check, so a failed bind must not leave its operator
    // behind as the current scope.
    EXPECT_EQ(module.currentDdxScope(), nullptr);
}

// The subsequences of a chain keep the operators' order and come once per sequence of quantity
// names, the first operator of a quantity standing for later ones; each is given as the
// positions of its operators in the chain.
TEST(Walks, DdxChainSubsequences)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    struct Case {
        std::vector<const char*> nodes;
        std::vector<std::string> expected;
    };
    // Distinct names give 2^n - 1 results, so three operators give seven. For a, b, a, position 2
    // alone repeats the name sequence of position 0 and is dropped, while "0 2" (a a) and "1 2" (b
    // a) are new, which leaves six.
    const Case cases[] = {
        {{"a"}, {"0"}},
        {{"a", "b"}, {"0", "1", "0 1"}},
        {{"b", "a"}, {"0", "1", "0 1"}},
        {{"a", "b", "c"}, {"0", "1", "0 1", "2", "0 2", "1 2", "0 1 2"}},
        {{"a", "a", "a"}, {"0", "0 1", "0 1 2"}},
        {{"a", "b", "a"}, {"0", "1", "0 1", "0 2", "1 2", "0 1 2"}},
        {{}, {}},
    };
    for (const Case& param : cases) {
        std::vector<std::unique_ptr<ddxOp>> owned;
        DdxChain chain;
        for (const char* node : param.nodes) {
            owned.emplace_back(makeDdx(c, b.integer(1), "V", node));
            owned.back()->checkStatementContext(nullptr); // gives the operator its quantity
            chain.push_back(owned.back().get());
        }
        std::vector<std::string> found;
        const std::vector<DdxChain> subsequences = collectChainSubsequences(chain);
        // Appended after what a list holds already, they come the same.
        std::vector<DdxChain> appended {DdxChain {nullptr}};
        appendChainSubsequences(chain, appended);
        ASSERT_EQ(appended.size(), subsequences.size() + 1) << param.nodes.size() << " operators";
        EXPECT_EQ(appended.front(), DdxChain {nullptr});
        EXPECT_TRUE(std::equal(subsequences.begin(), subsequences.end(), appended.begin() + 1));
        for (const DdxChain& subsequence : subsequences) {
            std::string positions;
            for (const ddxOp* op : subsequence) {
                // Operators are found by pointer and not by name, so two operators for node a stay
                // apart as positions 0 and 2.
                auto where = std::find(chain.begin(), chain.end(), op);
                positions += (positions.empty() ? "" : " ") + std::to_string(where - chain.begin());
            }
            found.push_back(positions);
        }
        EXPECT_EQ(found, param.expected) << param.nodes.size() << " operators";
    }
}

// Stand-ins of the two expandable call families.
class TableModelStandIn : public FunctionCall, public ExpandFuncCall {
public:
    TableModelStandIn(ParseContext* context, GenericExpr* argument)
        : FunctionCall(context, "$table_model", argument, at(1), nullptr)
    {
    }
    bool isUserFunctionCall() const override { return false; }
    // ExpandFuncCall is a second base beside FunctionCall; returning this converts to it, so code
    // holding a GenericExpr pointer gets the right address through this virtual call.
    ExpandFuncCall* asExpandableCall() override { return this; }
};

class UserCallStandIn : public FunctionCall, public ExpandFuncCall {
public:
    UserCallStandIn(ParseContext* context, GenericExpr* argument)
        : FunctionCall(context, "f", argument, at(1), nullptr)
    {
    }
    // This answer separates the two families: with -Xno-inline the gather action leaves the user
    // call out and keeps the table call.
    bool isUserFunctionCall() const override { return true; }
    ExpandFuncCall* asExpandableCall() override { return this; }
};

TEST(Walks, GatherActionFollowsInlining)
{
    for (bool inlining : {true, false}) {
        SCOPED_TRACE(inlining ? "inlining" : "-Xno-inline");
        ExprSession session(
            inlining ? std::vector<std::string> {} : std::vector<std::string> {"-Xno-inline"});
        ParseContext* c = session.context();
        Build b(c);
        auto* table = new TableModelStandIn(c, b.id("x"));
        auto* user = new UserCallStandIn(c, table);
        std::unique_ptr<GenericExpr> tree(b.add(user, b.integer(1)));
        std::vector<GenericExpr*> calls;
        GatherExpandFuncCall gather(calls, nullptr, nullptr);
        tree->applyPostOrder(gather);
        // The table call is the argument of the user call, so post-order meets it first.
        std::vector<GenericExpr*> expected = {table};
        if (inlining) expected.push_back(user);
        EXPECT_EQ(calls, expected);
        // The call is returned in both passes, even with -Xno-inline, where the walk did not
        // gather it. The list was compared before, so whatever these direct calls do to it has no
        // effect on the test.
        EXPECT_EQ(gather.apply(*user), user);
        EXPECT_EQ(gather.apply(*tree), nullptr);
    }
    ExprSession session;
    Build b(session.context());
    DisableSmartSmoothing disable;
    std::unique_ptr<SmoothBooleanOperation> smooth(
        new SmoothBooleanOperation(b.context(), b.id("x"), "<", b.integer(1), at(1), nullptr));
    // The node is handled in place: the same pointer comes back and isPlain() holds afterwards.
    // Null is the answer for a node of another kind.
    EXPECT_EQ(disable.apply(*smooth), smooth.get());
    EXPECT_TRUE(smooth->isPlain());
    std::unique_ptr<GenericExpr> other(b.id("x"));
    EXPECT_EQ(disable.apply(*other), nullptr);
}

TEST(Walks, NoiseKindsAndSmallTexts)
{
    ExprSession session;
    ParseContext* c = session.context();
    Build b(c);
    WhiteNoise white(c, b.integer(1), nullptr, at(1), nullptr);
    FlickerNoise flicker(c, b.integer(1), b.integer(2), nullptr, at(1), nullptr);
    NoiseTable table(c, "\"f\"", nullptr, at(1), 0, nullptr);
    EXPECT_EQ(white.noiseSourceKind(), "VLX_WHITE_NOISE_SRC");
    EXPECT_EQ(flicker.noiseSourceKind(), "VLX_FLICKER_NOISE_SRC");
    EXPECT_EQ(table.noiseSourceKind(), "VLX_TABLE_NOISE_SRC");
    EXPECT_EQ(flicker.staticExponentText(), "2");
    FlickerNoise varying(c, b.integer(1), b.id("x"), nullptr, at(1), nullptr);
    // An exponent that is a variable has no static text, and the empty string says so; the literal
    // exponent above gives "2".
    EXPECT_EQ(varying.staticExponentText(), "");

    std::string structure;
    printStringLiteralStructure(structure, "\"ab\"");
    // The length counts the quotes: two letters and two quote characters make 4.
    EXPECT_EQ(structure, "s{4 \"ab\"}");
    std::unique_ptr<GenericExpr> minusInf(
        new UnaryNegation(c, new RealInfinity(c, at(1), nullptr), at(1), nullptr));
    EXPECT_EQ(rangeBoundStructureText(*minusInf), "r{-inf}");
    EXPECT_EQ(rangeBoundCText(*minusInf), "-HUGE_VAL");
    // release() hands the whole negation to the new node, so minusInf is null from here on. The
    // two negations cancel, and the bound becomes plain infinity.
    std::unique_ptr<GenericExpr> plusInf(new UnaryNegation(c, minusInf.release(), at(1), nullptr));
    EXPECT_EQ(rangeBoundStructureText(*plusInf), "r{inf}");
    EXPECT_EQ(rangeBoundCText(*plusInf), "HUGE_VAL");
    std::unique_ptr<GenericExpr> finite(b.real("2.5"));
    EXPECT_EQ(rangeBoundCText(*finite), "2.5");
    EXPECT_EQ(rangeBoundStructureText(*finite), "r{2.5}");
    ExprList texts = {b.real("1.5"), b.integer(3)};
    std::string joined;
    joinSourceTexts(joined, texts);
    EXPECT_EQ(joined, "1.5, 3");
    // The list holds raw pointers and joinSourceTexts does not take them over, so they are deleted
    // here.
    for (GenericExpr* e : texts) delete e;
}

} // namespace

} // namespace walks_test
