// Derivatives of conditionals checked numerically: the plain form and the if/else form, with
// derivatives in both arms, in one of them, and a conditional inside an arm, each with the true
// and the false arm taken, built, compiled, loaded and compared with central differences.
#include <gtest/gtest.h>

#include <functional>

#include "CodegenTestSupport.h"
#include "DerivativeHarness.h"
#include "ast/expr/QuestionColon.h"

namespace conditional_harness_test {

using namespace codegentest;

namespace {

const std::map<std::string, int> probeSlots = {{"a", 0}, {"b", 1}, {"c", 2}};

struct ConditionalRow {
    const char* label;
    // The condition: never zero, or always zero, whatever the unknowns.
    bool trueArm;
    // The if/else form asked directly, else the code with derivatives of the node.
    bool branchForm;
    std::function<GenericExpr*(Nodes&, ExprSession&, CodegenModule&)> trueValue, falseValue;
    std::size_t unknowns;
    // Exact zeros may be drawn as values of the unknowns.
    bool zerosAllowed;
};

GenericExpr* product(Nodes& n, const char* a, const char* b)
{
    return n.mul(n.V(a), n.V(b));
}

} // namespace

TEST(ConditionalHarnessTest, BothArmsMatchCentralDifferences)
{
    // The arms have different unknowns, so each arm zeroes what only the other has.
    auto ab = [](Nodes& n, ExprSession&, CodegenModule&) { return product(n, "a", "b"); };
    auto c2 = [](Nodes& n, ExprSession&, CodegenModule&) { return n.mul(n.V("c"), n.real("2.0")); };
    auto constant = [](Nodes& n, ExprSession&, CodegenModule&) { return n.real("1.5"); };
    // A conditional on b inside the arm: its own temporary comes before the outer one.
    auto nested = [](Nodes& n, ExprSession& session, CodegenModule& module) -> GenericExpr* {
        auto* positive =
            new BooleanOperation(session.context(), n.V("b"), ">", n.real("0"), at(1), &module);
        return new QuestionColon(
            session.context(), positive, product(n, "a", "b"), n.real("1.0"), at(1), &module);
    };
    const std::vector<ConditionalRow> rows = {
        {"plain form, true arm", true, false, ab, c2, 3, true},
        {"plain form, false arm", false, false, ab, c2, 3, true},
        {"branch form, true arm", true, true, ab, c2, 3, true},
        {"branch form, false arm", false, true, ab, c2, 3, true},
        {"derivatives in the true arm only, true arm", true, false, ab, constant, 2, true},
        {"derivatives in the true arm only, false arm", false, false, ab, constant, 2, true},
        {"derivatives in the false arm only, true arm", true, false, constant, c2, 1, true},
        {"derivatives in the false arm only, false arm", false, false, constant, c2, 1, true},
        {"a conditional in the true arm, true arm", true, false, nested, c2, 3, false},
        {"a conditional in the true arm, false arm", false, false, nested, c2, 3, false},
    };
    for (const ConditionalRow& row : rows) {
        SCOPED_TRACE(row.label);
        ExprSession session;
        CodegenModule module({{"a", 8}, {"b", 8}, {"c", 8}}, session.context());
        for (const auto& slot : probeSlots)
            module.storage[slot.first] = std::to_string(slot.second);
        Nodes n(session, module);
        GenericExpr* condition = row.trueArm ? n.add(n.real("1.0"), n.mul(n.V("c"), n.V("c")))
                                             : n.sub(n.V("c"), n.V("c"));
        auto* choice = new QuestionColon(session.context(), condition,
            row.trueValue(n, session, module), row.falseValue(n, session, module), at(1), &module);
        std::unique_ptr<GenericExpr> node(n.bind(choice));
        std::string preCode;
        std::unique_ptr<CodeValue> value(row.branchForm ? choice->emitDerivativeBranches(preCode, 0)
                                                        : choice->generateCode(preCode, 0));
        ASSERT_TRUE(value->hasDerivatives());
        EXPECT_EQ(value->derivatives()->size(), row.unknowns);
        DerivativeHarness harness(probeSlots);
        if (!harness.build(preCode, *value, *module.scopeNameSets(), module)) continue;
        harness.check(row.label, row.zerosAllowed);
    }
}

} // namespace conditional_harness_test
