// The analog operators through the calls generated code makes: set-up, derivative hand-over,
// value, the load of the operator's own equation and the accepted time points. A small solver
// stands in for the simulator: it drives the argument, solves the operator's own unknown from
// the equation the operator loads (integrating a reactive part by backward Euler) and accepts
// each point, so each test sees what a simulator would: the operator's value at equilibrium and
// along a transient with fixed steps.
#include "VLX_Interface.h"
#include "VLX_SupportLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace runtime_operators_test {

double slot(void* s)
{
    return VLX_slotValue(s);
}

void clear(void* s)
{
    if (s) static_cast<VLX_LoadSlot*>(s)->value = 0.0;
}

// The calls of one operator kind that do not depend on the form of its set-up call.
struct KindCalls {
    void (*stamp)(VLX_OpBranch*, void*);
    void* (*doublet)(VLX_OpBranch*, VLX_StateVar*, VLX_StateVar*, int, int, void*);
    void (*load)(VLX_OpBranch*, VLX_ContribLoader*);
    void (*accept)(VLX_OpBranch*, VLX_ContribLoader*);
    void (*destroy)(VLX_OpBranch*);
    void (*dwrt)(VLX_OpBranch*, void*, double, VLX_ContribLoader*); // null without an equation
    int entryKind;
};

#define KIND_CALLS(kind, dwrt, entry)                                                              \
    KindCalls                                                                                      \
    {                                                                                              \
        VLX_##kind##SetStamp, VLX_getDerivDoubletOpBranch_##kind, VLX_##kind##GenericLoad,         \
            VLX_##kind##AcceptTimePoint, VLX_destroyOpBranch_##kind, dwrt, entry                   \
    }

// One operator of one instance, its argument an unknown `a` handed over with derivative 1.
class OperatorHost {
public:
    // create: makes the operator; setArg: its set-up call with the argument (and the
    // derivative hand-over); value: the value the model reads (IBR for the operators with an
    // unknown, VAL otherwise).
    using Create = std::function<VLX_OpBranch*(VLX_DeviceInst*)>;
    using SetArg = std::function<void(VLX_OpBranch*, double, VLX_ContribLoader*)>;
    using Value = std::function<double(VLX_OpBranch*, VLX_ContribLoader*)>;

    OperatorHost(KindCalls calls, Create create, SetArg setArg, Value value)
        : calls_(calls), setArg_(setArg), value_(value)
    {
        VLX_initSimInterface(&sim_);
        VLX_initAddingLoader(&ldr_);
        inst_.pSimInterface = &sim_;
        inst_.name = "x1";
        inst_.pTerminateRequest = &terminate_;
        VLX_InitTerminateRequest(&terminate_);
        op_ = create(&inst_);
        if (calls_.dwrt) {
            doublet_ = calls_.doublet(op_, &a_, nullptr, calls_.entryKind, LIN_DEP, nullptr);
            calls_.stamp(op_, nullptr);
        }
    }
    OperatorHost(const OperatorHost&) = delete;
    OperatorHost& operator=(const OperatorHost&) = delete;
    ~OperatorHost() { calls_.destroy(op_); }

    VLX_OpBranch* op() { return op_; }
    VLX_TerminateRequest& terminate() { return terminate_; }

    // Evaluates at time t (the operating point of a transient when first) with argument x,
    // solving the operator's unknown; answers the value the model reads.
    double evaluate(double t, double x, bool first = false)
    {
        ldr_.analysis = VLX_ANALYSIS_TRAN;
        ldr_.step = first ? VLX_STEP_FIRST : VLX_STEP_NEXT;
        ldr_.time = t;
        const double h = first ? 0.0 : t - tAccepted_;
        for (int iteration = 0; iteration < 4 && calls_.dwrt; ++iteration) {
            load(x);
            const double diagonal = slot(op_->rowDiag);
            if (diagonal == 0.0) break; // the equation forces the argument, not the unknown
            op_->_branchVar->value -= residualOf(h) / diagonal;
        }
        load(x);
        residual_ = residualOf(h);
        return value_(op_, &ldr_);
    }

    // The residual of the operator's equation at the last evaluation.
    double residual() const { return residual_; }
    // The Jacobian entry of the equation against the argument at the last evaluation.
    double argumentEntry() const { return slot(doublet_); }

    void accept()
    {
        calls_.accept(op_, &ldr_);
        tAccepted_ = ldr_.time;
        if (op_->rowRhsQ) qAccepted_ = slot(op_->rowRhsQ);
    }

    // Evaluates and accepts each point of a fixed-step transient from its operating point:
    // the argument x(t) at t = 0, h, 2h, ..., answering the values.
    std::vector<double> transient(double h, int steps, const std::function<double(double)>& x)
    {
        std::vector<double> values;
        for (int k = 0; k <= steps; ++k) {
            const double t = k * h;
            values.push_back(evaluate(t, x(t), k == 0));
            accept();
        }
        return values;
    }

private:
    // The equation's residual with its reactive part integrated by backward Euler.
    double residualOf(double h) const
    {
        double residual = slot(op_->rowRhs);
        if (op_->rowRhsQ && h > 0.0) residual += (slot(op_->rowRhsQ) - qAccepted_) / h;
        return residual;
    }

    void load(double x)
    {
        for (void* s : {op_->rowRhs, op_->rowRhsQ, op_->rowDiag, doublet_}) clear(s);
        setArg_(op_, x, &ldr_);
        if (doublet_) calls_.dwrt(op_, doublet_, 1.0, &ldr_);
        value_(op_, &ldr_);
        calls_.load(op_, &ldr_);
    }

    KindCalls calls_;
    SetArg setArg_;
    Value value_;
    VLX_SimInterface sim_ {};
    VLX_ContribLoader ldr_ {};
    VLX_DeviceInst inst_ {};
    VLX_TerminateRequest terminate_ {};
    VLX_StateVar a_ {"a", 0, 0.0, nullptr, 1};
    VLX_OpBranch* op_ = nullptr;
    void* doublet_ = nullptr;
    double tAccepted_ = 0.0;
    double qAccepted_ = 0.0;
    double residual_ = 0.0;
};

const KindCalls kDdt = KIND_CALLS(ddt, VLX_OpBranch_ddt_setArg_dwrt, DDT_ENTRY);
const KindCalls kIdt = KIND_CALLS(idt, VLX_idtSetArg_dwrt, DC_ENTRY);
const KindCalls kDelay = KIND_CALLS(delay, VLX_delaySetArg_dwrt, DC_ENTRY);
const KindCalls kTransition = KIND_CALLS(transition, nullptr, DC_ENTRY);
const KindCalls kSlew = KIND_CALLS(slew, nullptr, DC_ENTRY);
const KindCalls kLap = KIND_CALLS(lap, VLX_lapSetArg_dwrt, DC_ENTRY);
const KindCalls kZi = KIND_CALLS(zi, VLX_ziSetArg_dwrt, DC_ENTRY);

OperatorHost::Value ibrIdt = [](VLX_OpBranch* op, VLX_ContribLoader* ldr) {
    return VLX_IBR_idt(op, ldr);
};

OperatorHost ddtHost()
{
    return OperatorHost(
        kDdt, [](VLX_DeviceInst* inst) { return VLX_createOpBranch_ddt("_opddt0", inst); },
        [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_OpBranch_ddt_setArg(op, x, ldr);
        },
        [](VLX_OpBranch* op, VLX_ContribLoader* ldr) { return VLX_IBR_ddt(op, ldr); });
}

OperatorHost idtHost(bool withIc, double ic = 0.0)
{
    return OperatorHost(
        kIdt, [](VLX_DeviceInst* inst) { return VLX_createOpBranch_idt("_opidt0", inst); },
        [withIc, ic](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            if (withIc)
                VLX_idtSetArg3(op, x, ic, ldr);
            else
                VLX_idtSetArg2(op, x, ldr);
        },
        ibrIdt);
}

OperatorHost delayHost(double delay)
{
    return OperatorHost(
        kDelay, [](VLX_DeviceInst* inst) { return VLX_createOpBranch_delay("_opdelay0", inst); },
        [delay](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_delaySetArg(op, x, delay, 0.0, ldr);
        },
        [](VLX_OpBranch* op, VLX_ContribLoader* ldr) { return VLX_IBR_delay(op, ldr); });
}

OperatorHost transitionHost(double delay, double rise, double fall)
{
    return OperatorHost(
        kTransition,
        [](VLX_DeviceInst* inst) { return VLX_createOpBranch_transition("_optr0", inst, 0.0); },
        [=](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_transitionSetArg(op, x, delay, rise, fall, 0.0, ldr);
        },
        [](VLX_OpBranch* op, VLX_ContribLoader*) { return VLX_VAL_transition(op); });
}

TEST(RuntimeOperators, DdtIsZeroAtTheOperatingPointAndDifferentiatesAlongATransient)
{
    OperatorHost host = ddtHost();
    const double h = 1e-3;
    // q = 2 t^2 + 1: backward differences 2 (t_k + t_{k-1}).
    std::vector<double> values = host.transient(h, 4, [](double t) { return 2.0 * t * t + 1.0; });
    EXPECT_EQ(values[0], 0.0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(values[k], 2.0 * (k * h + (k - 1) * h), 1e-9) << "step " << k;
    // Its Jacobian entry against the argument is reactive: the simulator integrates it.
    EXPECT_EQ(host.argumentEntry(), 1.0);
    EXPECT_EQ(host.op()->doublets[0].entryKind, DDT_ENTRY);
    EXPECT_NEAR(host.residual(), 0.0, 1e-12);
    EXPECT_EQ(VLX_IBR_ddt_scale(host.op()), 1.0 / VLX_getDefaultBranch_ddt_scale(nullptr, nullptr));
}

TEST(RuntimeOperators, IdtHoldsItsInitialConditionAtEquilibriumAndIntegratesAfter)
{
    OperatorHost host = idtHost(true, 0.5);
    const double h = 1e-3;
    std::vector<double> values = host.transient(h, 3, [](double) { return 2.0; });
    EXPECT_EQ(values[0], 0.5);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(values[k], 0.5 + 2.0 * k * h, 1e-12) << "step " << k;
    // d(equation)/d(argument) = -h with the equation y - (accepted + x h).
    EXPECT_NEAR(host.argumentEntry(), -h, 1e-15);
}

TEST(RuntimeOperators, IdtWithoutInitialConditionForcesItsArgumentToZeroAtEquilibrium)
{
    OperatorHost host = idtHost(false);
    host.op()->_branchVar->value = 0.25; // what the rest of the circuit would set
    const double value = host.evaluate(0.0, 0.125, true);
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(host.residual(), 0.125);
    EXPECT_EQ(host.argumentEntry(), 1.0);
    EXPECT_EQ(slot(host.op()->rowDiag), 0.0);
    host.accept();
    // The transient starts from the value the operating point solved.
    EXPECT_NEAR(host.evaluate(1e-3, 1.0), 0.25 + 1e-3, 1e-15);
}

TEST(RuntimeOperators, IdtStateMovesOnlyAtAcceptedPoints)
{
    OperatorHost host = idtHost(true, 0.0);
    host.evaluate(0.0, 1.0, true);
    host.accept();
    // Newton iterations and a rejected step leave the accepted integral alone.
    EXPECT_NEAR(host.evaluate(2e-3, 5.0), 1e-2, 1e-15);
    EXPECT_NEAR(host.evaluate(1e-3, 1.0), 1e-3, 1e-15);
    host.accept();
    EXPECT_NEAR(host.evaluate(2e-3, 1.0), 2e-3, 1e-15);
}

TEST(RuntimeOperators, IdtmodFoldsTheIntegralIntoItsRange)
{
    OperatorHost host(
        kIdt, [](VLX_DeviceInst* inst) { return VLX_createOpBranch_idt("_opidt0", inst); },
        [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_idtSetArgMod(op, x, 0.0, 1.0, -0.5, 0, ldr);
        },
        ibrIdt);
    std::vector<double> values = host.transient(0.125, 7, [](double) { return 1.0; });
    const double expected[] = {0.0, 0.125, 0.25, 0.375, -0.5, -0.375, -0.25, -0.125};
    for (int k = 0; k <= 7; ++k) EXPECT_NEAR(values[k], expected[k], 1e-9) << "step " << k;
    EXPECT_EQ(VLX_BR_DERIV_COEFF_idtmod(host.op()), 1.0);
}

TEST(RuntimeOperators, AbsdelayDelaysItsArgumentByTheHistoryOfAcceptedPoints)
{
    OperatorHost host = delayHost(2.5e-3);
    auto ramp = [](double t) { return 3.0 + 1000.0 * t; };
    std::vector<double> values = host.transient(1e-3, 6, ramp);
    EXPECT_EQ(values[0], 3.0); // at equilibrium the argument passes
    for (int k = 1; k <= 6; ++k) {
        const double t = k * 1e-3;
        EXPECT_NEAR(values[k], t < 2.5e-3 ? 3.0 : ramp(t - 2.5e-3), 1e-9) << "step " << k;
    }
    // A delay shorter than the step reads the current argument in part.
    OperatorHost shortDelay = delayHost(0.25e-3);
    shortDelay.evaluate(0.0, 1.0, true);
    shortDelay.accept();
    EXPECT_NEAR(shortDelay.evaluate(1e-3, 5.0), 4.0, 1e-12);
    EXPECT_NEAR(shortDelay.argumentEntry(), -0.75, 1e-12);
}

TEST(RuntimeOperators, TransitionRampsToEachNewTargetWithItsRiseAndFallTimes)
{
    OperatorHost host = transitionHost(0.0, 4e-3, 2e-3);
    // 0 until 1 ms, 1 until 7 ms, then 0.
    auto input = [](double t) { return t >= 1e-3 - 1e-12 && t < 7e-3 - 1e-12 ? 1.0 : 0.0; };
    std::vector<double> values = host.transient(1e-3, 10, input);
    const double expected[] = {0.0, 0.0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.0, 0.5, 0.0, 0.0};
    for (int k = 0; k <= 10; ++k) EXPECT_NEAR(values[k], expected[k], 1e-12) << "step " << k;
    // At equilibrium it passes its argument with derivative 1; along a ramp its value does
    // not depend on the current argument.
    EXPECT_EQ(VLX_DERIV_COEFF_transition(host.op()), 0.0);
    host.evaluate(0.0, 0.7, true);
    EXPECT_EQ(VLX_VAL_transition(host.op()), 0.7);
    EXPECT_EQ(VLX_DERIV_COEFF_transition(host.op()), 1.0);
}

TEST(RuntimeOperators, TransitionInterruptedMidRampStartsFromWhereItIs)
{
    OperatorHost host = transitionHost(1e-3, 4e-3, 4e-3);
    // Up to 1 at 0 (starting after the 1 ms delay), back to 0 at 2 ms.
    auto input = [](double t) { return t > 0.0 && t < 2e-3 - 1e-12 ? 1.0 : 0.0; };
    host.evaluate(0.0, 0.0, true);
    host.accept();
    std::vector<double> values;
    for (int k = 1; k <= 6; ++k) {
        values.push_back(host.evaluate(k * 1e-3, input(k * 1e-3)));
        host.accept();
        // Until the fall starts the rise goes on.
        if (k == 2) {
            EXPECT_NEAR(host.evaluate(2.5e-3, 0.0), 0.125, 1e-12);
        }
    }
    // The rise starts at 2 ms; the fall, seen at 2 ms, starts at 3 ms from 0.25.
    const double expected[] = {0.0, 0.0, 0.25, 0.1875, 0.125, 0.0625};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(values[k], expected[k], 1e-12) << "t = " << (k + 1) << " ms";
}

TEST(RuntimeOperators, SlewLimitsTheRateOfChange)
{
    OperatorHost host(
        kSlew, [](VLX_DeviceInst* inst) { return VLX_createOpBranch_slew("_opslew0", inst); },
        [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_slewSetArg(op, x, 500.0, -250.0, ldr);
        },
        [](VLX_OpBranch* op, VLX_ContribLoader*) { return VLX_VAL_slew(op); });
    auto input = [](double t) { return t < 1e-3 - 1e-12 ? 0.0 : (t < 4e-3 - 1e-12 ? 1.0 : 0.0); };
    std::vector<double> values = host.transient(1e-3, 8, input);
    const double expected[] = {0.0, 0.5, 1.0, 1.0, 0.75, 0.5, 0.25, 0.0, 0.0};
    for (int k = 0; k <= 8; ++k) EXPECT_NEAR(values[k], expected[k], 1e-12) << "step " << k;
    // Following freely the derivative is 1, limited it is 0.
    host.evaluate(9e-3, 0.1);
    EXPECT_EQ(VLX_DERIV_COEFF_slew(host.op()), 1.0);
    host.evaluate(9e-3, 5.0);
    EXPECT_EQ(VLX_DERIV_COEFF_slew(host.op()), 0.0);
    EXPECT_NEAR(VLX_VAL_slew(host.op()), 0.5, 1e-12);
}

VLX_Array* realArray(std::initializer_list<double> values)
{
    VLX_Array* a = VLX_createArray(VLX_REAL_ARRAY, "coefficients", nullptr);
    VLX_setArrayBounds(a, 0, static_cast<int>(values.size()) - 1);
    int k = 0;
    for (double v : values) VLX_setArrayReal(a, k++, v);
    return a;
}

// A Laplace filter of the given form through its set-up calls.
OperatorHost laplaceHost(int numIsZeros, int denIsPoles, VLX_Array* num, VLX_Array* den)
{
    return OperatorHost(
        kLap,
        [=](VLX_DeviceInst* inst) {
            VLX_OpBranch* op = VLX_createOpBranch_lap("_oplap0", inst, numIsZeros, denIsPoles);
            VLX_lapInitArrayArg(op, num, den);
            return op;
        },
        [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_lapSetArg(op, x, nullptr, nullptr, ldr);
        },
        [](VLX_OpBranch* op, VLX_ContribLoader* ldr) { return VLX_IBR_lap(op, ldr); });
}

TEST(RuntimeOperators, LaplaceFiltersPassTheirDcGainAndStepTheirStateByBackwardEuler)
{
    // H(s) = 2 / (1 + tau s): gain 2 at DC, a first-order lag along the transient, whose
    // backward-Euler step is y_k = (y_{k-1} + 2 h/tau x) / (1 + h/tau).
    const double tau = 1e-3, h = 0.5e-3;
    VLX_Array* num = realArray({2.0});
    VLX_Array* den = realArray({1.0, tau});
    OperatorHost host = laplaceHost(0, 0, num, den);
    std::vector<double> values = host.transient(h, 5, [](double t) { return t > 0.0 ? 1.0 : 0.5; });
    EXPECT_DOUBLE_EQ(values[0], 1.0);
    double y = 1.0;
    for (int k = 1; k <= 5; ++k) {
        y = (y + 2.0 * h / tau * 1.0) / (1.0 + h / tau);
        EXPECT_NEAR(values[k], y, 1e-12) << "step " << k;
    }
    EXPECT_NEAR(host.argumentEntry(), -(2.0 * h / tau) / (1.0 + h / tau), 1e-12);
    VLX_freeArray(num);
    VLX_freeArray(den);
}

TEST(RuntimeOperators, LaplaceZeroPoleFormHasTheSameResponseAsItsCoefficients)
{
    // A pole at -1000 rad/s: (1 - s/(-1000))^-1 = 1 / (1 + s/1000); a second-order form
    // with a conjugate pair -500 +- 500j against its multiplied-out coefficients.
    struct Form {
        std::initializer_list<double> poles;
        std::initializer_list<double> coefficients;
    };
    const Form forms[] = {
        {{-1000.0, 0.0}, {1.0, 1e-3}},
        {{-500.0, 500.0, -500.0, -500.0}, {1.0, 2e-3, 2e-6}},
    };
    for (const Form& form : forms) {
        VLX_Array* poles = realArray(form.poles);
        VLX_Array* den = realArray(form.coefficients);
        VLX_Array* one = realArray({1.0});
        OperatorHost byPoles = laplaceHost(0, 1, one, poles);
        OperatorHost byCoefficients = laplaceHost(0, 0, one, den);
        auto input = [](double t) { return std::sin(2000.0 * t); };
        std::vector<double> a = byPoles.transient(1e-4, 20, input);
        std::vector<double> b = byCoefficients.transient(1e-4, 20, input);
        for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << "step " << k;
        EXPECT_GT(std::fabs(a.back()), 0.1);
        VLX_freeArray(poles);
        VLX_freeArray(den);
        VLX_freeArray(one);
    }
}

TEST(RuntimeOperators, ZiSamplesItsInputAndRunsItsDifferenceEquation)
{
    // w_k = u_k + 0.5 w_{k-1}: DC gain 2; sampled every 1 ms, evaluated every 0.5 ms.
    VLX_Array* num = realArray({1.0});
    VLX_Array* den = realArray({1.0, -0.5});
    OperatorHost host(
        kZi,
        [=](VLX_DeviceInst* inst) {
            VLX_OpBranch* op = VLX_createOpBranch_zi("_opzi0", inst, 0, 0, 0.0);
            VLX_ziInitArrayArg(op, num, den);
            return op;
        },
        [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
            VLX_ziSetArg(op, x, 1e-3, 0.0, 0.0, ldr);
        },
        [](VLX_OpBranch* op, VLX_ContribLoader* ldr) { return VLX_IBR_zi(op, ldr); });
    std::vector<double> values =
        host.transient(0.5e-3, 8, [](double t) { return t > 0.0 ? 1.0 : 0.25; });
    EXPECT_DOUBLE_EQ(values[0], 0.5);
    // Samples at 1, 2, 3, 4 ms: w = 1 + 0.25, 1 + 0.625, 1 + 0.8125, ...; held in between.
    const double expected[] = {0.5, 0.5, 1.25, 1.25, 1.625, 1.625, 1.8125, 1.8125, 1.90625};
    for (int k = 0; k <= 8; ++k) EXPECT_NEAR(values[k], expected[k], 1e-12) << "step " << k;
    VLX_freeArray(num);
    VLX_freeArray(den);
}

// Every operator's value and Jacobian entry agree with a difference of its value in the
// argument, at equilibrium and along a transient step.
TEST(RuntimeOperators, ArgumentEntriesAgreeWithDifferences)
{
    VLX_Array* num = realArray({1.0, 2e-4});
    VLX_Array* den = realArray({1.0, 1e-3, 1e-7});
    std::vector<std::pair<const char*, std::function<OperatorHost()>>> hosts = {
        {"idt", [] { return idtHost(true, 0.1); }},
        {"absdelay", [] { return delayHost(0.3e-3); }},
        {"laplace", [=] { return laplaceHost(0, 0, num, den); }},
    };
    for (auto& entry : hosts) {
        SCOPED_TRACE(entry.first);
        for (bool first : {true, false}) {
            OperatorHost host = entry.second();
            if (!first) {
                host.evaluate(0.0, 0.3, true);
                host.accept();
            }
            const double t = first ? 0.0 : 1e-3, x = 0.8, d = 1e-6;
            const double up = host.evaluate(t, x + d, first);
            const double down = host.evaluate(t, x - d, first);
            host.evaluate(t, x, first);
            EXPECT_NEAR(-host.argumentEntry(), (up - down) / (2.0 * d), 1e-6)
                << (first ? "equilibrium" : "step");
        }
    }
    VLX_freeArray(num);
    VLX_freeArray(den);
}

TEST(RuntimeOperators, ResetStartsTheOperatorOver)
{
    OperatorHost host = idtHost(true, 0.0);
    host.transient(1e-3, 3, [](double) { return 1.0; });
    VLX_idtReset(host.op());
    // Without an accepted point the next evaluation is an equilibrium point.
    EXPECT_EQ(host.evaluate(5e-3, 1.0), 0.0);
}

// Arguments an operator cannot work with: the value is NaN, the error is reported once with
// the instance, and the run is asked to stop at every evaluation.
TEST(RuntimeOperators, BadArgumentsAreReportedAndStopTheRun)
{
    VLX_Array* num = realArray({1.0, 1.0, 1.0});
    VLX_Array* den = realArray({1.0, 1.0});
    VLX_Array* poles = realArray({-1.0, 1.0});
    VLX_Array* one = realArray({1.0});
    std::vector<std::pair<const char*, std::function<OperatorHost()>>> cases = {
        {"the numerator's order exceeds the denominator's",
            [=] { return laplaceHost(0, 0, num, den); }},
        {"complex roots must come in conjugate pairs",
            [=] { return laplaceHost(0, 1, one, poles); }},
        {"the delay of absdelay must not be negative", [] { return delayHost(-1e-3); }},
        {"the modulus of idtmod must be positive",
            [] {
                return OperatorHost(
                    kIdt,
                    [](VLX_DeviceInst* inst) { return VLX_createOpBranch_idt("_opidt0", inst); },
                    [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
                        VLX_idtSetArgMod(op, x, 0.0, 0.0, 0.0, 0, ldr);
                    },
                    ibrIdt);
            }},
        {"the sampling period must be positive",
            [=] {
                return OperatorHost(
                    kZi,
                    [=](VLX_DeviceInst* inst) {
                        VLX_OpBranch* op = VLX_createOpBranch_zi("_opzi0", inst, 0, 0, 0.0);
                        VLX_ziInitArrayArg(op, one, one);
                        return op;
                    },
                    [](VLX_OpBranch* op, double x, VLX_ContribLoader* ldr) {
                        VLX_ziSetArg(op, x, 0.0, 0.0, 0.0, ldr);
                    },
                    [](VLX_OpBranch* op, VLX_ContribLoader* ldr) { return VLX_IBR_zi(op, ldr); });
            }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.first);
        OperatorHost host = c.second();
        testing::internal::CaptureStderr();
        const double value = host.evaluate(0.0, 1.0, true);
        host.terminate().type = VLX_NO_TERMINATE; // a load starts with a fresh request
        const double again = host.evaluate(0.0, 1.0, true);
        const std::string text = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::isnan(value));
        EXPECT_TRUE(std::isnan(again));
        EXPECT_EQ(host.terminate().type, VLX_STOP);
        const size_t at = text.find(c.first);
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.find(c.first, at + 1), std::string::npos) << text;
        EXPECT_NE(text.find("instance x1"), std::string::npos) << text;
    }
    for (VLX_Array* a : {num, den, poles, one}) VLX_freeArray(a);
}

} // namespace runtime_operators_test
