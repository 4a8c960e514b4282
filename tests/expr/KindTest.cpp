// The class family every expression node carries from its constructor: each class with a kind
// of its own answers it, the classes below it inherit it, the rest answer Other, and a copy
// answers what its original does (a wrapper's copy, which drops the wrapper, what it wraps).
// The checked casts by kind take a node exactly when a cast by class does.
#include "ExprTestSupport.h"

#include <functional>

#include "ast/expr/LogicBits.h"
#include "functions/LimitFunc.h"
#include "functions/TanhFunc.h"

namespace kind_test {

using namespace exprtest;

namespace {

// One row of the kind table. The expected kind applies to the node that make builds and to its
// copy alike.
struct KindCase {
    const char* title;
    std::function<GenericExpr*(Build&)> make;
    ExprKind kind;
};

// Takes dynamic_cast as the reference and compares pointers, not just success, so a cast that
// finds the right class but returns another address fails too. For a null node dynamic_cast gives
// null, so exprAs must return null there instead of asking the node for its kind.
template <typename Node>
void expectCastAgrees(GenericExpr* node, const char* className)
{
    // Every class shares the two checks below, so without the class name a failure would not say
    // which cast disagreed.
    SCOPED_TRACE(className);
    EXPECT_EQ(exprAs<Node>(node), dynamic_cast<Node*>(node));
    const GenericExpr* view = node;
    // The const form is asked separately, since it is another instantiation of exprAs.
    EXPECT_EQ(exprAs<const Node>(view), dynamic_cast<const Node*>(view));
}

// Every class that the checked cast takes, asked of one node.
void expectCastsAgree(GenericExpr* node)
{
    // Each node is put to casts it should fail as well as to those it should pass, so a cast that
    // accepts too much is caught as well as one that accepts too little. A class newly given a
    // checked cast needs a line here, or its agreement with dynamic_cast goes untested.
    expectCastAgrees<RealConst>(node, "RealConst");
    expectCastAgrees<StringConst>(node, "StringConst");
    expectCastAgrees<LogicValue>(node, "LogicValue");
    expectCastAgrees<SymbolicIdentifier>(node, "SymbolicIdentifier");
    expectCastAgrees<BranchValue>(node, "BranchValue");
    expectCastAgrees<ConcatExpr>(node, "ConcatExpr");
    expectCastAgrees<ConnTerm>(node, "ConnTerm");
    expectCastAgrees<ddxOp>(node, "ddxOp");
    expectCastAgrees<AddExpr>(node, "AddExpr");
    expectCastAgrees<SubtractExpr>(node, "SubtractExpr");
    expectCastAgrees<MultExpr>(node, "MultExpr");
    expectCastAgrees<DivExpr>(node, "DivExpr");
    expectCastAgrees<RemainderExpr>(node, "RemainderExpr");
    expectCastAgrees<PortValue>(node, "PortValue");
    expectCastAgrees<LimitFunc>(node, "LimitFunc");
    expectCastAgrees<SmoothBooleanOperation>(node, "SmoothBooleanOperation");
}

// Each row is checked twice, on the fresh node and on its clone, by kind and by all the casts.
// Wrappers are handled after the loop, because their copy has a different kind from the original
// and would not fit a table with one expected kind per row.
TEST(ExprKindTest, EachClassAnswersItsFamilyAndCopiesKeepIt)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    // The path of a dotted name is shared by the identifier and its copy.
    NameList path = {ctx->internText("top"), ctx->internText("x")};
    // Several rows pin down inheritance: the infinity answers RealConstant and the inline-function
    // temporary answers Identifier, although each is a class of its own. The last row shows the
    // default, a function call answering Other. A new kind needs a row here to be covered.
    const std::vector<KindCase> cases = {
        {"integer literal", [](Build& b) { return b.integer(2); }, ExprKind::IntegerConstant},
        {"real literal", [](Build& b) { return b.real("0.5"); }, ExprKind::RealConstant},
        {"infinity, below the real literal",
            [](Build& b) { return new RealInfinity(b.context(), at(1), nullptr); },
            ExprKind::RealConstant},
        {"string literal", [](Build& b) { return b.str("\"s\""); }, ExprKind::StringConstant},
        {"sized logic literal",
            [](Build& b) {
                // The same class serves sized and unsized literals. Only the constructor differs,
                // here with the size 4 ahead of the bits, so both rows expect one kind.
                return new LogicValue(
                    b.context(), 4, parseBasedLiteral(b.context(), "'sb1", at(1)), at(1), nullptr);
            },
            ExprKind::LogicConstant},
        {"unsized logic literal",
            [](Build& b) {
                return new LogicValue(
                    b.context(), parseBasedLiteral(b.context(), "'h1f", at(1)), at(1), nullptr);
            },
            ExprKind::LogicConstant},
        {"identifier", [](Build& b) { return b.id("x"); }, ExprKind::Identifier},
        {"indexed identifier", [](Build& b) { return b.indexed("a", {b.integer(1)}); },
            ExprKind::Identifier},
        {"dotted identifier",
            [&path](Build& b) {
                // The node is given the address of path, which is declared outside the loop and so
                // outlives both the node and its copy.
                return new SymbolicIdentifier(b.context(), &path, nullptr, at(1), nullptr);
            },
            ExprKind::Identifier},
        {"inline-function temporary, below the identifier",
            [](Build& b) {
                return new InlineFuncTempVar(b.context(), b.intern("t"), nullptr, at(1), nullptr);
            },
            ExprKind::Identifier},
        {"branch access", [](Build& b) { return b.branch("a", "b"); }, ExprKind::BranchAccess},
        {"port access, a branch access of another class",
            [](Build& b) {
                // A port access answers PortAccess and not BranchAccess, so code that tests the
                // kind for BranchAccess alone passes over it.
                NetRef port(b.intern("p"), b.integer(1), nullptr);
                return new PortValue(b.context(), "I", port, at(1), nullptr);
            },
            ExprKind::PortAccess},
        {"limited branch value",
            [](Build& b) {
                // The limited value is built around a branch access but answers for itself: Limit,
                // not the kind of its operand.
                return new LimitFunc(b.context(), b.branch("a", "b"), 0, nullptr, nullptr, at(1));
            },
            ExprKind::Limit},
        {"concatenation",
            [](Build& b) {
                return new ConcatExpr(
                    b.context(), new ExprList {b.integer(1), b.real("2.5")}, at(1), nullptr);
            },
            ExprKind::Concatenation},
        {"replication",
            [](Build& b) {
                // This is {2{a}}: the outer list holds the count 2 and the inner concatenation is
                // the part repeated. Both levels are the same class, so the kind does not tell a
                // replication from a plain concatenation.
                return new ConcatExpr(b.context(), new ExprList {b.integer(2)},
                    new ConcatExpr(b.context(), new ExprList {b.id("a")}, at(1), nullptr), at(1),
                    nullptr);
            },
            ExprKind::Concatenation},
        {"port connection",
            [](Build& b) { return new ConnTerm(b.context(), b.id("n"), at(1), at(2)); },
            ExprKind::ConnectionTerm},
        {"ddx operator",
            [](Build& b) {
                // The reference stands for V(a) and is filled in by hand. It owns its net through
                // a smart pointer, and only the first net is set because the access names a single
                // one.
                auto* reference = new BranchAccessRef;
                reference->accessName = b.intern("V");
                reference->first = std::make_unique<NetRef>(b.intern("a"), nullptr, nullptr);
                return new ddxOp(b.context(), b.branch("a"), reference, at(1), true, nullptr);
            },
            ExprKind::DdxOperator},
        {"sum", [](Build& b) { return b.add(b.id("x"), b.integer(1)); }, ExprKind::Sum},
        {"difference", [](Build& b) { return b.sub(b.id("x"), b.integer(1)); },
            ExprKind::Difference},
        {"product", [](Build& b) { return b.mult(b.id("x"), b.integer(2)); }, ExprKind::Product},
        {"quotient",
            [](Build& b) { return new DivExpr(b.context(), b.id("x"), b.id("y"), at(1), nullptr); },
            ExprKind::Quotient},
        {"remainder",
            [](Build& b) {
                return new RemainderExpr(b.context(), b.id("x"), b.id("y"), at(1), nullptr);
            },
            ExprKind::Remainder},
        {"comparison",
            [](Build& b) {
                return new BooleanOperation(b.context(), b.id("x"), "<", b.id("y"), at(1), nullptr);
            },
            ExprKind::Binary},
        {"case equality, below the comparison",
            [](Build& b) {
                // Kind alone does not separate === from <, as both rows expect Binary. Code that
                // must treat case equality differently has to look further than the kind.
                return new EqualOperation(b.context(), b.id("x"), "===", b.id("y"), at(1), nullptr);
            },
            ExprKind::Binary},
        {"bitwise and",
            [](Build& b) {
                return new BitwiseOperation(b.context(), b.id("n"), "&", b.id("m"), at(1), nullptr);
            },
            ExprKind::Bitwise},
        {"bitwise xnor, the negated form",
            [](Build& b) {
                // The leading "~" changes the result of the operation but not the family: both
                // constructors give Bitwise.
                return new BitwiseOperation(
                    b.context(), "~", b.id("n"), "^", b.id("m"), at(1), nullptr);
            },
            ExprKind::Bitwise},
        {"negation",
            [](Build& b) { return new UnaryNegation(b.context(), b.id("x"), at(1), nullptr); },
            ExprKind::Negation},
        {"logical negation",
            [](Build& b) {
                return new UnaryLogicalNegation(b.context(), b.id("x"), at(1), nullptr);
            },
            ExprKind::LogicalNegation},
        {"bitwise negation",
            [](Build& b) {
                return new UnaryBitwiseNegation(b.context(), b.id("n"), at(1), nullptr);
            },
            ExprKind::BitwiseNegation},
        {"reduction",
            [](Build& b) {
                return new UnaryReduction(b.context(), b.id("n"), "~&", at(1), nullptr);
            },
            ExprKind::Reduction},
        {"conditional",
            [](Build& b) {
                return new QuestionColon(
                    b.context(), b.id("c"), b.id("x"), b.integer(0), at(1), nullptr);
            },
            ExprKind::Conditional},
        {"smoothed comparison",
            [](Build& b) {
                // Unlike case equality, the smoothed comparison has a kind of its own, so a test
                // for Binary does not catch it.
                return new SmoothBooleanOperation(
                    b.context(), b.id("x"), ">", b.id("y"), at(1), nullptr);
            },
            ExprKind::SmoothComparison},
        {"unresolved call or access, below the proxy",
            [](Build& b) {
                // At this point the name f may still turn out to be a call or an access. Until
                // then the node answers Proxy, which is a different kind from the Wrapper checked
                // after the loop.
                return new AccessOrUserFuncCall(
                    b.context(), b.intern("f"), new ExprList {b.id("x")}, at(1), nullptr);
            },
            ExprKind::Proxy},
        {"inline assignment",
            [](Build& b) {
                return new InlineAssn(b.context(), b.id("x"), b.integer(1), at(1), nullptr);
            },
            ExprKind::InlineAssignment},
        {"function call",
            [](Build& b) { return new TanhFunc(b.context(), b.id("x"), at(1), nullptr); },
            ExprKind::Other},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh builder for each row, all on the one context, so nothing a builder holds passes
        // from one row to the next.
        Build b(ctx);
        std::unique_ptr<GenericExpr> node(c.make(b));
        EXPECT_EQ(node->kind(), c.kind);
        expectCastsAgree(node.get());
        // The map is empty, so cloning has nothing to substitute and the copy must keep the class
        // of the original.
        std::unique_ptr<GenericExpr> copy(node->clone(SubstitutionMap()));
        // Has to be an ASSERT, since the next lines dereference the copy.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), c.kind);
        // The casts are asked again because a copy could be built as a different class and still
        // report the expected kind.
        expectCastsAgree(copy.get());
    }
    // A wrapper's copy is a copy of what it wraps.
    Build b(ctx);
    std::unique_ptr<GenericExpr> wrapper(new WrapperExpr(ctx, nullptr, b.real("2.0")));
    // The wrapper answers for itself while it exists. The cast check that follows also means
    // exprAs<RealConst> does not see through it to the literal inside, so code that wants the
    // literal must unwrap the node first.
    EXPECT_EQ(wrapper->kind(), ExprKind::Wrapper);
    expectCastsAgree(wrapper.get());
    std::unique_ptr<GenericExpr> copy(wrapper->clone(SubstitutionMap()));
    // Cloning removes the wrapper, so kind and casts now match the literal 2.0. Code that clones a
    // tree cannot count on finding its wrappers again.
    EXPECT_EQ(copy->kind(), ExprKind::RealConstant);
    expectCastsAgree(copy.get());
    // No node at all is no node of any class.
    expectCastsAgree(nullptr);
}

} // namespace

} // namespace kind_test
