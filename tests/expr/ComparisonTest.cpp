// Comparison building: plain comparisons, the -Xsmooth replacement recorded with its
// comparison, and smoothed comparisons under smart smoothing.
#include "ExprTestSupport.h"

#include "ast/expr/SmoothingMap.h"
#include "functions/SmoothedComparison.h"

namespace comparison_test {

using namespace exprtest;

namespace {

// Both operands are held as functions rather than nodes, because each row builds them from the
// Build that the loop creates for it.
struct ComparisonCase {
    const char* title;
    bool smartSmooth;
    bool smooth;
    std::function<GenericExpr*(Build&)> left;
    const char* op;
    std::function<GenericExpr*(Build&)> right;
    std::string expected;
    std::string recorded; // the comparison the map keeps for the result, "" for none
};

GenericExpr* a(Build& b)
{
    return b.id("a");
}
GenericExpr* bName(Build& b)
{
    return b.id("b");
}
// Together with two() this gives a mixed pair of literals, integer 1 and real 2.0, so the rows
// that stay plain do not depend on both sides having the same type.
GenericExpr* one(Build& b)
{
    return b.integer(1);
}
GenericExpr* two(Build& b)
{
    return b.real("2.0");
}

TEST(Comparisons, Table)
{
    // The difference inside tanh is positive when the comparison holds: right minus left for < and
    // <=, left minus right for > and >=. With a = 1, b = 3 and a positive VLX_KSMOOTH, "a < b"
    // gives tanh of a positive number, so the result lies between 0.5 and 1; equal operands give
    // exactly 0.5. Smoothing is skipped only when both operands are literals, and smart smoothing
    // wins when both flags are set.
    const std::vector<ComparisonCase> cases = {
        {"plain", false, false, a, "<", bName, "(< a b)", ""},
        {"smooth less", false, true, a, "<", bName, "(* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- b a)))))",
            "(< a b)"},
        {"smooth less or equal", false, true, a, "<=", bName,
            "(* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- b a)))))", "(<= a b)"},
        {"smooth greater", false, true, a, ">", bName,
            "(* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- a b)))))", "(> a b)"},
        {"smooth greater or equal", false, true, a, ">=", bName,
            "(* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- a b)))))", "(>= a b)"},
        {"smooth literals stay plain", false, true, one, "<", two, "(< 1 2.0)", ""},
        {"smooth literal and name", false, true, one, "<", bName,
            "(* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- b 1)))))", "(< 1 b)"},
        {"smart", true, false, a, ">=", bName, "smooth(>= a b)", ""},
        {"smart literals stay plain", true, false, one, ">=", two, "(>= 1 2.0)", ""},
        {"smart before smooth", true, true, a, "<", bName, "smooth(< a b)", ""},
    };
    ExprSession session;
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(c.title);
        Build b(session.context(), 6);
        // A fresh map for each row lets the emptiness check below speak for that row alone. It is
        // declared before the result, so it outlives the node used as its key.
        SmoothingMap smoothing;
        SmoothingOptions options;
        options.smartSmooth = c.smartSmooth;
        options.smooth = c.smooth;
        std::unique_ptr<GenericExpr> result(makeComparisonExpr(
            session.context(), options, smoothing, c.left(b), b.intern(c.op), c.right(b), at(6)));
        EXPECT_EQ(describe(result.get()), c.expected);
        EXPECT_EQ(result->location().beginLine, 6);
        // A null from find means nothing was recorded, which the table writes as an empty text.
        GenericExpr* recorded = smoothing.find(result.get());
        EXPECT_EQ(recorded ? describe(recorded) : "", c.recorded);
        // Also catches an entry stored under some node other than the result, which the lookup
        // above would miss.
        EXPECT_EQ(smoothing.empty(), c.recorded.empty());
    }
}

TEST(Comparisons, SmoothedComparisonForms)
{
    ExprSession session;
    Build b(session.context());
    std::unique_ptr<SmoothBooleanOperation> greater(
        new SmoothBooleanOperation(session.context(), b.id("a"), ">=", b.id("b"), at(1), nullptr));
    EXPECT_EQ(describe(greater->plainComparison()), "(>= a b)");
    // The choice is left to evaluation: with VLX_KSMOOTH at 0 the conditional falls back to the
    // exact comparison. The -Xsmooth replacement in the table above has no such branch.
    EXPECT_EQ(describe(greater->smoothedForm()),
        "(?: (> VLX_KSMOOTH 0) (* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- a b))))) (>= a b))");
    EXPECT_EQ(greater->valueType(), ValueReal);
    // The plain comparison has a left operand node of its own, so the two trees do not share that
    // child.
    EXPECT_NE(greater->plainComparison()->left(), greater->left());
    std::unique_ptr<SmoothBooleanOperation> less(
        new SmoothBooleanOperation(session.context(), b.id("a"), "<", b.id("b"), at(1), nullptr));
    EXPECT_EQ(describe(less->smoothedForm()),
        "(?: (> VLX_KSMOOTH 0) (* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- b a))))) (< a b))");
    // After this call the node counts as boolean, where a smoothed one is real.
    less->setPlain();
    EXPECT_EQ(less->valueType(), ValueBoolean);
    // Two literals leave nothing to smooth: the node is boolean without setPlain, and the plain
    // comparison is still available.
    std::unique_ptr<SmoothBooleanOperation> literals(new SmoothBooleanOperation(
        session.context(), b.integer(1), "<", b.integer(2), at(1), nullptr));
    EXPECT_EQ(literals->smoothedForm(), nullptr);
    EXPECT_EQ(literals->valueType(), ValueBoolean);
    EXPECT_EQ(describe(literals->plainComparison()), "(< 1 2)");
}

TEST(Comparisons, SmoothingMapOwnership)
{
    ExprSession session;
    Build b(session.context());
    SmoothingMap smoothing;
    SmoothingOptions options;
    options.smooth = true;
    std::unique_ptr<GenericExpr> result(makeComparisonExpr(
        session.context(), options, smoothing, b.id("a"), "<", b.id("b"), at(1)));
    // take removes the entry and hands the comparison to the caller, hence the unique_ptr. The
    // result is only the key and keeps its own owner.
    std::unique_ptr<GenericExpr> taken(smoothing.take(result.get()));
    EXPECT_EQ(describe(taken.get()), "(< a b)");
    EXPECT_EQ(smoothing.find(result.get()), nullptr);
    EXPECT_TRUE(smoothing.empty());
    // This entry is left in the map on purpose, so that clear has something to drop.
    std::unique_ptr<GenericExpr> second(makeComparisonExpr(
        session.context(), options, smoothing, b.id("x"), ">", b.id("y"), at(1)));
    EXPECT_FALSE(smoothing.empty());
    smoothing.clear();
    EXPECT_EQ(smoothing.find(second.get()), nullptr);
}

// The options of the session decide through the parse context.
TEST(Comparisons, ThroughTheParseContext)
{
    {
        ExprSession session({"-Xsmart-smooth"});
        Build b(session.context());
        std::unique_ptr<GenericExpr> result(
            session.context()->makeComparison(b.id("a"), ">=", b.id("b"), at(1)));
        EXPECT_EQ(describe(result.get()), "smooth(>= a b)");
    }
    ExprSession session({"-Xsmooth"});
    Build b(session.context());
    // Smart smoothing would take precedence and yield "smooth(< a b)", so the rest of the test
    // only makes sense with it off.
    ASSERT_FALSE(session.session().options().settings().smartSmooth());
    std::unique_ptr<GenericExpr> result(
        session.context()->makeComparison(b.id("a"), "<", b.id("b"), at(1)));
    EXPECT_EQ(describe(result.get()), "(* 0.5 (+ 1.0 tanh((* VLX_KSMOOTH (- b a)))))");
    // Fatal on failure, because the next line describes the pointer found here.
    ASSERT_NE(session.context()->findSmoothedExpr(result.get()), nullptr);
    EXPECT_EQ(describe(session.context()->findSmoothedExpr(result.get())), "(< a b)");
    std::unique_ptr<GenericExpr> plain(
        session.context()->makeComparison(b.integer(1), "<", b.integer(2), at(1)));
    EXPECT_EQ(describe(plain.get()), "(< 1 2)");
    EXPECT_EQ(session.context()->findSmoothedExpr(plain.get()), nullptr);
    // The parse context frees what the map still holds when its tables are cleared.
    session.context()->clearNameTables();
    // The result is still alive at this point, owned by its unique_ptr; only the record kept for
    // it is gone.
    EXPECT_EQ(session.context()->findSmoothedExpr(result.get()), nullptr);
}

} // namespace

} // namespace comparison_test
