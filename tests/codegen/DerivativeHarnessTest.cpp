// Generated derivatives checked numerically: every row is built, compiled, loaded and compared
// with central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CodegenTestSupport.h"
#include "DerivativeHarness.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/SmoothBooleanOperation.h"

namespace derivative_harness_test {

using namespace codegentest;

namespace {

// Checks the C code generated for expressions by running it. One test walks a table of
// expressions: each is built in a fresh session, bound to a module, turned into C with its partial
// derivatives, compiled through the harness and compared with central differences. The other two
// tests take the same path to fixed expected values: integer division, remainder and shifts at
// their edge cases, and a smoothed comparison against its tanh form. Storage texts must be set
// before code is generated, because they decide which slot of x the compiled function reads.
std::map<std::string, int> testKinds()
{
    return {{"a", 8}, {"b", 8}, {"c", 8}, {"p", 1}, {"n", 11}, {"m", 11}};
}

// Slots must run from 0 without gaps, since the harness sizes x by the number of entries.
const std::map<std::string, int> probeSlots = {
    {"a", 0}, {"b", 1}, {"c", 2}, {"_ub_a_b", 3}, {"_pb_p", 4}};

// The flow through port p, I(<p>).
GenericExpr* portFlow(ExprSession& session, CodegenModule& module)
{
    NetRef net(session.intern("p"), nullptr, nullptr);
    return new PortValue(session.context(), session.intern("I"), net, at(1), &module);
}

struct HarnessRow {
    const char* label;
    // Returns an unbound tree; the test binds it and takes ownership.
    std::function<GenericExpr*(Nodes&, ExprSession&, CodegenModule&)> build;
    // False where a zero would land in a divisor, as in 2.0 / V(a); nonzero draws keep a magnitude
    // of at least 0.5.
    bool zerosAllowed;
};

} // namespace

TEST(DerivativeHarnessTest, PartialsMatchCentralDifferences)
{
    const std::vector<HarnessRow> rows = {
        {"sum, both",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.add(n.V("a"), n.V("b", "c")); },
            true},
        {"sum, left",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.add(n.V("a"), n.real("1.5")); },
            true},
        {"sum, right",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.add(n.real("1.5"), n.V("a")); },
            true},
        {"sum, neither",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                return n.add(n.real("1.5"), n.real("2.0"));
            },
            true},
        {"difference, both",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.sub(n.V("a", "b"), n.V("b")); },
            true},
        {"difference, left",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.sub(n.V("a"), n.real("2.0")); },
            true},
        {"difference, right",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                // The partial by the pair a, c is -1, so slot 0 receives -1 and slot 2 receives
                // +1.
                return n.sub(n.real("2.0"), n.V("a", "c"));
            },
            true},
        {"product, both",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.mul(n.V("a"), n.V("b")); }, true},
        {"product, left",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.mul(n.V("a"), n.real("3.0")); },
            true},
        {"product, right",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.mul(n.real("3.0"), n.V("a")); },
            true},
        {"product of one unknown",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.mul(n.V("a"), n.V("a")); }, true},
        {"quotient, both",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.div(n.V("a"), n.V("b")); },
            false},
        {"quotient, left",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                return n.div(n.V("a", "b"), n.real("2.0"));
            },
            true},
        {"quotient, right",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.div(n.real("2.0"), n.V("a")); },
            false},
        {"negation",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.neg(n.mul(n.V("a"), n.V("b"))); },
            true},
        {"reversed potential",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                // The access in the order a, b is built, bound and dropped first, so the module
                // has met the pair that way round before V(b, a) is built.
                delete n.bind(n.V("a", "b"));
                return n.mul(n.V("b", "a"), n.V("c"));
            },
            true},
        {"grounded potential", [](Nodes& n, ExprSession&, CodegenModule&) { return n.V("c"); },
            true},
        {"flow probe",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                // Mixes a flow and a potential. With x[0] = 2, x[1] = 1 and x[3] = 3 the partials
                // are 3 by slot 0, -3 by slot 1 and 1 by slot 3.
                return n.mul(n.I("a", "b"), n.V("a", "b"));
            },
            true},
        {"reversed flow probe",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                // Same preparation as for the reversed potential; the table has a storage name for
                // this flow only in the order a, b.
                delete n.bind(n.I("a", "b"));
                return n.mul(n.I("b", "a"), n.V("c"));
            },
            true},
        {"port flow probe",
            [](Nodes& n, ExprSession& s, CodegenModule& m) {
                return n.mul(portFlow(s, m), n.V("a"));
            },
            true},
        {"negated port flow probe",
            [](Nodes& n, ExprSession& s, CodegenModule& m) { return n.neg(portFlow(s, m)); }, true},
        {"negation without unknowns",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.neg(n.real("2.5")); }, true},
        {"remainder, both",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.rem(n.V("a"), n.V("b")); },
            false},
        {"remainder, left",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                // The divisor is a constant, so zero draws for a and b cannot make it zero.
                return n.rem(n.V("a", "b"), n.real("0.7"));
            },
            true},
        {"remainder, right",
            [](Nodes& n, ExprSession&, CodegenModule&) { return n.rem(n.real("2.5"), n.V("a")); },
            false},
        {"nested",
            [](Nodes& n, ExprSession&, CodegenModule&) {
                // The divisor V(b)*V(b) + 1.0 is at least 1, which is why zeros are allowed here.
                return n.div(n.add(n.mul(n.V("a", "b"), n.V("c")), n.V("a")),
                    n.add(n.mul(n.V("b"), n.V("b")), n.real("1.0")));
            },
            true},
    };
    for (const HarnessRow& row : rows) {
        SCOPED_TRACE(row.label);
        ExprSession session;
        CodegenModule module(testKinds(), session.context());
        // The storage text is the slot number itself, so the harness macros turn a probe of
        // _ub_a_b into x[3].
        for (const auto& slot : probeSlots)
            module.storage[slot.first] = std::to_string(slot.second);
        Nodes n(session, module);
        // Declared after the session and the module, so the tree is destroyed before both.
        std::unique_ptr<GenericExpr> node(n.bind(row.build(n, session, module)));
        std::string preCode;
        // Must precede the harness build, which declares the temporaries registered by then and
        // places preCode ahead of the value that may read them.
        std::unique_ptr<CodeValue> value(node->generateCode(preCode, 0));
        DerivativeHarness harness(probeSlots);
        // The harness has already recorded a gcc or loader failure, so the remaining rows still
        // run.
        if (!harness.build(preCode, *value, *module.scopeNameSets(), module)) continue;
        harness.check(row.label, row.zerosAllowed);
    }
}

TEST(DerivativeHarnessTest, IntegerDivisionByZeroAndNegativeShifts)
{
    ExprSession session;
    CodegenModule module(testKinds(), session.context());
    // Here the storage text is a whole C expression: the cast makes the operands int in the
    // compiled code, so integer rules apply although x holds doubles.
    module.storage["n"] = "((int)x[0])";
    module.storage["m"] = "((int)x[1])";
    Nodes n(session, module);
    auto valueAt = [&](GenericExpr* expression, std::vector<double> x) {
        std::unique_ptr<GenericExpr> node(n.bind(expression));
        std::string preCode;
        std::unique_ptr<CodeValue> value(node->generateCode(preCode, 0));
        DerivativeHarness harness({{"n", 0}, {"m", 1}});
        // No expected value below is -99, so a failed build also fails the comparison.
        if (!harness.build(preCode, *value, *module.scopeNameSets(), module)) return -99.0;
        return harness.value(x);
    };
    // A zero divisor must give 0 instead of trapping, as a plain C integer division may do.
    EXPECT_EQ(valueAt(n.div(n.id("n"), n.id("m")), {7, 0}), 0.0);
    // 7 / 2 gives 3, not 3.5, which shows that the division stays an integer one.
    EXPECT_EQ(valueAt(n.div(n.id("n"), n.id("m")), {7, 2}), 3.0);
    EXPECT_EQ(valueAt(n.rem(n.id("n"), n.id("m")), {7, 0}), 0.0);
    EXPECT_EQ(valueAt(n.rem(n.id("n"), n.id("m")), {7, 4}), 3.0);
    auto shift = [&](const char* op, std::vector<double> x) {
        std::unique_ptr<GenericExpr> node(
            n.bind(new BitwiseOperation(nullptr, n.id("n"), op, n.id("m"), at(1), &module)));
        DerivativeHarness harness({{"n", 0}, {"m", 1}});
        // The operator is taken from its C text alone, without pre-code, so the build below gets
        // an empty string.
        CodeValue value(node->toCText(), 0);
        if (!harness.build("", value, *module.scopeNameSets(), module)) return -99.0;
        return harness.value(x);
    };
    // A negative count gives 0 for << and >>.
    EXPECT_EQ(shift("<<", {3, -1}), 0.0);
    EXPECT_EQ(shift("<<", {-3, 2}), -12.0);
    EXPECT_EQ(shift(">>", {8, -1}), 0.0);
    // The logical shift reads -1 as an unsigned 32-bit number, and a count of 0 leaves it at 2^32
    // - 1.
    EXPECT_EQ(shift(">>", {-1, 0}), 4294967295.0);
    // A count beyond the word width leaves only copies of the sign bit, hence -1.
    EXPECT_EQ(shift(">>>", {-8, 40}), -1.0);
    EXPECT_EQ(shift(">>>", {-8, 1}), -4.0);
}

// A smoothed comparison of solution-dependent operands carries the derivatives of its smoothed
// form while the smoothing factor is positive.
TEST(DerivativeHarnessTest, SmoothedComparison)
{
    for (const char* op : {">=", "<"}) {
        SCOPED_TRACE(op);
        ExprSession session;
        CodegenModule module(testKinds(), session.context());
        for (const auto& slot : probeSlots)
            module.storage[slot.first] = std::to_string(slot.second);
        Nodes n(session, module);
        std::unique_ptr<GenericExpr> node(n.bind(new SmoothBooleanOperation(
            session.context(), n.V("a"), op, n.mul(n.V("b"), n.real("0.5")), at(1), &module)));
        // The factor is assigned at the head of the pre-code, so it is set before the value and
        // its derivatives read it. The code generated next is added to the same string.
        std::string preCode = "VLX_KSMOOTH = 1.5;\n";
        std::unique_ptr<CodeValue> value(node->generateCode(preCode, 0));
        // Ends the test at once, since without derivatives there is nothing left to compare.
        ASSERT_NE(value->derivatives(), nullptr);
        DerivativeHarness harness(probeSlots);
        if (!harness.build(preCode, *value, *module.scopeNameSets(), module)) continue;
        // V(a) = 1, V(b) = 0.4: the step is over V(a) - 0.5*V(b) for ">=", its negation for "<".
        const double d = (std::string(op) == ">=" ? 1.0 : -1.0) * (1.0 - 0.2);
        // Here d is 0.8 for ">=" and -0.8 for "<", so the expected values are about 0.9168 and
        // 0.0832.
        EXPECT_NEAR(
            harness.value({1.0, 0.4, 0.0, 0.0, 0.0}), 0.5 * (1.0 + std::tanh(1.5 * d)), 1e-12);
        // Zeros are allowed because tanh has no jump: with a and b both 0 the ">=" form still has
        // slope 0.5 * 1.5 = 0.75 by V(a).
        harness.check(op, true);
    }
}

} // namespace derivative_harness_test
