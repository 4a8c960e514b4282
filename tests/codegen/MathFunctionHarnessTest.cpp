// Derivatives of the built-in math functions checked numerically: every call is emitted over
// branch potentials (negative, zero and positive values among the points, shifted into the
// function's domain where it has one), compiled, loaded and compared with central differences.
#include <gtest/gtest.h>

#include <functional>

#include "CodegenTestSupport.h"
#include "DerivativeHarness.h"
#include "functions/MathFunc.h"
#include "functions/MinMaxFunc.h"
#include "functions/PowFunc.h"
#include "functions/TanhFunc.h"

namespace math_function_harness_test {

using namespace codegentest;

namespace {

// The names are the nodes the rows below read through V. A row that reads another node needs it
// added here, and to the slots below.
std::map<std::string, int> testKinds()
{
    return {{"a", 8}, {"b", 8}, {"c", 8}};
}

// One map serves both sides: its numbers become the storage text of the emitted code and also tell
// the harness where each probe lies. Two separate lists could drift apart and perturb the wrong
// probe.
const std::map<std::string, int> probeSlots = {{"a", 0}, {"b", 1}, {"c", 2}, {"_ub_a_b", 3}};

// A row holds a recipe instead of a finished expression, because the nodes belong to a session and
// a module that the test makes afresh for each row.
struct MathRow {
    const char* label;
    std::function<GenericExpr*(Nodes&, ParseContext*)> build;
};

// Covers the functions whose constructor takes one argument list, a position and a null last
// argument. Those with a further flag or name, or with a factory, are spelled out in their rows.
// The caller owns the returned node.
template <typename Call>
GenericExpr* call1(ParseContext* c, GenericExpr* x)
{
    return new Call(c, new ExprList {x}, at(1), nullptr);
}

} // namespace

TEST(MathFunctionHarnessTest, PartialsMatchCentralDifferences)
{
    // x*x + k keeps an argument at or above k; 0.2*x keeps it inside (-1, 1); min, max and
    // atan2 are kept off their kinks and their branch cut, where no derivative exists.
    auto above = [](Nodes& n, const char* k) {
        // The slope of acosh is infinite at 1 and that of sqrt at 0, so k stays clear of both.
        // With k = 0.5, a = -2 gives 4.5 and a = 0 gives 0.5.
        return n.add(n.mul(n.V("a"), n.V("a")), n.real(k));
    };
    // The bound holds while V(a, b) stays below 5 in size: 4 gives 0.8, but 5 would give 1, where
    // acos, asin and atanh have no finite slope.
    auto inside = [](Nodes& n) { return n.mul(n.real("0.2"), n.V("a", "b")); };
    // The lambdas that capture by reference use the two helpers above, so the table must not
    // outlive this function.
    const std::vector<MathRow> rows = {
        {"cos", [](Nodes& n, ParseContext* c) { return call1<CosFunc>(c, n.V("a", "b")); }},
        {"sin", [](Nodes& n, ParseContext* c) { return call1<SinFunc>(c, n.V("a")); }},
        {"tan", [&](Nodes& n, ParseContext* c) { return call1<TanFunc>(c, inside(n)); }},
        {"abs", [](Nodes& n, ParseContext* c) { return call1<AbsFunc>(c, n.V("a", "b")); }},
        {"atan", [](Nodes& n, ParseContext* c) { return call1<ArcTanFunc>(c, n.V("a")); }},
        {"acos", [&](Nodes& n, ParseContext* c) { return call1<ArcCosFunc>(c, inside(n)); }},
        {"asin", [&](Nodes& n, ParseContext* c) { return call1<ArcSinFunc>(c, inside(n)); }},
        {"atan2",
            [&](Nodes& n, ParseContext* c) {
                // The cut lies where the second argument is negative and the first passes zero.
                // Here the second is at least 0.5, so V(a, c) may change sign freely.
                return new ArcTan2_Func(
                    c, new ExprList {n.V("a", "c"), above(n, "0.5")}, at(1), nullptr);
            }},
        {"max",
            [](Nodes& n, ParseContext* c) {
                // The offset moves the kink from a = b to a = b + 0.25: with both at 0 the
                // comparison is 0 against 0.25, not a tie.
                return new MinMaxFunc(c, new ExprList {n.V("a"), n.add(n.V("b"), n.real("0.25"))},
                    "max", at(1), nullptr);
            }},
        {"min",
            [](Nodes& n, ParseContext* c) {
                return new MinMaxFunc(c, new ExprList {n.V("a"), n.add(n.V("c"), n.real("0.25"))},
                    "min", at(1), nullptr);
            }},
        {"cosh", [](Nodes& n, ParseContext* c) { return call1<CoshFunc>(c, n.V("a")); }},
        {"sinh", [](Nodes& n, ParseContext* c) { return call1<SinhFunc>(c, n.V("a", "b")); }},
        {"tanh",
            [](Nodes& n, ParseContext* c) {
                return TanhFunc::fromList(c, new ExprList {n.V("a")}, at(1));
            }},
        {"asinh", [](Nodes& n, ParseContext* c) { return call1<ArcSinhFunc>(c, n.V("a")); }},
        {"acosh",
            [&](Nodes& n, ParseContext* c) { return call1<ArcCoshFunc>(c, above(n, "1.5")); }},
        {"atanh", [&](Nodes& n, ParseContext* c) { return call1<ArcTanhFunc>(c, inside(n)); }},
        {"ln",
            [&](Nodes& n, ParseContext* c) {
                return new LnFunc(c, new ExprList {above(n, "0.5")}, at(1), true, nullptr);
            }},
        {"log10",
            [&](Nodes& n, ParseContext* c) {
                return new LogFunc(c, new ExprList {above(n, "0.5")}, at(1), true, nullptr);
            }},
        {"sqrt", [&](Nodes& n, ParseContext* c) { return call1<SqrtFunc>(c, above(n, "0.5")); }},
        {"pow, real exponent",
            [&](Nodes& n, ParseContext* c) {
                // A negative base has no real power with exponent 2.5, hence the base of at least
                // 0.5.
                return PowFunc::create(
                    c, new ExprList {above(n, "0.5"), n.real("2.5")}, at(1), false);
            }},
        {"pow, both",
            [&](Nodes& n, ParseContext* c) {
                // The partial by the exponent contains the logarithm of the base, which therefore
                // has to be positive.
                return PowFunc::create(c, new ExprList {above(n, "0.5"), n.V("b")}, at(1), false);
            }},
        {"pow, integer exponent",
            [](Nodes& n, ParseContext* c) {
                // With an integer exponent the base may be negative or zero, so the bare V(a) is
                // used: at -2 the value is -32 and the slope 5 * 16 = 80.
                return PowFunc::create(c, new ExprList {n.V("a"), n.num(5)}, at(1), false);
            }},
    };
    for (const MathRow& row : rows) {
        SCOPED_TRACE(row.label);
        ExprSession session;
        CodegenModule module(testKinds(), session.context());
        for (const auto& slot : probeSlots)
            module.storage[slot.first] = std::to_string(slot.second);
        Nodes n(session, module);
        // Declared after the session and the module, the expression is destroyed before them.
        std::unique_ptr<GenericExpr> node(n.bind(row.build(n, session.context())));
        std::string preCode;
        std::unique_ptr<CodeValue> value(node->generateCode(preCode, 0));
        DerivativeHarness harness(probeSlots);
        // The loop goes on to the next row, so one row that cannot be built does not hide the
        // results of the others.
        if (!harness.build(preCode, *value, *module.scopeNameSets(), module)) continue;
        harness.check(row.label, true);
    }
}

} // namespace math_function_harness_test
