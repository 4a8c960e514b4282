// The class family every expression node carries from its constructor: each class with a kind
// of its own answers it, the classes below it inherit it, the rest answer Other, and a copy
// answers what its original does (a wrapper's copy, which drops the wrapper, what it wraps).
#include "ExprTestSupport.h"

#include <functional>

#include "functions/TanhFunc.h"

namespace kind_test {

using namespace exprtest;

namespace {

struct KindCase {
    const char* title;
    std::function<GenericExpr*(Build&)> make;
    ExprKind kind;
};

TEST(ExprKindTest, EachClassAnswersItsFamilyAndCopiesKeepIt)
{
    ExprSession session;
    ParseContext* ctx = session.context();
    const std::vector<KindCase> cases = {
        {"integer literal", [](Build& b) { return b.integer(2); }, ExprKind::IntegerConstant},
        {"real literal", [](Build& b) { return b.real("0.5"); }, ExprKind::RealConstant},
        {"infinity, below the real literal",
            [](Build& b) { return new RealInfinity(b.context(), at(1), nullptr); },
            ExprKind::RealConstant},
        {"string literal", [](Build& b) { return b.str("\"s\""); }, ExprKind::Other},
        {"identifier", [](Build& b) { return b.id("x"); }, ExprKind::Other},
        {"branch access", [](Build& b) { return b.branch("a", "b"); }, ExprKind::Other},
        {"sum", [](Build& b) { return b.add(b.id("x"), b.integer(1)); }, ExprKind::Binary},
        {"difference", [](Build& b) { return b.sub(b.id("x"), b.integer(1)); }, ExprKind::Binary},
        {"product", [](Build& b) { return b.mult(b.id("x"), b.integer(2)); }, ExprKind::Binary},
        {"quotient",
            [](Build& b) { return new DivExpr(b.context(), b.id("x"), b.id("y"), at(1), nullptr); },
            ExprKind::Binary},
        {"remainder",
            [](Build& b) {
                return new RemainderExpr(b.context(), b.id("x"), b.id("y"), at(1), nullptr);
            },
            ExprKind::Binary},
        {"comparison",
            [](Build& b) {
                return new BooleanOperation(b.context(), b.id("x"), "<", b.id("y"), at(1), nullptr);
            },
            ExprKind::Binary},
        {"case equality, below the comparison",
            [](Build& b) {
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
                return new SmoothBooleanOperation(
                    b.context(), b.id("x"), ">", b.id("y"), at(1), nullptr);
            },
            ExprKind::SmoothComparison},
        {"unresolved call or access, below the proxy",
            [](Build& b) {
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
        Build b(ctx);
        std::unique_ptr<GenericExpr> node(c.make(b));
        EXPECT_EQ(node->kind(), c.kind);
        std::unique_ptr<GenericExpr> copy(node->clone(SubstitutionMap()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), c.kind);
    }
    // A wrapper's copy is a copy of what it wraps.
    Build b(ctx);
    std::unique_ptr<GenericExpr> wrapper(new WrapperExpr(ctx, nullptr, b.real("2.0")));
    EXPECT_EQ(wrapper->kind(), ExprKind::Wrapper);
    std::unique_ptr<GenericExpr> copy(wrapper->clone(SubstitutionMap()));
    EXPECT_EQ(copy->kind(), ExprKind::RealConstant);
}

} // namespace

} // namespace kind_test
