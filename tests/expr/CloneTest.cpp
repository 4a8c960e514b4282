// Copies of expression trees with substitution: the rules per class, the special keys, list
// copies, and that copies are unbound and independent of the tree they were made from.
#include "ExprTestSupport.h"

#include "ast/expr/ExprAction.h"
#include "functions/TanhFunc.h"

namespace clone_test {

using namespace exprtest;

namespace {

using Maker = std::function<GenericExpr*(Build&)>;
using MapMaker = std::function<std::vector<std::pair<std::string, GenericExpr*>>(Build&)>;

// One rule of copying: a tree, the substitutions applied while it is copied, and the text that
// describe must give for the copy.
struct CloneCase {
    const char* title;
    // The tree and the map are functions rather than ready nodes, because nodes need the context
    // of a session and each case creates its own session.
    Maker tree;
    // Gives pairs of key and replacement. A key is an identifier, or a class name with a space in
    // front that stands for all accesses of that class.
    MapMaker map;
    std::string expected;
};

// Creates the list on the heap for a node or for the caller to take over. Null entries are kept,
// which some cases need for omitted arguments.
ExprList* list(std::vector<GenericExpr*> entries)
{
    return new ExprList(entries.begin(), entries.end());
}

// Runs each case through the same steps: describe the tree, copy it twice with the same map, and
// check both the result and that tree and map were left as they were.
TEST(Clone, Rules)
{
    auto none = [](Build&) { return std::vector<std::pair<std::string, GenericExpr*>> {}; };
    const std::vector<CloneCase> cases = {
        {"sum with a constant for x", [](Build& b) { return b.add(b.id("x"), b.id("y")); },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"x", b.integer(3)}};
            },
            "(+ 3 y)"},
        {"no substitution inside a replacement", [](Build& b) { return b.id("x"); },
            [](Build& b) {
                // x becomes y + 1, and the y inside it stays although the map has an entry for y.
                // A replacement is copied as it is and not searched again, so even a map whose
                // entries name each other comes to an end.
                return std::vector<std::pair<std::string, GenericExpr*>> {
                    {"x", b.add(b.id("y"), b.integer(1))}, {"y", b.integer(2)}};
            },
            "(+ y 1)"},
        {"indexed, array renamed", [](Build& b) { return b.indexed("a", {b.id("i")}); },
            [](Build& b) {
                // When a plain name replaces the array, only the name changes and the index i is
                // kept.
                return std::vector<std::pair<std::string, GenericExpr*>> {{"a", b.id("b")}};
            },
            "b[i]"},
        {"indexed, index replaced", [](Build& b) { return b.indexed("a", {b.id("i")}); },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"i", b.integer(2)}};
            },
            "a[2]"},
        {"indexed, array by an expression", [](Build& b) { return b.indexed("a", {b.id("i")}); },
            [](Build& b) {
                // An expression cannot carry an index, so p + q takes the place of the whole a[i]
                // and the index is dropped.
                return std::vector<std::pair<std::string, GenericExpr*>> {
                    {"a", b.add(b.id("p"), b.id("q"))}};
            },
            "(+ p q)"},
        {"indexed, array by an indexed name", [](Build& b) { return b.indexed("a", {b.id("i")}); },
            [](Build& b) {
                // The entry is already indexed and cannot take a second index, so it is ignored
                // and a[i] is copied as it stands.
                return std::vector<std::pair<std::string, GenericExpr*>> {
                    {"a", b.indexed("c", {b.integer(0)})}};
            },
            "a[i]"},
        {"branch accesses replaced",
            [](Build& b) { return b.sub(b.branch("a", "b"), b.branch("c")); },
            [](Build& b) {
                // The space in front keeps the key apart from identifiers. It matches both
                // accesses, V(a,b) and V(c), and each of them is replaced by the constant.
                return std::vector<std::pair<std::string, GenericExpr*>> {
                    {" BranchValue", b.real("0")}};
            },
            "(- 0 0)"},
        {"branch accesses kept", [](Build& b) { return b.sub(b.branch("a", "b"), b.branch("c")); },
            none, "(- V(a,b) V(c))"},
        {"extern accesses replaced",
            [](Build& b) {
                // The path is static so that it still exists after this function has returned the
                // node that was given its address.
                static NameList path;
                return b.add(
                    new ExternNetValue(b.context(), "V", &path, nullptr, at(1), nullptr, false),
                    b.branch("a"));
            },
            [](Build& b) {
                // This key matches the extern access only; V(a) in the same sum is copied, so the
                // two classes are told apart.
                return std::vector<std::pair<std::string, GenericExpr*>> {
                    {" ExternNetValue", b.integer(7)}};
            },
            "(+ 7 V(a))"},
        {"names are not special keys", [](Build& b) { return b.id("BranchValue"); },
            [](Build& b) {
                // The identifier is called BranchValue without the space, so the key does not
                // match it.
                return std::vector<std::pair<std::string, GenericExpr*>> {
                    {" BranchValue", b.integer(1)}};
            },
            "BranchValue"},
        {"xnor",
            [](Build& b) {
                // The form with "~" in front of the operands is the negated exclusive or; the copy
                // has to keep the negation as well as the operator.
                return new BitwiseOperation(
                    b.context(), "~", b.id("a"), "^", b.id("b"), at(1), nullptr);
            },
            none, "(~ (^ a b))"},
        {"shift",
            [](Build& b) {
                return new BitwiseOperation(
                    b.context(), b.id("a"), "<<<", b.integer(2), at(1), nullptr);
            },
            none, "(<<< a 2)"},
        {"reduction",
            [](Build& b) {
                return new UnaryReduction(b.context(), b.id("x"), "~&", at(1), nullptr);
            },
            none, "(~& x)"},
        {"case equality",
            [](Build& b) {
                return new EqualOperation(b.context(), b.id("a"), "===", b.id("b"), at(1), nullptr);
            },
            none, "(eq=== a b)"},
        {"logical and",
            [](Build& b) {
                return new BooleanOperation(
                    b.context(), b.id("a"), "&&", b.id("b"), at(1), nullptr);
            },
            none, "(&& a b)"},
        {"conditional",
            [](Build& b) {
                return new QuestionColon(
                    b.context(), b.id("c"), b.id("x"), b.integer(0), at(1), nullptr);
            },
            [](Build& b) {
                // Only the condition is named in the map, so the two values must be copied
                // unchanged.
                return std::vector<std::pair<std::string, GenericExpr*>> {{"c", b.integer(1)}};
            },
            "(?: 1 x 0)"},
        {"unary operators",
            [](Build& b) {
                // Three different unary operators are nested, so a copy that lost or swapped one
                // of them would show in the text.
                return new UnaryNegation(b.context(),
                    new UnaryLogicalNegation(b.context(),
                        new UnaryBitwiseNegation(b.context(), b.id("x"), at(1), nullptr), at(1),
                        nullptr),
                    at(1), nullptr);
            },
            none, "(- (! (~ x)))"},
        {"remainder and quotient",
            [](Build& b) {
                return new RemainderExpr(b.context(),
                    new DivExpr(b.context(), b.id("x"), b.id("y"), at(1), nullptr), b.integer(2),
                    at(1), nullptr);
            },
            none, "(% (/ x y) 2)"},
        {"concatenation",
            [](Build& b) {
                return new ConcatExpr(b.context(), list({b.id("a"), b.integer(1)}), at(1), nullptr);
            },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"a", b.integer(9)}};
            },
            "{9,1}"},
        {"replication",
            [](Build& b) {
                return new ConcatExpr(b.context(), list({b.id("n")}),
                    new ConcatExpr(b.context(), list({b.id("a")}), at(1), nullptr), at(1), nullptr);
            },
            [](Build& b) {
                // The count is substituted like any other operand, while the group it repeats
                // keeps its own entry a.
                return std::vector<std::pair<std::string, GenericExpr*>> {{"n", b.integer(2)}};
            },
            "{2{a}}"},
        {"wrapper copies what it wraps",
            [](Build& b) { return new WrapperExpr(b.context(), nullptr, b.id("x")); },
            [](Build& b) {
                // The copy is the constant 4 with no wrapper around it, so the substitution
                // reaches through the wrapper and the wrapper is not copied.
                return std::vector<std::pair<std::string, GenericExpr*>> {{"x", b.integer(4)}};
            },
            "4"},
        {"port access",
            [](Build& b) {
                NetRef p(b.intern("p"), b.integer(1), nullptr);
                return new PortValue(b.context(), "I", p, at(1), nullptr);
            },
            none, "port I(<p[1]>)"},
        {"nature attribute",
            [](Build& b) {
                return new HierarchicalReference(
                    b.context(), "n", "potential", "abstol", nullptr, at(1), nullptr);
            },
            none, "n.potential.abstol"},
        {"ac_stim",
            [](Build& b) {
                return new AC_Stim(
                    b.context(), list({b.str("\"ac\""), b.id("m"), b.integer(0)}), at(1), nullptr);
            },
            [](Build& b) {
                // Only m is replaced. The two nulls at the end of the expected text are arguments
                // that were not given, and they must stay absent in the copy.
                return std::vector<std::pair<std::string, GenericExpr*>> {{"m", b.real("2.0")}};
            },
            "ac_stim(\"ac\",2.0,0,null,null)"},
        {"white noise",
            [](Build& b) {
                // No name is given, and the expected text shows the default "__white__"; the
                // flicker case after it shows that a given name is kept.
                return new WhiteNoise(b.context(), b.id("p"), nullptr, at(1), nullptr);
            },
            none, "white_noise(p,\"__white__\")"},
        {"flicker noise",
            [](Build& b) {
                return new FlickerNoise(
                    b.context(), b.id("p"), b.id("e"), b.str("\"f\""), at(1), nullptr);
            },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"e", b.integer(1)}};
            },
            "flicker_noise(p,1,\"f\")"},
        {"noise table literal",
            [](Build& b) {
                auto* t = new NoiseTableArgument;
                // The array is a literal inside the argument, not a direct operand of the node.
                // The expected {1,2} proves that the substitution of v also reaches in there.
                t->arrayLiteral =
                    new ConcatExpr(b.context(), list({b.integer(1), b.id("v")}), at(1), nullptr);
                return new NoiseTable(b.context(), t, nullptr, at(1), 1, nullptr);
            },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"v", b.integer(2)}};
            },
            "noise_table_log({1,2},\"__table__\")"},
        {"noise table file",
            [](Build& b) {
                // The 0 gives noise_table in the text, where the case before has 1 and gives
                // noise_table_log.
                return new NoiseTable(
                    b.context(), b.intern("\"f.tbl\""), nullptr, at(1), 0, nullptr);
            },
            none, "noise_table(\"f.tbl\",\"__table_file__\")"},
        {"smoothed comparison",
            [](Build& b) {
                return new SmoothBooleanOperation(
                    b.context(), b.id("a"), ">=", b.id("b"), at(1), nullptr);
            },
            [](Build& b) {
                // The operand changes from a to z, and the copy is still a smoothed comparison
                // with the same operator.
                return std::vector<std::pair<std::string, GenericExpr*>> {{"a", b.id("z")}};
            },
            "smooth(>= z b)"},
        {"tanh call", [](Build& b) { return new TanhFunc(b.context(), b.id("x"), at(1), nullptr); },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"x", b.integer(1)}};
            },
            "tanh(1)"},
        {"unresolved call",
            [](Build& b) {
                // The second argument is null. It must be copied as null, since leaving it out
                // would move later arguments to other positions.
                return new AccessOrUserFuncCall(
                    b.context(), "f", list({b.id("x"), nullptr}), at(1), nullptr);
            },
            [](Build& b) {
                return std::vector<std::pair<std::string, GenericExpr*>> {{"x", b.integer(1)}};
            },
            "f?(1,null)"},
        {"port connection",
            [](Build& b) { return new ConnTerm(b.context(), b.id("n"), at(1), at(2)); }, none,
            "conn n"},
        {"constants",
            [](Build& b) {
                return b.add(new TextualSymbol(b.context(), "VLX_KSMOOTH", at(1), nullptr),
                    b.add(b.real("1.5"), b.str("\"s\"")));
            },
            none, "(+ VLX_KSMOOTH (+ 1.5 \"s\"))"},
    };
    for (const CloneCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A new session for each case keeps anything that one case stores in the context away from
        // the next.
        ExprSession session;
        Build b(session.context());
        std::unique_ptr<GenericExpr> tree(c.tree(b));
        std::string before = describe(tree.get());
        SubstitutionMap map;
        // The map holds plain pointers, so this vector owns the replacements and frees them at the
        // end of the case. That works only because copying does not take them over.
        std::vector<std::unique_ptr<GenericExpr>> mapped;
        for (auto& entry : c.map(b)) {
            map[entry.first] = entry.second;
            mapped.emplace_back(entry.second);
        }
        std::string mapBefore;
        // The map is written out before and after the copy; equal texts mean that no replacement
        // was altered.
        for (auto& entry : map) mapBefore += entry.first + "=" + describe(entry.second) + ";";
        std::unique_ptr<GenericExpr> copy(tree->clone(map));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(describe(copy.get()), c.expected);
        // The tree and the map are untouched, and the map serves a second copy alike.
        EXPECT_EQ(describe(tree.get()), before);
        std::string mapAfter;
        for (auto& entry : map) mapAfter += entry.first + "=" + describe(entry.second) + ";";
        EXPECT_EQ(mapAfter, mapBefore);
        // The second copy would go wrong if the first had moved nodes out of the map or the tree
        // instead of copying them.
        std::unique_ptr<GenericExpr> again(tree->clone(map));
        EXPECT_EQ(describe(again.get()), c.expected);
        // Copies share no node with the map or with the tree.
        for (auto& m : mapped) EXPECT_NE(copy.get(), m.get());
        // Only the roots are compared here. SharesNoNodeAndIsUnbound compares the nodes one by
        // one.
        EXPECT_NE(copy.get(), tree.get());
        EXPECT_EQ(copy->location().beginLine, tree->location().beginLine);
    }
}

// Records every node a walk meets.
class Collect : public ExprAction {
public:
    // Returns the node it was given, so the walk only looks at the tree and puts nothing else in
    // its place.
    GenericExpr* apply(GenericExpr& node) override
    {
        nodes.push_back(&node);
        return &node;
    }
    // Plain pointers in the order of the walk; they are valid only while the tree exists.
    std::vector<GenericExpr*> nodes;
};

// Checks that a copy keeps its owner and context but none of the results of binding, and that it
// has no node in common with the tree.
TEST(Clone, SharesNoNodeAndIsUnbound)
{
    ExprSession session;
    Build b(session.context());
    OwnerStandIn owner({});
    std::unique_ptr<GenericExpr> tree(new AddExpr(
        session.context(), b.integer(1), b.mult(b.real("2.0"), b.integer(3)), at(3), &owner));
    // The flags are set to values other than zero first; otherwise the zeros expected in the copy
    // would prove nothing.
    tree->setDependencyFlags(16);
    tree->setDependencyFlags2(8);
    std::unique_ptr<GenericExpr> copy(cloneExpr(tree.get()));
    EXPECT_EQ(copy->parent(), &owner);
    EXPECT_EQ(copy->context(), session.context());
    EXPECT_EQ(copy->dependencyFlags(), 0u);
    EXPECT_EQ(copy->dependencyFlags2(), 0u);
    EXPECT_EQ(copy->scope(), nullptr);
    Collect inTree, inCopy;
    tree->applyPostOrder(inTree);
    copy->applyPostOrder(inCopy);
    // 1 + 2.0 * 3 has five nodes. Without this comparison a copy with too few nodes could pass the
    // loop below.
    ASSERT_EQ(inTree.nodes.size(), inCopy.nodes.size());
    for (GenericExpr* node : inCopy.nodes)
        EXPECT_EQ(std::find(inTree.nodes.begin(), inTree.nodes.end(), node), inTree.nodes.end());
}

// Collects the classes whose copy is not simply the same node again: some change their class, some
// lose a mark, and some share or rebuild a part.
TEST(Clone, ClassSpecificAnswers)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    // The infinite bound copies to a plain real constant; a textual symbol to a named constant.
    std::unique_ptr<GenericExpr> infinity(new RealInfinity(ctx, at(1), nullptr));
    std::unique_ptr<GenericExpr> infinityCopy(cloneExpr(infinity.get()));
    // The original is known as infinity by its sign 1. The copy has the sign 0 and keeps only the
    // number, so code that asks for the sign must ask the original.
    EXPECT_EQ(infinity->infinitySign(), 1);
    EXPECT_EQ(infinityCopy->infinitySign(), 0);
    EXPECT_EQ(describe(infinityCopy.get()), "3.40282346638528860e+38");
    std::unique_ptr<GenericExpr> textual(new TextualSymbol(ctx, "VLX_KSMOOTH", at(1), nullptr));
    std::unique_ptr<GenericExpr> textualCopy(cloneExpr(textual.get()));
    // The change of class has an effect here: the copy counts as invariant although the original
    // does not.
    EXPECT_FALSE(textual->isInvariant());
    EXPECT_TRUE(textualCopy->isInvariant());
    // A copied temporary is a plain identifier.
    std::unique_ptr<SymbolicIdentifier> temp(
        new InlineFuncTempVar(ctx, b.intern("t"), nullptr, at(1), nullptr));
    std::unique_ptr<GenericExpr> tempCopy(cloneExpr(temp.get()));
    auto* copiedIdentifier = dynamic_cast<SymbolicIdentifier*>(tempCopy.get());
    ASSERT_NE(copiedIdentifier, nullptr);
    EXPECT_TRUE(temp->isInlineFunctionTemp());
    EXPECT_FALSE(copiedIdentifier->isInlineFunctionTemp());
    // The kind 0 and the empty resolved name are those of an identifier not yet bound, so the copy
    // must be bound before it is used.
    EXPECT_EQ(copiedIdentifier->symbolKind(), 0);
    EXPECT_EQ(copiedIdentifier->resolvedName(), "");
    // The path form shares its path.
    NameList path = {b.intern("top"), b.intern("x")};
    std::unique_ptr<SymbolicIdentifier> dotted(
        new SymbolicIdentifier(ctx, &path, nullptr, at(1), nullptr));
    std::unique_ptr<GenericExpr> dottedCopy(cloneExpr(dotted.get()));
    // The pointers are the same, not just the contents. The path must therefore outlive both the
    // original and the copy, which is why it is declared before them.
    EXPECT_EQ(static_cast<SymbolicIdentifier*>(dottedCopy.get())->namePath(), &path);
    // Logic literals copy through the unsized form.
    std::unique_ptr<LogicValue> logic(
        new LogicValue(ctx, 4, parseBasedLiteral(ctx, "'sb1", at(1)), at(1), nullptr));
    // The original has the size 4, but the copy is unsized and 32 bits wide. Its signed digit 1 is
    // a set sign bit, which is spread over all the bits, so the value is -1.
    std::unique_ptr<GenericExpr> logicCopy(cloneExpr(logic.get()));
    auto* copiedLogic = static_cast<LogicValue*>(logicCopy.get());
    EXPECT_FALSE(copiedLogic->isSized());
    EXPECT_EQ(copiedLogic->bits().width, 32);
    EXPECT_EQ(copiedLogic->integerValue(), -1);
    // Clears the log so that the message looked for further down can only come from the literal
    // built next or from its copy.
    collectedMessages().clear();
    std::unique_ptr<LogicValue> wide(
        new LogicValue(ctx, 64, parseBasedLiteral(ctx, "'bx", at(5)), at(5), nullptr));
    // Building the 64 bit literal is silent. The warning comes only with the copy, which has to
    // fit the 64 bits into the 32 of the unsized form.
    EXPECT_EQ(collectedMessages(), "");
    std::unique_ptr<GenericExpr> wideCopy(cloneExpr(wide.get()));
    EXPECT_NE(collectedMessages().find(
                  "Redundant bits in numeric literal: 64 bit value but size is 32 bits"),
        std::string::npos);
    // Noise sources copy unregistered; a logarithmic table stays logarithmic.
    auto* table = new NoiseTableArgument;
    table->arrayName = b.intern("vals");
    std::unique_ptr<NoiseTable> noise(new NoiseTable(ctx, table, nullptr, at(1), 1, nullptr));
    std::unique_ptr<GenericExpr> noiseCopy(cloneExpr(noise.get()));
    EXPECT_EQ(static_cast<NoiseTable*>(noiseCopy.get())->logarithmic(), 1);
    // -1 means not registered. The copy gets a number of its own only when it is bound.
    EXPECT_EQ(static_cast<NoiseTable*>(noiseCopy.get())->sourceIndex(), -1);
    EXPECT_EQ(describe(noiseCopy.get()), "noise_table_log(vals,\"__table__\")");
    // A smoothed comparison is rebuilt: plain again, with fresh plain and smoothed forms.
    std::unique_ptr<SmoothBooleanOperation> smooth(
        new SmoothBooleanOperation(ctx, b.id("a"), "<", b.id("b"), at(1), nullptr));
    // The mark is set on the original before copying, so that the copy shows whether it is carried
    // over.
    smooth->setPlain();
    std::unique_ptr<GenericExpr> smoothCopy(cloneExpr(smooth.get()));
    auto* copiedSmooth = static_cast<SmoothBooleanOperation*>(smoothCopy.get());
    EXPECT_FALSE(copiedSmooth->isPlain());
    EXPECT_EQ(describe(copiedSmooth->smoothedForm()), describe(smooth->smoothedForm()));
    // The two smoothed forms read the same but are different nodes, so deleting one comparison
    // leaves the other intact.
    EXPECT_NE(copiedSmooth->smoothedForm(), smooth->smoothedForm());
    EXPECT_EQ(smooth->valueType(), ValueBoolean);
    // Follows from the mark: the plain original is boolean, while the unmarked copy has the real
    // type of a smoothed value.
    EXPECT_EQ(copiedSmooth->valueType(), ValueReal);
}

// A ddx node refers to the quantity it differentiates by through a separate object. The test
// checks that each copy has its own, by deleting the nodes in turn and reading those that are
// left.
TEST(Clone, DdxOwnsItsOwnReference)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    Build b(ctx);
    auto* ref = new BranchAccessRef;
    ref->accessName = b.intern("V");
    // The reference has an index, V(a[2]), so that there is also a node below it that a careless
    // copy could share.
    ref->first = std::make_unique<NetRef>(b.intern("a"), b.integer(2), nullptr);
    // The flag true lets the node own the reference, so the test does not delete it.
    std::unique_ptr<ddxOp> original(new ddxOp(ctx, b.branch("a"), ref, at(3), true, nullptr));
    std::unique_ptr<ddxOp> copy(static_cast<ddxOp*>(cloneExpr(original.get())));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ownsReference());
    EXPECT_NE(copy->reference(), original->reference());
    // The index is compared as well, since a new reference that pointed to the old index would
    // still be freed twice.
    EXPECT_NE(copy->reference()->first->index, original->reference()->first->index);
    // Deleting the copy leaves the original whole, and the other way round.
    std::unique_ptr<ddxOp> second(static_cast<ddxOp*>(cloneExpr(copy.get())));
    // "second" was made from this copy, and "original" is what the copy was made from. Both must
    // still be readable once the node between them is gone.
    copy.reset();
    EXPECT_EQ(describe(original.get()), "ddx(V(a), V(a[2]))");
    original.reset();
    EXPECT_EQ(describe(second.get()), "ddx(V(a), V(a[2]))");
    // A node without a reference copies to null.
    std::unique_ptr<ddxOp> bare(new ddxOp(ctx, b.branch("a"), nullptr, at(3), false, nullptr));
    // The result is null and not a node without reference, so callers that copy a ddx have to be
    // ready for null.
    EXPECT_EQ(cloneExpr(bare.get()), nullptr);
}

// Covers copying of argument and index lists, including null lists and null entries, and the way
// deleteExprList treats its argument.
TEST(Clone, Lists)
{
    ExprSession session;
    Build b(session.context());
    SubstitutionMap empty;
    // Null in gives null out for all three functions, so an optional operand can be copied without
    // a check first.
    EXPECT_EQ(cloneExprList(nullptr, empty), nullptr);
    EXPECT_EQ(cloneExpr(nullptr), nullptr);
    EXPECT_EQ(cloneExprWith(nullptr, empty), nullptr);
    ExprList* original = list({b.id("x"), nullptr, b.id("y")});
    // The test keeps the replacement, and it must live as long as the map is used, which includes
    // the index lists at the end.
    std::unique_ptr<GenericExpr> two(b.integer(2));
    SubstitutionMap map = {{"y", two.get()}};
    ExprList* copy = cloneExprList(original, map);
    // The null in the middle keeps its place, so the positions of the arguments are the same in
    // the copy.
    EXPECT_EQ(describeList(copy), "x,null,2");
    EXPECT_NE((*copy)[0], (*original)[0]);
    deleteExprList(copy);
    // deleteExprList also sets the caller's pointer to null, so a second call with it does no
    // harm; the call with "none" below relies on the same rule.
    EXPECT_EQ(copy, nullptr);
    deleteExprList(original);
    ExprList* none = nullptr;
    deleteExprList(none);
    // Index lists: null stays null, a list without indices stays without.
    EXPECT_EQ(SelectList::clone(nullptr), nullptr);
    // A list without indices still carries its flags, here 5, and both facts must survive the
    // copy.
    std::unique_ptr<SelectList> bare(new SelectList(nullptr, 5));
    std::unique_ptr<SelectList> bareCopy(SelectList::cloneWith(bare.get(), map));
    EXPECT_EQ(bareCopy->indices(), nullptr);
    EXPECT_EQ(bareCopy->flags(), 5);
    std::unique_ptr<SelectList> indices(new SelectList(list({b.id("y")}), 1));
    std::unique_ptr<SelectList> substituted(SelectList::cloneWith(indices.get(), map));
    // The same source is copied without a map, and y stays. This also shows that the substitution
    // before it did not change the source.
    std::unique_ptr<SelectList> plain(SelectList::clone(indices.get()));
    EXPECT_EQ(describeList(substituted->indices()), "2");
    EXPECT_EQ(describeList(plain->indices()), "y");
}

} // namespace

} // namespace clone_test
