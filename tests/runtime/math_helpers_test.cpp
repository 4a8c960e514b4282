// Values and derivatives of the runtime's mathematical helpers: each derivative the helpers
// report (or that generated code forms from them) is checked against a central difference.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tests the helpers in two table-driven ways: reported derivatives against a numerical slope, and
// plain results against closed forms or known limits. Further tests cover the root's slope at
// zero, the min and max helpers and rounding to int. centralDifference supplies the slope, with a
// step that grows with the argument, 1e-6 up to |x| = 1 and 2e-4 at x = 200, so that x + h still
// differs clearly from x. A new helper usually needs just one more table row.
double centralDifference(const std::function<double(double)>& f, double x)
{
    double h = 1e-6 * std::max(1.0, std::fabs(x));
    return (f(x + h) - f(x - h)) / (2.0 * h);
}

// Both functions must describe the same curve. Points have to lie inside the domain by more than
// the difference step, because value is also evaluated at x - h and x + h.
struct DerivativeCase {
    std::string name;
    std::function<double(double)> value;
    std::function<double(double)> derivative; // as reported by the helper
    std::vector<double> points;
};

// Builds the table that DerivativesMatchCentralDifferences walks through. Helpers with an output
// pointer are wrapped so that the derivative becomes a return value; the other rows combine helper
// results in the way generated code does.
std::vector<DerivativeCase> derivativeCases()
{
    const double limit = 5.0;
    // The lambdas run after this function has returned, so they capture these two by value. Above
    // the limit linExp goes on as a straight line, expLimit * (1 + x - limit): at 6.5 that is
    // exp(5) * 2.5 with slope exp(5).
    const double expLimit = std::exp(limit);
    return {
        {"exp_FP", [](double x) { return VLX_exp_FP(x); },
            [](double x) {
                double d = 0;
                VLX_exp_FP_deriv(x, &d);
                return d;
            },
            {-3.0, 0.0, 0.7, 20.0}},
        {"linExp below and above the limit",
            [=](double x) { return VLX_linExp(x, limit, expLimit); },
            [=](double x) {
                double d = 0;
                VLX_linExp_deriv(x, &d, limit, expLimit);
                return d;
            },
            {-2.0, 1.0, 4.0, 6.5, 30.0}},
        {"softExp (limexp)", [](double x) { return VLX_softExp(x, nullptr); },
            [](double x) {
                double d = 0;
                VLX_softExp(x, &d);
                return d;
            },
            {-10.0, 0.0, 3.0, 79.0, 85.0, 200.0}},
        {"limexp object",
            [](double x) {
                // A fresh object for each evaluation keeps cached results of one point from
                // reaching the next.
                VLX_Limexp* p = VLX_createLimexp(nullptr, 0, nullptr, nullptr);
                double v = (p->pEvalFunc)(x, p);
                VLX_free(p);
                return v;
            },
            [](double x) {
                VLX_Limexp* p = VLX_createLimexp(nullptr, 0, nullptr, nullptr);
                (p->pEvalFunc)(x, p);
                // The evaluation leaves its derivative in the object, so it has to be read before
                // the object is freed.
                double d = p->_cacheDeriv;
                VLX_free(p);
                return d;
            },
            {-1.0, 2.0, 90.0}},
        {"pow by base", [](double f) { return VLX_pow(f, 2.7, nullptr, nullptr); },
            [](double f) {
                double df = 0;
                // A null pointer skips the partial derivative that is not wanted. This one is 2.7
                // * f^1.7, and the exponent case below gives 1.8^g * ln(1.8).
                VLX_pow(f, 2.7, &df, nullptr);
                return df;
            },
            {0.5, 1.0, 3.0}},
        {"pow by exponent", [](double g) { return VLX_pow(1.8, g, nullptr, nullptr); },
            [](double g) {
                double dg = 0;
                VLX_pow(1.8, g, nullptr, &dg);
                return dg;
            },
            {-1.0, 0.5, 2.0}},
        // Generated code differentiates intPow(a, n) as intPow(a, n-1)*n.
        {"intPow", [](double a) { return VLX_intPow(a, 3); },
            [](double a) { return VLX_intPow(a, 2) * 3; }, {-2.0, 0.3, 1.5}},
        {"intPow negative exponent", [](double a) { return VLX_intPow(a, -2); },
            [](double a) { return VLX_intPow(a, -3) * -2; }, {0.5, 2.0}},
        // Generated code differentiates sqrt(u) as du/(2*sqrt(u)) with the protected root.
        {"wrapped sqrt", [](double x) { return VLX_wrapSqrt(x); },
            [](double x) {
                double t = VLX_wrapSqrt(x);
                // At x = 9 the root is 3 and the result 1/6. The points here are positive; the
                // branch for a zero root has its own test below.
                return 1.0 / ((t > 0) ? 2 * t : VLX_INF_EXPR_VAL);
            },
            {0.01, 2.0, 9.0}},
        {"checked log", [](double x) { return VLX_checkedLog(nullptr, nullptr, 1, x); },
            [](double x) { return 1.0 / x; }, {0.1, 1.0, 50.0}},
        {"checked log10", [](double x) { return VLX_checkedLog10(nullptr, nullptr, 1, x); },
            [](double x) { return 1.0 / (x * M_LN10); }, {0.1, 1.0, 50.0}},
        {"checked sqrt", [](double x) { return VLX_checkedSqrtDrv(nullptr, nullptr, 1, x); },
            [](double x) { return 0.5 / std::sqrt(x); }, {0.25, 4.0}},
        // hypot(x, y) along y = 2x: derivative (x*dx + y*dy)/h with dx = 1, dy = 2.
        {"hypotDeriv", [](double x) { return std::hypot(x, 2 * x); },
            [](double x) { return VLX_hypotDeriv(x * 1.0 + 2 * x * 2.0, std::hypot(x, 2 * x)); },
            {0.5, 3.0, -1.0}},
    };
}

TEST(RuntimeMath, DerivativesMatchCentralDifferences)
{
    for (const DerivativeCase& c : derivativeCases()) {
        for (double x : c.points) {
            double expected = centralDifference(c.value, x);
            double actual = c.derivative(x);
            // The tolerance is absolute up to a slope of 1 and relative beyond it. For linExp at
            // 6.5, with slope exp(5), about 148.4, it is about 1.5e-4.
            EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected)))
                << c.name << " at " << x;
        }
    }
}

// Unlike DerivativeCase this holds finished numbers: the helpers run while the table is being
// built, before the first comparison.
struct ValueCase {
    std::string name;
    double actual;
    double expected;
};

TEST(RuntimeMath, ValuesMatchTheirDefinitions)
{
    // Shared by rows of the table, whose initializers run from top to bottom. The "pow" row leaves
    // sqrt(2) * ln(2), about 0.98, in dExp, so the zero-base row gets its expected 0 only if the
    // helper really writes it.
    double dBase = 0, dExp = 0;
    const ValueCase cases[] = {
        {"exp_FP follows exp", VLX_exp_FP(1.25), std::exp(1.25)},
        {"exp_FP is protected", VLX_exp_FP(1.0e4), std::exp(700.0)},
        {"linExp follows exp below the limit", VLX_linExp(2.0, 80.0, std::exp(80.0)),
            std::exp(2.0)},
        {"linExp is linear above the limit", VLX_linExp(82.0, 80.0, std::exp(80.0)),
            std::exp(80.0) * 3.0},
        {"limexp follows exp", VLX_LIMEXP(3.0, 0), std::exp(3.0)},
        {"limexp of the element engine equals softExp", VLX_LIMEXP(100.0, 2),
            VLX_softExp(100.0, nullptr)},
        {"pow", VLX_pow(2.0, 0.5, &dBase, &dExp), std::sqrt(2.0)},
        {"pow of zero base has zero exponent derivative", (VLX_pow(0.0, 2.0, nullptr, &dExp), dExp),
            0.0},
        {"intPow", VLX_intPow(-1.5, 5), std::pow(-1.5, 5)},
        {"intPow of exponent 0", VLX_intPow(7.0, 0), 1.0},
        {"wrapped sqrt of a negative number", VLX_wrapSqrt(-4.0), 0.0},
        {"checked sqrt of a negative number", VLX_CHKSQRT(nullptr, nullptr, 3, -4.0), 0.0},
        {"checked log of zero is finite",
            std::isfinite(VLX_CHKLOG(nullptr, nullptr, 3, 0.0)) ? 1.0 : 0.0, 1.0},
        {"hypotDeriv at the origin", VLX_hypotDeriv(0.0, 0.0), 0.0},
        {"guarded division", VLX_RealChkDiv(3.0, 2.0, nullptr, 1, nullptr, 0), 1.5},
        {"guarded division by zero", VLX_RealChkDiv(3.0, 0.0, nullptr, 1, nullptr, 0), 0.0},
        {"integer division by zero",
            static_cast<double>(VLX_IntDivByZero(7, nullptr, 1, nullptr, 0)), 0.0},
        {"min of reals", VLX_MIN(2.5, -1.0), -1.0},
        {"max of reals", VLX_MAX(2.5, -1.0), 2.5},
        {"min of mixed types", VLX_MIN(3, 2.5), 2.5},
        {"trig family", std::sin(0.3) * std::cos(0.3) + std::tan(0.2),
            0.5 * std::sin(0.6) + std::tan(0.2)},
        {"hyperbolic family", std::tanh(0.4), std::sinh(0.4) / std::cosh(0.4)},
    };
    // Relative for large values: an absolute 1e-12 could not be met by results such as exp(80) *
    // 3.
    for (const ValueCase& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.name;
}

TEST(RuntimeMath, SqrtDerivativeAtZeroIsLargeAndFinite)
{
    double t = VLX_wrapSqrt(0.0);
    // The root is 0 here, so the guard divides by VLX_INF_EXPR_VAL instead of by 2 * t. The result
    // stays finite but must still exceed 1e20.
    double d = 1.0 / ((t > 0) ? 2 * t : VLX_INF_EXPR_VAL);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_GT(d, 1e20);
}

// The counter exposes a macro that pastes its argument twice: next() would run once for the
// comparison and again for the result, giving m = 2 and calls = 2.
TEST(RuntimeMath, MinAndMaxKeepIntegerTypeAndEvaluateOnce)
{
    int calls = 0;
    auto next = [&]() { return ++calls; };
    int m = VLX_MAX(next(), 0);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(calls, 1);
    // Where int and double differ in size, this shows that two int arguments are not widened to
    // double.
    EXPECT_EQ(sizeof(VLX_MIN(1, 2)), sizeof(int));
}

struct RoundCase {
    double x;
    int expected;
};

TEST(RuntimeMath, DoubleToIntRoundsHalfAwayFromZeroAndSaturates)
{
    // The two halves rule out rounding to even, which would give 2 and -2. The values of 1e20 lie
    // outside the range of int, where a plain cast is undefined, so they must clamp to the nearest
    // bound, and NaN must give 0.
    const RoundCase cases[] = {
        {2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.4, 0}, {1e20, INT_MAX}, {-1e20, INT_MIN}, {NAN, 0}};
    for (const RoundCase& c : cases) EXPECT_EQ(VLX_doubleToInt(c.x), c.expected) << c.x;
}

} // namespace
