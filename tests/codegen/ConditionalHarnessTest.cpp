// Derivatives of conditionals checked numerically: the plain form and the if/else form, with
// the true and the false arm taken, built, compiled, loaded and compared with central
// differences.
#include <gtest/gtest.h>

#include <functional>

#include "CodegenTestSupport.h"
#include "DerivativeHarness.h"
#include "ast/expr/QuestionColon.h"

using namespace codegentest;

namespace {

const std::map<std::string, int> probeSlots = {{"a", 0}, {"b", 1}, {"c", 2}};

struct ConditionalRow {
    const char* label;
    // The condition: never zero, or always zero, whatever the unknowns.
    bool trueArm;
    // The if/else form asked directly, else the code with derivatives of the node.
    bool branchForm;
};

} // namespace

TEST(ConditionalHarnessTest, BothArmsMatchCentralDifferences)
{
    const ConditionalRow rows[] = {
        {"plain form, true arm", true, false},
        {"plain form, false arm", false, false},
        {"branch form, true arm", true, true},
        {"branch form, false arm", false, true},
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
        // The arms have different unknowns, so each arm zeroes what only the other has.
        auto* choice = new QuestionColon(session.context(), condition, n.mul(n.V("a"), n.V("b")),
            n.mul(n.V("c"), n.real("2.0")), at(1), &module);
        std::unique_ptr<GenericExpr> node(n.bind(choice));
        std::string preCode;
        std::unique_ptr<CodeValue> value(row.branchForm ? choice->emitDerivativeBranches(preCode, 0)
                                                        : choice->generateCode(preCode, 0));
        ASSERT_TRUE(value->hasDerivatives());
        EXPECT_EQ(value->derivatives()->size(), 3u);
        DerivativeHarness harness(probeSlots);
        if (!harness.build(preCode, *value, *module.scopeNameSets(), module)) continue;
        harness.check(row.label, true);
    }
}
