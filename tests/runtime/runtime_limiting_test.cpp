// $limit: the junction-voltage (pnjlim) and FET (fetlim) limiting of a new value against the one
// the call answered before, through the descriptor calls of generated code and the cached calls
// of the evaluation-optimised form, and the right-hand-side correction that makes a load at the
// limited value stand for the unknown's value.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace runtime_limiting_test {

const double vt = 0.025852;
const double vcrit = 0.6;

// Successive values given to one call and what it answers.
struct LimitCase {
    const char* what;
    std::vector<double> inputs;
    std::vector<double> answers;
};

std::vector<LimitCase> pnjCases()
{
    return {
        // The first call has nothing to limit against.
        {"first value passes", {0.9}, {0.9}},
        // Above vcrit a step of more than 2 vt from a positive old value grows by
        // vt ln(1 + step / vt).
        {"forward step from a positive value", {0.5, 1.5},
            {0.5, 0.5 + vt * std::log(1.0 + 1.0 / vt)}},
        // From an old value at or below zero it is cut to vt ln(v / vt).
        {"forward step from zero", {0.0, 2.0}, {0.0, vt * std::log(2.0 / vt)}},
        // Steps below vcrit, small steps and reverse steps pass.
        {"below vcrit", {0.0, 0.55}, {0.0, 0.55}},
        {"small step", {0.7, 0.74}, {0.7, 0.74}},
        {"reverse step", {0.7, -5.0}, {0.7, -5.0}},
        // Each step is limited against the limited value before it.
        {"repeated steps", {0.5, 1.5, 1.5 + 1e-9},
            {0.5, 0.5 + vt * std::log(1.0 + 1.0 / vt),
                0.5 + vt * std::log(1.0 + 1.0 / vt) +
                    vt * std::log(1.0 + (1.5 + 1e-9 - 0.5 - vt * std::log(1.0 + 1.0 / vt)) / vt)}},
    };
}

std::vector<LimitCase> fetCases()
{
    const double vto = 1.0;
    return {
        {"first value passes", {5.0}, {5.0}},
        // Off, increasing past vto + 0.5: held at vto + 0.5.
        {"turning on", {0.0, 3.0}, {0.0, vto + 0.5}},
        // Off, increasing by less than |vold - vto| + 1 below vto + 0.5: passes.
        {"off, small increase", {-1.0, 1.2}, {-1.0, 1.2}},
        // Off, decreasing by more than 2 |vold - vto| + 2: cut to that.
        {"off, large decrease", {0.0, -10.0}, {0.0, -4.0}},
        // In the middle region increasing: at most vto + 4.
        {"middle, increasing", {2.0, 9.0}, {2.0, 5.0}},
        // In the middle region decreasing: at least vto - 0.5.
        {"middle, decreasing", {2.0, -3.0}, {2.0, 0.5}},
        // On (above vto + 3.5), increasing by at least 2 |vold - vto| + 2: cut.
        {"on, large increase", {5.0, 20.0}, {5.0, 15.0}},
        // On, going off below vto + 3.5: held at vto + 2.
        {"going off", {5.0, 0.0}, {5.0, 3.0}},
        // On, decreasing and staying on: passes.
        {"on, decrease staying on", {12.0, 4.6}, {12.0, 4.6}},
    };
}

TEST(RuntimeLimiting, PnjlimLimitsTheJunctionVoltageAgainstItsLastAnswer)
{
    for (const LimitCase& c : pnjCases()) {
        SCOPED_TRACE(c.what);
        void* desc = VLX_createLimitCallDesc(nullptr, "pnjlim", 2);
        VLX_LimitCache cache {};
        for (size_t k = 0; k < c.inputs.size(); ++k) {
            EXPECT_NEAR(
                VLX_callLimitFunction(nullptr, desc, c.inputs[k], vt, vcrit), c.answers[k], 1e-12)
                << "value " << k;
            EXPECT_NEAR(
                VLX_callPnjLimitFunction(&cache, c.inputs[k], vt, vcrit), c.answers[k], 1e-12)
                << "cached, value " << k;
        }
    }
}

TEST(RuntimeLimiting, FetlimLimitsTheGateVoltageAroundTheThreshold)
{
    for (const LimitCase& c : fetCases()) {
        SCOPED_TRACE(c.what);
        void* desc = VLX_createLimitCallDesc(nullptr, "fetlim", 1);
        VLX_LimitCache cache {};
        for (size_t k = 0; k < c.inputs.size(); ++k) {
            EXPECT_NEAR(VLX_callLimitFunction(nullptr, desc, c.inputs[k], 1.0), c.answers[k], 1e-12)
                << "value " << k;
            EXPECT_NEAR(VLX_callFetLimitFunction(&cache, c.inputs[k], 1.0), c.answers[k], 1e-12)
                << "cached, value " << k;
        }
    }
}

// A load at the limited value v_lim stands for the unknown's value v: the right-hand side
// gains d f/d v_lim (v - v_lim), so that a Newton step from there is a step from v_lim.
TEST(RuntimeLimiting, CorrectionMovesTheRightHandSideToTheUnknownsValue)
{
    void* desc = VLX_createLimitCallDesc(nullptr, "pnjlim", 2);
    VLX_LimitCache cache {};
    VLX_callLimitFunction(nullptr, desc, 0.5, vt, vcrit);
    VLX_callPnjLimitFunction(&cache, 0.5, vt, vcrit);
    EXPECT_EQ(VLX_limitCorrection(desc), 0.0);
    const double limited = VLX_callLimitFunction(nullptr, desc, 1.5, vt, vcrit);
    VLX_callPnjLimitFunction(&cache, 1.5, vt, vcrit);
    ASSERT_LT(limited, 1.5);
    const double slope = 3.0;
    // The macro generated code writes, with the descriptor of call 0.
    struct {
        void* _limit_function_0;
    } info {desc};
    auto* pPrivateInfo = &info;
    EXPECT_NEAR(VLX_RHS_LIMIT_CORRECTION(0, slope), slope * (1.5 - limited), 1e-15);
    int isLimited = 0;
    EXPECT_NEAR(
        VLX_calcBuiltinLimitCorrTerm(&cache, slope, &isLimited), slope * (1.5 - limited), 1e-15);
    EXPECT_EQ(isLimited, 1);
    // Newton on f(v) = v - 1 from the limited point, with this correction, lands on the root.
    const double f = limited - 1.0, dfdv = 1.0;
    const double rhs = f + dfdv * VLX_limitCorrection(desc);
    EXPECT_NEAR(1.5 - rhs / dfdv, 1.0, 1e-15);
}

// The right-hand-side load after a full load at the same value sees the same limited value.
TEST(RuntimeLimiting, EvaluatingAgainAtTheSameValueAnswersTheSame)
{
    void* desc = VLX_createLimitCallDesc(nullptr, "pnjlim", 2);
    VLX_LimitCache cache {};
    VLX_callLimitFunction(nullptr, desc, 0.5, vt, vcrit);
    VLX_callPnjLimitFunction(&cache, 0.5, vt, vcrit);
    const double first = VLX_callLimitFunction(nullptr, desc, 3.0, vt, vcrit);
    const double cachedFirst = VLX_callPnjLimitFunction(&cache, 3.0, vt, vcrit);
    EXPECT_EQ(VLX_callLimitFunction(nullptr, desc, 3.0, vt, vcrit), first);
    EXPECT_EQ(VLX_callPnjLimitFunction(&cache, 3.0, vt, vcrit), cachedFirst);
    int isLimited = 0;
    VLX_calcBuiltinLimitCorrTerm(&cache, 1.0, &isLimited);
    EXPECT_EQ(isLimited, 1);
}

TEST(RuntimeLimiting, DefaultAndUnknownLimitersLeaveTheValue)
{
    void* byDefault = VLX_createLimitCallDesc(nullptr, "default", 0);
    EXPECT_EQ(VLX_callLimitFunction(nullptr, byDefault, 0.1), 0.1);
    EXPECT_EQ(VLX_callLimitFunction(nullptr, byDefault, 9.0), 9.0);
    EXPECT_EQ(VLX_limitCorrection(byDefault), 0.0);
    void* unknown = VLX_createLimitCallDesc(nullptr, "limvds", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VLX_callLimitFunction(nullptr, unknown, 0.1, 1.0), 0.1);
    EXPECT_EQ(VLX_callLimitFunction(nullptr, unknown, 9.0, 1.0), 9.0);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("limvds"), std::string::npos) << text;
    // Reported once per call.
    EXPECT_EQ(text.find("limvds", text.find("limvds") + 7), std::string::npos) << text;
}

// A user-defined limiting function keeps its previous value through the descriptor.
TEST(RuntimeLimiting, FunctionLimiterStateFollowsTheLastLimitedValue)
{
    void* desc = VLX_createLimitCallDesc(nullptr, nullptr, 0);
    VLX_setLimitState(2.0, 1.5, desc);
    EXPECT_EQ(VLX_getPrevLimitVal(desc), 1.5);
    EXPECT_EQ(VLX_limitCorrection(desc), 0.5);
}

} // namespace runtime_limiting_test
