// Constant folding: the value of every foldable class, integer semantics without undefined
// behaviour, conditions and logical operands by "nonzero is true", and the division errors.
#include <cmath>
#include <functional>

#include "BindingStandIns.h"

namespace folding_test {

namespace {

using namespace exprtest;

struct Fold {
    explicit Fold(ParseContext* context) : c(context) { }
    // The line number matters only to the error tests, which put dividend and divisor on different
    // lines to see which one a message points at.
    GenericExpr* i(int value, int line = 1)
    {
        return new IntegerConst(c, value, at(line), nullptr);
    }
    // A real literal is built from its text, which the context interns first, so "7.0" stays a
    // real even though its value is whole.
    GenericExpr* r(const char* text, int line = 1)
    {
        return new RealConst(c, c->internText(text), at(line), nullptr);
    }
    GenericExpr* add(GenericExpr* a, GenericExpr* b)
    {
        return new AddExpr(c, a, b, at(1), nullptr);
    }
    GenericExpr* sub(GenericExpr* a, GenericExpr* b)
    {
        return new SubtractExpr(c, a, b, at(1), nullptr);
    }
    // There are no negative literals here: -7 is a negation node over the literal 7, so a case
    // such as -7 / 2 folds two nodes.
    GenericExpr* neg(GenericExpr* e) { return new UnaryNegation(c, e, at(1), nullptr); }
    GenericExpr* div(GenericExpr* a, GenericExpr* b)
    {
        return new DivExpr(c, a, b, at(1), nullptr);
    }
    GenericExpr* rem(GenericExpr* a, GenericExpr* b)
    {
        return new RemainderExpr(c, a, b, at(1), nullptr);
    }
    // Serves the logical operators && and || as well as the comparisons, since the node takes its
    // operator as text.
    GenericExpr* cmp(GenericExpr* a, const char* op, GenericExpr* b)
    {
        return new BooleanOperation(c, a, op, b, at(1), nullptr);
    }
    GenericExpr* eq(GenericExpr* a, const char* op, GenericExpr* b)
    {
        return new EqualOperation(c, a, op, b, at(1), nullptr);
    }
    GenericExpr* bit(GenericExpr* a, const char* op, GenericExpr* b)
    {
        return new BitwiseOperation(c, a, op, b, at(1), nullptr);
    }
    // The negated form: "~" goes to the node as a separate argument and inverts the result. For 3
    // ^~ 5 the xor gives 6, and ~6 is -7.
    GenericExpr* nbit(GenericExpr* a, const char* op, GenericExpr* b)
    {
        return new BitwiseOperation(c, "~", a, op, b, at(1), nullptr);
    }
    GenericExpr* cond(GenericExpr* k, GenericExpr* t, GenericExpr* f)
    {
        return new QuestionColon(c, k, t, f, at(1), nullptr);
    }
    // The text carries no size, so "'b1x0" with width 4 stands for 4'b1x0. Width 0 selects the
    // constructor for an unsized literal. The parsed bits are handed to the node and not freed
    // here.
    GenericExpr* logic(const char* text, int width = 0)
    {
        LogicBits* bits = parseBasedLiteral(c, c->internText(text), at(1));
        return width ? new LogicValue(c, width, bits, at(1), nullptr)
                     : new LogicValue(c, bits, at(1), nullptr);
    }
    // The operator comes first here, as it is written in source, while the node's constructor
    // takes the operand first.
    GenericExpr* red(const char* op, GenericExpr* e)
    {
        return new UnaryReduction(c, e, op, at(1), nullptr);
    }
    // Borrowed from the session. In each test the session is declared before the nodes, so it is
    // destroyed after them.
    ParseContext* c;
};

// One row of the folding table. The tree is built when the loop calls make, not when the table is
// set up, so each row gets its nodes from the Fold passed in.
struct FoldCase {
    const char* title;
    std::function<GenericExpr*(Fold&)> make;
    // Integer results are doubles too, because evaluateConstant returns a double. The value must
    // match exactly, down to the sign of a zero.
    double value;
};

TEST(Folding, Table)
{
    // Two integer operands divide by truncation, so 7 / 2 is 3, and one real operand is enough to
    // give 3.5. Remainders take the sign of the dividend: -7 % 2 is -1. Bitwise operators work on
    // 32 bits: -8 is 0xFFFFFFF8, and >> fills with zeros to give 0x7FFFFFFC, or 2147483644, while
    // >>> keeps the sign and gives -4. A shift count of -1 acts as a huge unsigned count, so 1 <<
    // -1 is 0. Sums are not wrapped to 32 bits, so 2147483647 + 1 stays positive.
    const std::vector<FoldCase> cases = {
        {"7 / 2", [](Fold& f) { return f.div(f.i(7), f.i(2)); }, 3.0},
        {"7.0 / 2", [](Fold& f) { return f.div(f.r("7.0"), f.i(2)); }, 3.5},
        {"-7 / 2", [](Fold& f) { return f.div(f.neg(f.i(7)), f.i(2)); }, -3.0},
        {"1 / 0.4 takes the real path", [](Fold& f) { return f.div(f.i(1), f.r("0.4")); }, 2.5},
        {"7 % -2", [](Fold& f) { return f.rem(f.i(7), f.neg(f.i(2))); }, 1.0},
        {"-7 % 2", [](Fold& f) { return f.rem(f.neg(f.i(7)), f.i(2)); }, -1.0},
        {"7.5 % 2", [](Fold& f) { return f.rem(f.r("7.5"), f.i(2)); }, 1.5},
        {"0.4 ? 1 : 2, nonzero is true", [](Fold& f) { return f.cond(f.r("0.4"), f.i(1), f.i(2)); },
            1.0},
        {"0.5 ? 1 : 2", [](Fold& f) { return f.cond(f.r("0.5"), f.i(1), f.i(2)); }, 1.0},
        {"-0.5 ? 1 : 2", [](Fold& f) { return f.cond(f.neg(f.r("0.5")), f.i(1), f.i(2)); }, 1.0},
        {"0.0 ? 1 : 2", [](Fold& f) { return f.cond(f.r("0.0"), f.i(1), f.i(2)); }, 2.0},
        {"2.9 | 0 truncates", [](Fold& f) { return f.bit(f.r("2.9"), "|", f.i(0)); }, 2.0},
        {"-2.9 | 0 truncates", [](Fold& f) { return f.bit(f.neg(f.r("2.9")), "|", f.i(0)); }, -2.0},
        {"2.9 && 1", [](Fold& f) { return f.cmp(f.r("2.9"), "&&", f.i(1)); }, 1.0},
        {"0.3 && 1, nonzero is true", [](Fold& f) { return f.cmp(f.r("0.3"), "&&", f.i(1)); }, 1.0},
        {"0.0 || 0.2", [](Fold& f) { return f.cmp(f.r("0.0"), "||", f.r("0.2")); }, 1.0},
        {"0 || 0", [](Fold& f) { return f.cmp(f.i(0), "||", f.i(0)); }, 0.0},
        {"!0.3", [](Fold& f) { return new UnaryLogicalNegation(f.c, f.r("0.3"), at(1), nullptr); },
            0.0},
        {"!0.0", [](Fold& f) { return new UnaryLogicalNegation(f.c, f.r("0.0"), at(1), nullptr); },
            1.0},
        {"1 << 31", [](Fold& f) { return f.bit(f.i(1), "<<", f.i(31)); }, -2147483648.0},
        {"1 << 32", [](Fold& f) { return f.bit(f.i(1), "<<", f.i(32)); }, 0.0},
        {"1 <<< 3", [](Fold& f) { return f.bit(f.i(1), "<<<", f.i(3)); }, 8.0},
        {"-8 >> 1", [](Fold& f) { return f.bit(f.neg(f.i(8)), ">>", f.i(1)); }, 2147483644.0},
        {"-8 >>> 1", [](Fold& f) { return f.bit(f.neg(f.i(8)), ">>>", f.i(1)); }, -4.0},
        {"-8 >>> 40", [](Fold& f) { return f.bit(f.neg(f.i(8)), ">>>", f.i(40)); }, -1.0},
        {"8 >>> 40", [](Fold& f) { return f.bit(f.i(8), ">>>", f.i(40)); }, 0.0},
        {"3 ^~ 5", [](Fold& f) { return f.nbit(f.i(3), "^", f.i(5)); }, -7.0},
        {"6 & 3", [](Fold& f) { return f.bit(f.i(6), "&", f.i(3)); }, 2.0},
        {"~5", [](Fold& f) { return new UnaryBitwiseNegation(f.c, f.i(5), at(1), nullptr); }, -6.0},
        {"infinity literal", [](Fold& f) { return new RealInfinity(f.c, at(1), nullptr); },
            3.40282346638528860e+38},
        {"2147483647 + 1 does not wrap", [](Fold& f) { return f.add(f.i(2147483647), f.i(1)); },
            2147483648.0},
        {"comparisons", [](Fold& f) { return f.cmp(f.r("1.5"), ">=", f.i(1)); }, 1.0},
        {"== of equal values", [](Fold& f) { return f.cmp(f.i(2), "==", f.r("2.0")); }, 1.0},
        {"!= of equal values", [](Fold& f) { return f.cmp(f.i(2), "!=", f.r("2.0")); }, 0.0},
        {"unknown operator text", [](Fold& f) { return f.cmp(f.i(2), "<>", f.i(2)); }, 0.0},
        {"negated zero", [](Fold& f) { return f.neg(f.i(0)); }, -0.0},
        {"smoothed comparison folds its plain one",
            [](Fold& f) {
                // No smoothing shows in the folded value: 1 < 2 gives exactly 1.0, as the plain
                // comparison would.
                return new SmoothBooleanOperation(f.c, f.i(1), "<", f.i(2), at(1), nullptr);
            },
            1.0},
        {"wrapper", [](Fold& f) { return new WrapperExpr(f.c, nullptr, f.i(4)); }, 4.0},
        // Integer folding never overflows: 64-bit quotient, saturating conversions, unsigned
        // shift counts.
        {"-2147483648 / -1",
            [](Fold& f) { return f.div(f.neg(f.r("2147483648.0")), f.neg(f.i(1))); }, 2147483648.0},
        {"integer -2147483648 / -1",
            [](Fold& f) { return f.div(f.sub(f.neg(f.i(2147483647)), f.i(1)), f.neg(f.i(1))); },
            2147483648.0},
        {"1e30 | 0 saturates", [](Fold& f) { return f.bit(f.r("1e30"), "|", f.i(0)); },
            2147483647.0},
        {"-1e30 | 0 saturates", [](Fold& f) { return f.bit(f.neg(f.r("1e30")), "|", f.i(0)); },
            -2147483648.0},
        {"~1e30 saturates",
            [](Fold& f) { return new UnaryBitwiseNegation(f.c, f.r("1e30"), at(1), nullptr); },
            -2147483648.0},
        {"1 << -1 acts as a count of 32 or more",
            [](Fold& f) { return f.bit(f.i(1), "<<", f.neg(f.i(1))); }, 0.0},
        {"-8 >>> -1", [](Fold& f) { return f.bit(f.neg(f.i(8)), ">>>", f.neg(f.i(1))); }, -1.0},
        // Case equality: like == and !=, except that based literals compare unknown bits too.
        {"2 === 2.0", [](Fold& f) { return f.eq(f.i(2), "===", f.r("2.0")); }, 1.0},
        {"2 !== 3", [](Fold& f) { return f.eq(f.i(2), "!==", f.i(3)); }, 1.0},
        {"4'b1x0 === 4'b1x0",
            [](Fold& f) { return f.eq(f.logic("'b1x0", 4), "===", f.logic("'b1x0", 4)); }, 1.0},
        {"4'b1x0 === 4'b100",
            [](Fold& f) { return f.eq(f.logic("'b1x0", 4), "===", f.logic("'b100", 4)); }, 0.0},
        {"4'b1x0 !== 4'b1z0",
            [](Fold& f) { return f.eq(f.logic("'b1x0", 4), "!==", f.logic("'b1z0", 4)); }, 1.0},
        {"4'b1x0 == 4'b100 compares values",
            [](Fold& f) { return f.cmp(f.logic("'b1x0", 4), "==", f.logic("'b100", 4)); }, 1.0},
        // Reductions fold the operand's bits: a literal's width, else 32 bits.
        {"&4'b1111", [](Fold& f) { return f.red("&", f.logic("'b1111", 4)); }, 1.0},
        {"&15 over 32 bits", [](Fold& f) { return f.red("&", f.i(15)); }, 0.0},
        {"~&15", [](Fold& f) { return f.red("~&", f.i(15)); }, 1.0},
        {"|0", [](Fold& f) { return f.red("|", f.i(0)); }, 0.0},
        {"~|0", [](Fold& f) { return f.red("~|", f.i(0)); }, 1.0},
        {"^7", [](Fold& f) { return f.red("^", f.i(7)); }, 1.0},
        {"~^7", [](Fold& f) { return f.red("~^", f.i(7)); }, 0.0},
        {"&-1", [](Fold& f) { return f.red("&", f.neg(f.i(1))); }, 1.0},
        {"^3'b110", [](Fold& f) { return f.red("^", f.logic("'b110", 3)); }, 0.0},
    };
    // One session serves the whole table, while the builder and the tree are made afresh for each
    // row and freed at the end of its turn.
    ExprSession session;
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.title);
        Fold f(session.context());
        std::unique_ptr<GenericExpr> node(c.make(f));
        // The predicate must hold for whole trees, not just single literals: 7 / 2 counts as a
        // numeric literal because it can be folded. A failed ASSERT leaves the test, so later rows
        // would not run.
        ASSERT_TRUE(node->isNumericLiteral());
        double value = node->evaluateConstant();
        EXPECT_EQ(value, c.value);
        // Needed because 0.0 == -0.0 holds, so the comparison above cannot tell them apart. It
        // makes the negated zero come out as -0.0, and a false result such as 0 || 0 as a positive
        // zero.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

TEST(Folding, DivisionByZeroNamesTheDivisor)
{
    ExprSession session;
    Fold f(session.context());
    const std::string message = "Explicit divide by zero detected.";
    std::unique_ptr<GenericExpr> integer(f.div(f.i(1, 3), f.i(0, 4)));
    EXPECT_EQ(errorOf([&] { integer->evaluateConstant(); }), errorText(message, 4));
    // Real division by zero is refused like the integer one instead of folding to infinity.
    std::unique_ptr<GenericExpr> real(f.div(f.r("1.0", 3), f.r("0.0", 5)));
    EXPECT_EQ(errorOf([&] { real->evaluateConstant(); }), errorText(message, 5));
    // An integer divisor that rounds to 0 (from a real) is refused as well.
    std::unique_ptr<GenericExpr> remainder(f.rem(f.i(7, 3), f.r("0.4", 6)));
    // A real operand keeps the remainder on the real path, where 0.4 is not zero: 7 % 0.4 folds to
    // what fmod gives, about 0.2, without an error.
    EXPECT_EQ(remainder->evaluateConstant(), std::fmod(7.0, 0.4));
    std::unique_ptr<GenericExpr> integerRemainder(f.rem(f.i(7, 3), f.i(0, 7)));
    EXPECT_EQ(errorOf([&] { integerRemainder->evaluateConstant(); }), errorText(message, 7));
    std::unique_ptr<GenericExpr> roundedRemainder(
        f.rem(f.i(7, 3), new BitwiseOperation(f.c, f.i(0), "|", f.i(0), at(8), nullptr)));
    EXPECT_EQ(errorOf([&] { roundedRemainder->evaluateConstant(); }), errorText(message, 8));
    // Only the selected branch of a conditional is folded.
    std::unique_ptr<GenericExpr> guarded(f.cond(f.i(1), f.i(2), f.div(f.i(1), f.i(0))));
    // The other branch is 1 / 0, so folding both branches before choosing would raise the division
    // error here.
    EXPECT_EQ(guarded->evaluateConstant(), 2.0);
}

} // namespace

} // namespace folding_test
