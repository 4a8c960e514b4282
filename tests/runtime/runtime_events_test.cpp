// The running analysis as the loader shows it and what follows it: analysis() masks, the step
// events, the crossing and timer events and last_crossing, each from accepted point to
// accepted point of an operating point and a fixed-step transient.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace runtime_events_test {

VLX_ContribLoader loaderAt(int analysis, int step, double time = 0.0)
{
    VLX_ContribLoader ldr;
    VLX_initAddingLoader(&ldr);
    ldr.analysis = analysis;
    ldr.step = step;
    ldr.time = time;
    return ldr;
}

// analysis() of each name at each phase of each analysis.
struct MaskCase {
    const char* phase;
    int analysis;
    int step;
    int nodeset;
    std::vector<const char*> answeringYes;
};

TEST(RuntimeEvents, AnalysisQueriesAnswerForTheRunningAnalysis)
{
    const MaskCase cases[] = {
        {"operating point", VLX_ANALYSIS_DC, VLX_STEP_ONLY, 0, {"dc", "static"}},
        {"operating point with nodesets", VLX_ANALYSIS_DC, VLX_STEP_ONLY, 1,
            {"dc", "static", "nodeset"}},
        {"DC sweep point", VLX_ANALYSIS_DC, VLX_STEP_NEXT, 0, {"dc", "static"}},
        {"transient operating point", VLX_ANALYSIS_TRAN, VLX_STEP_FIRST, 0,
            {"tran", "ic", "static"}},
        {"transient step", VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, 0, {"tran"}},
        {"last transient step", VLX_ANALYSIS_TRAN, VLX_STEP_LAST, 0, {"tran"}},
        {"AC operating point", VLX_ANALYSIS_AC, VLX_STEP_FIRST, 0, {"ac", "static"}},
        {"AC", VLX_ANALYSIS_AC, VLX_STEP_NEXT, 0, {"ac"}},
        {"noise operating point", VLX_ANALYSIS_NOISE, VLX_STEP_FIRST, 0, {"noise", "static"}},
        {"noise", VLX_ANALYSIS_NOISE, VLX_STEP_NEXT, 0, {"noise"}},
    };
    const char* names[] = {
        "dc", "tran", "ac", "noise", "ic", "static", "nodeset", "pz", "\"tran\""};
    VLX_SimInterface sim;
    VLX_initSimInterface(&sim);
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.phase);
        VLX_ContribLoader ldr = loaderAt(c.analysis, c.step);
        ldr.nodeset = c.nodeset;
        const unsigned long running = (ldr.pGetAnalysisQueryMask)(&ldr, nullptr);
        for (const char* name : names) {
            const unsigned long query = (sim.pFormAnalysisQueryMask)(&sim, 1, name);
            std::string bare = name[0] == '"' ? std::string(name + 1, std::strlen(name) - 2) : name;
            bool expected = false;
            for (const char* yes : c.answeringYes) expected = expected || bare == yes;
            EXPECT_EQ((running & query) != 0, expected) << name;
        }
        // A query of several names answers for any of them.
        EXPECT_NE(
            running & (sim.pFormAnalysisQueryMask)(&sim, 3, "pz", "noise", c.answeringYes[0]), 0ul);
    }
    // A zeroed loader is a DC operating point.
    VLX_ContribLoader zero {};
    EXPECT_EQ(
        VLX_analysisQueryMask(&zero, nullptr), (unsigned long)(VLX_MASK_DC | VLX_MASK_STATIC));
}

// initial_step and final_step by the step of the analysis and the analyses they name.
struct StepCase {
    int analysis;
    int step;
    bool initial, initialTran, finalAll, finalTran;
};

TEST(RuntimeEvents, StepEventsFireAtTheFirstAndLastPointOfTheirAnalyses)
{
    VLX_SimEvent* initial = VLX_createSimEvent_initial_step(nullptr, 0);
    VLX_SimEvent* initialTran = VLX_createSimEvent_initial_step(nullptr, 1, "\"tran\"");
    VLX_SimEvent* finalAll = VLX_createSimEvent_final_step(nullptr, 0);
    VLX_SimEvent* finalTran = VLX_createSimEvent_final_step(nullptr, 2, "\"tran\"", "\"ac\"");
    const StepCase cases[] = {
        {VLX_ANALYSIS_DC, VLX_STEP_ONLY, true, false, true, false},
        {VLX_ANALYSIS_DC, VLX_STEP_FIRST, true, false, false, false},
        {VLX_ANALYSIS_DC, VLX_STEP_NEXT, false, false, false, false},
        {VLX_ANALYSIS_DC, VLX_STEP_LAST, false, false, true, false},
        {VLX_ANALYSIS_TRAN, VLX_STEP_FIRST, true, true, false, false},
        {VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, false, false, false, false},
        {VLX_ANALYSIS_TRAN, VLX_STEP_LAST, false, false, true, true},
        {VLX_ANALYSIS_AC, VLX_STEP_LAST, false, false, true, true},
        {VLX_ANALYSIS_NOISE, VLX_STEP_FIRST, true, false, false, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("analysis " + std::to_string(c.analysis) + ", step " + std::to_string(c.step));
        VLX_ContribLoader ldr = loaderAt(c.analysis, c.step);
        // Every evaluation of the point fires, not only the first.
        for (int iteration = 0; iteration < 2; ++iteration) {
            EXPECT_EQ(VLX_eventSignal(initial, &ldr) != 0, c.initial);
            EXPECT_EQ(VLX_eventSignal(initialTran, &ldr) != 0, c.initialTran);
            EXPECT_EQ(VLX_eventSignal(finalAll, &ldr) != 0, c.finalAll);
            EXPECT_EQ(VLX_eventSignal(finalTran, &ldr) != 0, c.finalTran);
        }
    }
    for (VLX_SimEvent* e : {initial, initialTran, finalAll, finalTran}) VLX_free(e);
}

// The events of one signal along a transient: the value at each point, whether each event
// fires in an evaluation at that point (more than once, as Newton iterations would), then the
// point is accepted.
struct Trace {
    VLX_SimEvent* rising = VLX_createSimEvent_cross(nullptr);
    VLX_SimEvent* falling = VLX_createSimEvent_cross(nullptr);
    VLX_SimEvent* both = VLX_createSimEvent_cross(nullptr);
    VLX_SimEvent* above = VLX_createSimEvent_above(nullptr);
    VLX_SimEvent* disabled = VLX_createSimEvent_cross(nullptr);
    ~Trace()
    {
        for (VLX_SimEvent* e : {rising, falling, both, above, disabled}) VLX_free(e);
    }
    std::string at(VLX_ContribLoader& ldr, double value)
    {
        std::string fired;
        for (int iteration = 0; iteration < 2; ++iteration) {
            fired.clear();
            if (VLX_crossEventSignal(rising, value, 1, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &ldr))
                fired += "r";
            if (VLX_crossEventSignal(falling, value, -1, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &ldr))
                fired += "f";
            if (VLX_crossEventSignal(both, value, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &ldr))
                fired += "b";
            if (VLX_aboveEventSignal(above, value, 1.0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &ldr))
                fired += "a";
            if (VLX_crossEventSignal(disabled, value, 0, 0, 0, 0.0, 0, 0, 0, 0, 0, 0, -1, &ldr))
                fired += "d";
        }
        VLX_acceptSimEvent_cross(rising, &ldr);
        VLX_acceptSimEvent_cross(falling, &ldr);
        VLX_acceptSimEvent_cross(both, &ldr);
        VLX_acceptSimEvent_above(above, &ldr);
        VLX_acceptSimEvent_cross(disabled, &ldr);
        return fired;
    }
};

TEST(RuntimeEvents, CrossAndAboveFireOnSignChangesAgainstTheLastAcceptedPoint)
{
    Trace trace;
    VLX_ContribLoader op = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_FIRST);
    // above fires at the operating point when its expression is not below zero; cross never.
    EXPECT_EQ(trace.at(op, 0.5), "a");
    const double values[] = {0.2, -0.1, -0.3, 0.0, 0.4, 0.0, 0.0, -0.2, 0.3};
    const char* expected[] = {"", "fb", "", "rba", "", "fb", "", "", "rba"};
    for (size_t k = 0; k < sizeof values / sizeof values[0]; ++k) {
        VLX_ContribLoader step = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, (k + 1) * 1e-3);
        EXPECT_EQ(trace.at(step, values[k]), expected[k]) << "point " << k + 1;
    }
}

TEST(RuntimeEvents, CrossingsOfRejectedEvaluationsDoNotCount)
{
    VLX_SimEvent* e = VLX_createSimEvent_cross(nullptr);
    VLX_ContribLoader op = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_FIRST);
    VLX_crossEventSignal(e, -1.0, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &op);
    VLX_acceptSimEvent_cross(e, &op);
    VLX_ContribLoader step = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, 1e-3);
    EXPECT_TRUE(VLX_crossEventSignal(e, 1.0, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &step));
    // The step is rejected and retried shorter, still below zero: no crossing yet.
    step.time = 0.5e-3;
    EXPECT_FALSE(VLX_crossEventSignal(e, -0.5, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &step));
    VLX_acceptSimEvent_cross(e, &step);
    step.time = 1e-3;
    EXPECT_TRUE(VLX_crossEventSignal(e, 1.0, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &step));
    // A reset forgets the accepted sign.
    VLX_resetSimEvent_cross(e);
    EXPECT_FALSE(VLX_crossEventSignal(e, 1.0, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, &step));
    VLX_free(e);
}

// A timer event of a device instance whose step requests the test reads.
struct TimerUnderTest {
    TimerUnderTest()
    {
        VLX_InitTimeControlData(&bound);
        inst.pTimeStepRequests = &bound;
        timer->pInst = &inst;
    }
    ~TimerUnderTest() { VLX_free(timer); }
    TimerUnderTest(const TimerUnderTest&) = delete;
    TimerUnderTest& operator=(const TimerUnderTest&) = delete;
    VLX_TimeControlData bound;
    VLX_DeviceInst inst {};
    VLX_SimEvent* timer = VLX_createSimEvent_timer(nullptr);
};

TEST(RuntimeEvents, TimerFiresAtItsStartAndEachPeriodAfter)
{
    struct TimerCase {
        double start, period;
        std::vector<int> firingSteps; // of steps 0 .. 10 with h = 0.25 ms
    };
    const TimerCase cases[] = {
        {1e-3, 0.5e-3, {4, 6, 8, 10}},
        {0.6e-3, 0.0, {3}},
        {0.0, 1e-3, {0, 4, 8}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", period " + std::to_string(c.period));
        TimerUnderTest under;
        VLX_SimEvent* timer = under.timer;
        VLX_TimeControlData& bound = under.bound;
        std::vector<int> fired;
        for (int k = 0; k <= 10; ++k) {
            const double t = k * 0.25e-3;
            VLX_ContribLoader ldr =
                loaderAt(VLX_ANALYSIS_TRAN, k == 0 ? VLX_STEP_FIRST : VLX_STEP_NEXT, t);
            bound.boundStep = 0.0;
            bool any = false;
            for (int iteration = 0; iteration < 2; ++iteration)
                any = VLX_timerEventSignal(timer, c.start, c.period, 0, 1.0, &ldr) != 0;
            if (any) fired.push_back(k);
            // The step is bounded to reach the time the timer is due next, from a point where it
            // fires as much as from one before it; a timer that will not fire again bounds none.
            double due = -1.0;
            for (int n = 0; n <= 100 && due < 0.0; ++n) {
                if (c.start + n * c.period > t + 1e-12) due = c.start + n * c.period;
                if (c.period == 0.0) break;
            }
            if (due < 0.0)
                EXPECT_EQ(bound.boundStep, 0.0) << "step " << k;
            else
                EXPECT_NEAR(bound.boundStep, due - t, 1e-15) << "step " << k;
            VLX_acceptSimEvent_timer(timer, &ldr);
        }
        EXPECT_EQ(fired, c.firingSteps);
    }
    // It asks for a step that reaches its next time, and never fires in a DC analysis.
    TimerUnderTest under;
    VLX_SimEvent* timer = under.timer;
    VLX_TimeControlData& bound = under.bound;
    VLX_ContribLoader ldr = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, 0.2e-3);
    EXPECT_FALSE(VLX_timerEventSignal(timer, 1e-3, 0.0, 0, 1.0, &ldr));
    EXPECT_NEAR(bound.boundStep, 0.8e-3, 1e-15);
    VLX_ContribLoader dc = loaderAt(VLX_ANALYSIS_DC, VLX_STEP_ONLY, 2e-3);
    EXPECT_FALSE(VLX_timerEventSignal(timer, 1e-3, 0.0, 0, 1.0, &dc));
}

TEST(RuntimeEvents, TimerWithAPeriodTinyAgainstTheStepCatchesUpAtOnce)
{
    // Periods far below the step (down to below the resolution of the time) neither hang the
    // signal nor the acceptance; the timer fires and is then due within a period of the point.
    for (double period : {1e-9, 1e-15, 1e-30}) {
        SCOPED_TRACE("period " + std::to_string(period));
        TimerUnderTest under;
        VLX_SimEvent* timer = under.timer;
        VLX_TimeControlData& bound = under.bound;
        for (double t : {0.0, 1e-3, 2.5e-3}) {
            VLX_ContribLoader ldr =
                loaderAt(VLX_ANALYSIS_TRAN, t == 0.0 ? VLX_STEP_FIRST : VLX_STEP_NEXT, t);
            bound.boundStep = 0.0;
            EXPECT_TRUE(VLX_timerEventSignal(timer, 0.0, period, 0, 1.0, &ldr)) << "at " << t;
            EXPECT_GE(bound.boundStep, 0.0);
            EXPECT_LE(bound.boundStep, period * 1.5 + 1e-9 * t) << "at " << t;
            VLX_acceptSimEvent_timer(timer, &ldr);
        }
    }
}

TEST(RuntimeEvents, LastCrossingInterpolatesTheAcceptedCrossingTime)
{
    VLX_LastCrossing* lc = VLX_createLastCrossing(nullptr);
    VLX_ContribLoader op = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_FIRST);
    EXPECT_EQ(VLX_LastCrossingVal(lc, -1.0, 1.0, &op), -1.0);
    VLX_acceptLastCrossing(lc, &op);
    VLX_ContribLoader step = loaderAt(VLX_ANALYSIS_TRAN, VLX_STEP_NEXT, 1e-3);
    // -1 at 0, +3 at 1 ms: the crossing at 0.25 ms, seen before the point is accepted too.
    EXPECT_NEAR(VLX_LastCrossingVal(lc, 3.0, 1.0, &step), 0.25e-3, 1e-15);
    // A falling-only query does not see it.
    VLX_LastCrossing* falling = VLX_createLastCrossing(nullptr);
    *falling = *lc;
    EXPECT_EQ(VLX_LastCrossingVal(falling, 3.0, -1.0, &step), -1.0);
    VLX_acceptLastCrossing(lc, &step);
    step.time = 2e-3;
    EXPECT_NEAR(VLX_LastCrossingVal(lc, 5.0, 1.0, &step), 0.25e-3, 1e-15);
    VLX_acceptLastCrossing(lc, &step);
    VLX_resetLastCrossing(lc);
    EXPECT_EQ(VLX_LastCrossingVal(lc, 5.0, 1.0, &step), -1.0);
    VLX_free(lc);
    VLX_free(falling);
}

} // namespace runtime_events_test
