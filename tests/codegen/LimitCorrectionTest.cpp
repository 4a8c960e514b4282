// Limiter unknowns, their nodes and correction terms, the charge factors of expressions without ddt
// operators, and the header of repeat loops.
#include <gtest/gtest.h>

#include "CodegenTestSupport.h"
#include "ast/stmt/RepeatStmnt.h"
#include "codegen/expr/LimitCorrection.h"
#include "codegen/expr/OperatorFactorText.h"
#include "functions/LimitFunc.h"
#include "module/ModuleStage.h"

namespace limit_correction_test {

using namespace codegentest;

namespace {

std::map<std::string, int> limitKinds()
{
    return {{"a", 8}, {"b", 8}, {"r", 10}, {"k", 11}};
}

// Registers $limit calls 0 to 3 on the module: calls 0, 2 and 3 read V(a,b), the branch the
// first access makes, call 1 reads it reversed as V(b,a).
std::vector<std::unique_ptr<GenericExpr>> limitCalls(
    ExprSession& session, CodegenModule& module, Nodes& n)
{
    std::vector<std::unique_ptr<GenericExpr>> calls;
    for (int k = 0; k < 4; ++k) {
        GenericExpr* access = k == 1 ? n.V("b", "a") : n.V("a", "b");
        calls.emplace_back(n.bind(new LimitFunc(
            session.context(), access, 1, "\"fetlim\"", nullptr, exprtest::at(1), &module)));
    }
    return calls;
}

// The correction terms are written once the module is checked: its limiters are registered then.
void enterChecked(CodegenModule& module)
{
    module.enterStage(ModuleStage::declared);
    module.enterStage(ModuleStage::checked);
}

} // namespace

TEST(LimitCorrectionTest, LimiterUnknownNames)
{
    const struct {
        const char* name;
        bool limiter;
        int index;
    } rows[] = {
        {"_lim_3", true, 3},
        {"_lim_12", true, 12},
        {"_lim_x", true, 0},
        {"_lim_", false, -1},
        {"_limx3", false, -1},
        {"_limit", false, -1},
        {"_lim", false, -1},
        {"lim_3", false, -1},
        {"V(a)", false, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(isLimitTempName(row.name), row.limiter) << row.name;
        EXPECT_EQ(limitTempIndex(row.name), row.index) << row.name;
    }
}

// A limiter's unknown has the nodes of the access the limiter handed the module when it was
// registered; a limiter registered without one, a number past the registered limiters and a
// name that is no limiter's stand for themselves against the ground.
TEST(LimitCorrectionTest, LimiterUnknownsHaveTheNodesOfTheirAccess)
{
    ExprSession session;
    CodegenModule module(limitKinds(), session.context());
    Nodes n(session, module);
    auto calls = limitCalls(session, module, n);
    ASSERT_EQ(module.addLimitCall(nullptr, nullptr), 4);
    const struct {
        const char* unknown;
        const char* first;
        const char* second;
    } rows[] = {
        {"_lim_0", "a", "b"},
        {"_lim_1", "a", "b"},
        {"_lim_3", "a", "b"},
        {"_lim_4", "_lim_4", "0"},
        {"_lim_5", "_lim_5", "0"},
        {"r", "r", "0"},
    };
    for (const auto& row : rows) {
        std::pair<std::string, std::string> nodes = module.dependencyName(row.unknown);
        EXPECT_EQ(nodes.first, row.first) << row.unknown;
        EXPECT_EQ(nodes.second, row.second) << row.unknown;
    }
}

TEST(LimitCorrectionTest, TermsInBothForms)
{
    ExprSession session;
    CodegenModule module(limitKinds(), session.context());
    Nodes n(session, module);
    auto calls = limitCalls(session, module, n);
    enterChecked(module);
    exprtest::StatementStandIn statement;
    statement.setParent(&module);
    EXPECT_EQ(limitCorrectionTerm(statement, "_lim_", "2.0"), "");
    EXPECT_EQ(limitCorrectionTerm(statement, "_lim_3", "(_t0*2.0)"),
        "VLX_RHS_LIMIT_CORRECTION(3, (_t0*2.0))");
    // The reversed access: the limiter keeps the negated branch quantity.
    EXPECT_EQ(limitCorrectionTerm(statement, "_lim_1", "2.0"),
        "(-VLX_RHS_LIMIT_CORRECTION(1, 2.0))");
    module.evalBlock = true;
    EXPECT_EQ(limitCorrectionTerm(statement, "_lim_3", "x"),
        "VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[3], x, isLimited)");
    EXPECT_EQ(limitCorrectionTerm(statement, "_lim_1", "x"),
        "(-VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[1], x, isLimited))");
}

TEST(LimitCorrectionTest, SumJoinsLimiterTermsInNameOrder)
{
    ExprSession session;
    CodegenModule module(limitKinds(), session.context());
    Nodes n(session, module);
    auto calls = limitCalls(session, module, n);
    enterChecked(module);
    exprtest::StatementStandIn statement;
    statement.setParent(&module);
    CodeValue value("_t4", 5);
    value.setDerivative("_lim_2", "_t4_d_lim_2");
    value.setDerivative("V_a_b", "1.0");
    value.setDerivative("_lim_0", "3.0");
    value.setDerivative("_limit", "9.0");
    EXPECT_EQ(limitCorrectionSum(statement, value),
        "VLX_RHS_LIMIT_CORRECTION(0, 3.0) + VLX_RHS_LIMIT_CORRECTION(2, _t4_d_lim_2)");
    module.evalBlock = true;
    EXPECT_EQ(limitCorrectionSum(statement, value),
        "VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[0], 3.0, isLimited) + "
        "VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[2], _t4_d_lim_2, isLimited)");
    CodeValue plain("1.0", 0);
    EXPECT_EQ(limitCorrectionSum(statement, plain), "");
    CodeValue noLimiter("_t0", 1);
    noLimiter.setDerivative("V_a", "1.0");
    EXPECT_EQ(limitCorrectionSum(statement, noLimiter), "");
}

// A correction asked for outside a module, before the module is checked, or for a limiter the
// module does not hold is an internal error naming the step or the limiter.
TEST(LimitCorrectionTest, CorrectionOfAnUnknownLimiterIsAnInternalError)
{
    const struct {
        const char* label;
        bool inModule;
        bool checked;
        const char* unknown;
        const char* message;
    } rows[] = {
        {"outside a module", false, true, "_lim_1",
            "Internal error: the correction of a limiter needs a module; it stands outside one."},
        {"module not checked", true, false, "_lim_1",
            "Internal error: the correction of a limiter needs the module 'm' checked; it is "
            "only with its items."},
        {"limiter not registered", true, true, "_lim_7",
            "Internal error: limiter 7 of the module 'm' is not available."},
        {"registered node no limiter", true, true, "_lim_4",
            "Internal error: limiter 4 of the module 'm' is not available."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ExprSession session;
        CodegenModule module(limitKinds(), session.context());
        Nodes n(session, module);
        auto calls = limitCalls(session, module, n);
        // Entry 4 of the registry is a branch access, not a limiter.
        std::unique_ptr<GenericExpr> access(n.bind(n.V("a", "b")));
        module.addLimitCall(access.get(), nullptr);
        if (row.checked) enterChecked(module);
        exprtest::StatementStandIn statement;
        if (row.inModule) statement.setParent(&module);
        CodeValue value("_t0", 1);
        value.setDerivative(row.unknown, "1.0");
        for (const std::string& error :
            {errorOf([&] { limitCorrectionTerm(statement, row.unknown, "1.0"); }),
                errorOf([&] { limitCorrectionSum(statement, value); })})
            EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

TEST(LimitCorrectionTest, ExpressionWithoutOperatorsHasNoFactors)
{
    ExprSession session;
    CodegenModule module(limitKinds(), session.context());
    Nodes n(session, module);
    std::unique_ptr<GenericExpr> e(n.bind(n.mul(n.V("a"), n.add(n.id("r"), n.real("1.0")))));
    EXPECT_TRUE(ddtCoefficientTexts(*e).empty());
    EXPECT_EQ(lapLinearScaleReports(*e), "");
}

TEST(LimitCorrectionTest, RepeatLoopHeaders)
{
    ExprSession session;
    CodegenModule module(limitKinds(), session.context());
    Nodes n(session, module);
    const struct {
        std::function<GenericExpr*()> count;
        int number;
        const char* header;
    } rows[] = {
        {[&] { return n.add(n.id("r"), n.real("0.5")); }, 0,
            "for(_rptIndx0 = VLX_doubleToInt((pInst->S_r+0.5)); _rptIndx0 > 0; --_rptIndx0)"},
        {[&] { return n.id("k"); }, 2, "for(_rptIndx2 = pInst->S_k; _rptIndx2 > 0; --_rptIndx2)"},
        {[&] { return n.num(3); }, 1, "for(_rptIndx1 = 3; _rptIndx1 > 0; --_rptIndx1)"},
    };
    for (const auto& row : rows) {
        GenericExpr* count = n.bind(row.count());
        RepeatStmnt loop(session.context(), count, nullptr, at(1));
        loop.setCounterNumber(row.number);
        EXPECT_EQ(loop.loopHeader(), row.header);
    }
}

} // namespace limit_correction_test
