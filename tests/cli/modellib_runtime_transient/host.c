/* A small simulator around one instance of a model of models.va: it drives the ports, solves
 * the internal nodes and the analog operators' own unknowns by Newton with the reactive parts
 * integrated by backward Euler, tells the runtime the analysis state (the loader's analysis and
 * step, its time), accepts each converged point and checks the nodes against what the language
 * defines.
 * Usage: host <library> <module> <layout>..., each layout argument "p:<port>=<index>",
 * "l:<internal node>=<index>" or "r:<real parameter>=<index>" as the module's C text numbers them. */
#include "VLX_SupportLib.h"

#include <dlfcn.h>

/* Also the dimension of the dense matrices; the one local to newton() takes 64 * 64 doubles, 32
   KiB of stack. */
#define MAX_UNKNOWNS 64
#define MAX_SLOTS 512

/* This array and the two after it run in parallel: keep() fills one entry of each per slot, and
   load() reads the two flags to decide where a slot's value goes. */
static VLX_LoadSlot *g_slots[MAX_SLOTS];
static int g_slotReactive[MAX_SLOTS];
static int g_slotQuartet[MAX_SLOTS];
static int g_numSlots = 0;
static void *(*g_rhsPair)(VLX_StateVar *, VLX_StateVar *, int, VLX_DeviceInst *, void *);
static void *(*g_quartet)(VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, int, int, VLX_DeviceInst *,
                          void *);
static int g_failures = 0;
/* The answer strobe() gives the loader. It is 1 only during the extra load in accept(), so the
   Newton iterations do not strobe. */
static int g_strobe = 0;

static void *keep(void *slot, int reactive, int quartet)
{
    if (g_numSlots == MAX_SLOTS) {
        fprintf(stderr, "too many slots\n");
        exit(2);
    }
    g_slots[g_numSlots] = (VLX_LoadSlot *)slot;
    g_slotReactive[g_numSlots] = reactive;
    g_slotQuartet[g_numSlots++] = quartet;
    return slot;
}

static void *rhsPair(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    return keep(g_rhsPair(a, b, dep, pInst, pContext), 0, 0);
}

/* Calls the same library function as rhsPair; the flag alone makes load() add the value to g_q
   instead of g_f. */
static void *rhsPairQ(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    return keep(g_rhsPair(a, b, dep, pInst, pContext), 1, 0);
}

static void *quartet(VLX_StateVar *a, VLX_StateVar *b, VLX_StateVar *c, VLX_StateVar *d, int entryKind, int dep,
                     VLX_DeviceInst *pInst, void *pContext)
{
    /* A DDT_ENTRY is a derivative of a reactive part, which load() puts into g_c; the other kinds
       go to g_g. */
    return keep(g_quartet(a, b, c, d, entryKind, dep, pInst, pContext), entryKind == DDT_ENTRY, 1);
}

static int strobe(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    return g_strobe;
}

/* ---- The instance and its unknowns ---- */

static VLX_ModuleDescriptor g_md;
static VLX_SimInterface g_sim;
static VLX_ContribLoader g_ldr;
static VLX_DeviceInst g_inst;
static VLX_StateVar g_ports[8], g_locals[64];
static VLX_StateVar *g_portPtrs[9], *g_localPtrs[65];
static double g_rp[64];
static int g_ip[64];
static unsigned char g_given[256];
static VLX_SimEvent *g_events[64];
static VLX_NoiseSrc g_noise[64];
static VLX_Vector g_vectors[16];
static VLX_TerminateRequest g_terminate;
static VLX_TimeControlData g_timeControl;
static VLX_Model g_model;

/* State variables in the order in which the slots first mention them. Driven ports are among them,
   so their rows are assembled too, but newton() leaves them out of the system it solves. */
static VLX_StateVar *g_unknowns[MAX_UNKNOWNS];
static int g_numUnknowns = 0;
/* The reactive sums at the last accepted point, indexed like g_unknowns; newton() subtracts them
   to form the backward Euler difference. */
static double g_qAccepted[MAX_UNKNOWNS];

static int unknownIndex(VLX_StateVar *sv)
{
    for (int k = 0; k < g_numUnknowns; ++k)
        if (g_unknowns[k] == sv)
            return k;
    /* setUp takes -1 as "not yet numbered". load() uses the index unchecked, relying on setUp
       having numbered the state variables of the slots. */
    return -1;
}

static int isPort(const VLX_StateVar *sv)
{
    /* Ports are recognised by address, as elements of g_ports; an index would not do, since
       internal nodes count from 0 as well. */
    return sv >= g_ports && sv < g_ports + 8;
}

/* Needs g_md registered beforehand, because it runs the module's callbacks, and must itself run
   before any load. */
static void setUp(void)
{
    VLX_initSimInterface(&g_sim);
    /* Saved before being replaced; the wrappers would otherwise call themselves. */
    g_rhsPair = g_sim.pGetRhsPair;
    g_quartet = g_sim.pGetDerivQuartet;
    g_sim.pGetRhsPair = rhsPair;
    g_sim.pGetRhsPairQ = rhsPairQ;
    g_sim.pGetDerivQuartet = quartet;
    VLX_initAddingLoader(&g_ldr);
    g_ldr.pDoStrobe = strobe;
    for (int k = 0; k < 8; ++k)
        g_portPtrs[k] = &g_ports[k];
    for (int k = 0; k < 64; ++k) {
        g_localPtrs[k] = &g_locals[k];
        g_locals[k].index = k;
    }
    g_model.m_params.RP = g_rp;
    g_model.m_params.IP = g_ip;
    g_inst.pSimInterface = &g_sim;
    g_inst.pModuleDescriptor = &g_md;
    /* Copies the parameter pointers just stored in the model, so this has to come after them. */
    g_inst.m_params = g_model.m_params;
    g_inst.m_model = &g_model;
    g_inst.givenFlag = g_given;
    g_inst.pPorts = g_portPtrs;
    g_inst.pStateVars = g_localPtrs;
    g_inst.pVectors = g_vectors;
    g_inst.pEvents = g_events;
    g_inst.pNoiseSrcs = g_noise;
    g_inst.pTerminateRequest = &g_terminate;
    g_inst.pTimeStepRequests = &g_timeControl;
    g_inst.name = "x1";
    g_md.pFinalizeTopology(&g_inst, 0);
    g_md.pCreateSystemStateVars(&g_inst, 0);
    g_md.pCreateBranches(&g_inst, 0);
    g_md.pReportTopology(&g_inst, 0);
    g_md.pSetStamp(&g_inst, 0);
    /* A quartet names four state variables, two rows and two columns, and a pair names two rows.
       Null entries get no number, and load() skips them as well. */
    for (int s = 0; s < g_numSlots; ++s)
        for (int k = 0; k < (g_slotQuartet[s] ? 4 : 2); ++k) {
            VLX_StateVar *sv = g_slots[s]->pSV[k];
            if (sv && unknownIndex(sv) < 0) {
                if (g_numUnknowns == MAX_UNKNOWNS) {
                    fprintf(stderr, "too many unknowns\n");
                    exit(2);
                }
                g_unknowns[g_numUnknowns++] = sv;
            }
        }
}

/* One load: the resistive and reactive right-hand sides and Jacobians by unknown. */
static double g_f[MAX_UNKNOWNS], g_q[MAX_UNKNOWNS], g_g[MAX_UNKNOWNS][MAX_UNKNOWNS], g_c[MAX_UNKNOWNS][MAX_UNKNOWNS];

static void load(void)
{
    /* Clears what the previous load left, so the sums below describe the present node values
       alone. */
    for (int s = 0; s < g_numSlots; ++s)
        g_slots[s]->value = 0.0;
    g_md.pGenLoad(&g_inst, &g_ldr);
    memset(g_f, 0, sizeof g_f);
    memset(g_q, 0, sizeof g_q);
    memset(g_g, 0, sizeof g_g);
    memset(g_c, 0, sizeof g_c);
    for (int s = 0; s < g_numSlots; ++s) {
        VLX_LoadSlot *slot = g_slots[s];
        double v = slot->value;
        if (!g_slotQuartet[s]) {
            /* A pair carries one flow between two nodes: what is added to the first row is
               subtracted from the second, so the two rows stay balanced. */
            double *rhs = g_slotReactive[s] ? g_q : g_f;
            if (slot->pSV[0])
                rhs[unknownIndex(slot->pSV[0])] += v;
            if (slot->pSV[1])
                rhs[unknownIndex(slot->pSV[1])] -= v;
            continue;
        }
        /* Rows come from pSV[0] and pSV[1], columns from pSV[2] and pSV[3]. With a, b as both rows
           and columns, v = 1e-3 adds 1e-3 at (a,a) and (b,b) and -1e-3 at (a,b) and (b,a). */
        for (int e = 0; e < 2; ++e)
            for (int u = 0; u < 2; ++u)
                if (slot->pSV[e] && slot->pSV[2 + u]) {
                    int row = unknownIndex(slot->pSV[e]), column = unknownIndex(slot->pSV[2 + u]);
                    double entry = e == u ? v : -v;
                    if (g_slotReactive[s])
                        g_c[row][column] += entry;
                    else
                        g_g[row][column] += entry;
                }
    }
}

/* Solves a x = b in place over the first n rows (partial pivoting); 0 when singular. */
static int solve(int n, double a[MAX_UNKNOWNS][MAX_UNKNOWNS], double *b)
{
    /* Elimination destroys the matrix, which is why newton() builds a new one in each iteration. */
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (fabs(a[r][c]) > fabs(a[p][c]))
                p = r;
        /* The pivot is the largest magnitude left in the column, so a zero here means that nothing
           can eliminate it. */
        if (a[p][c] == 0.0)
            return 0;
        for (int k = 0; k < n; ++k) {
            double t = a[c][k];
            a[c][k] = a[p][k];
            a[p][k] = t;
        }
        double t = b[c];
        b[c] = b[p];
        b[p] = t;
        for (int r = c + 1; r < n; ++r) {
            double f = a[r][c] / a[c][c];
            for (int k = c; k < n; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    /* Back substitution runs from the last row up: each b[k] with k > r already holds its
       solution, so b turns into x without a second array. */
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k)
            s -= a[r][k] * b[k];
        b[r] = s / a[r][r];
    }
    return 1;
}

/* Newton at the loader's time with the step h from the last accepted point (0 at the operating
 * point); answers the iterations taken, 0 when it did not converge. */
static int newton(double h, int maxIterations)
{
    /* free[r] is the unknown behind row r of the reduced system. Ports are left out because the
       drive functions fix their values. */
    int free[MAX_UNKNOWNS], n = 0;
    for (int k = 0; k < g_numUnknowns; ++k)
        if (!isPort(g_unknowns[k]))
            free[n++] = k;
    for (int iteration = 1; iteration <= maxIterations; ++iteration) {
        load();
        double a[MAX_UNKNOWNS][MAX_UNKNOWNS], b[MAX_UNKNOWNS];
        double largest = 0.0;
        for (int r = 0; r < n; ++r) {
            /* The negated residual, so that solve() yields the step to add. With h = 1e-3, a
               reactive sum grown from 1e-6 to 3e-6 adds 2e-3 to the resistive part; with h = 0 the
               reactive part drops out. */
            b[r] = -(g_f[free[r]] + (h > 0.0 ? (g_q[free[r]] - g_qAccepted[free[r]]) / h : 0.0));
            for (int c = 0; c < n; ++c)
                a[r][c] = g_g[free[r]][free[c]] + (h > 0.0 ? g_c[free[r]][free[c]] / h : 0.0);
        }
        if (!solve(n, a, b)) {
            fprintf(stderr, "singular Jacobian\n");
            exit(2);
        }
        /* solve() has replaced b by the change of each free unknown. */
        for (int r = 0; r < n; ++r) {
            VLX_StateVar *sv = g_unknowns[free[r]];
            sv->value += b[r];
            /* The change is taken relative to the value above 1 and as an absolute one below, so
               unknowns near 0 can still converge. */
            double scale = fabs(sv->value) > 1.0 ? fabs(sv->value) : 1.0;
            if (fabs(b[r]) / scale > largest)
                largest = fabs(b[r]) / scale;
        }
        /* Tighter than the 1e-12 that most checks allow, which keeps the solver's own error out of
           the comparison. The count returned includes the iteration that confirmed convergence. */
        if (largest < 1e-13)
            return iteration;
    }
    return 0;
}

/* The converged point is evaluated once more with strobes on, then accepted. */
static void accept(void)
{
    g_strobe = 1;
    /* newton() moved the nodes after its last load, so g_q still belongs to the iterate before.
       This load brings it to the converged point before the module accepts it and the sums are
       kept for the next step. */
    load();
    g_strobe = 0;
    g_md.pTranAcceptPoint(&g_inst, &g_ldr);
    for (int k = 0; k < g_numUnknowns; ++k)
        g_qAccepted[k] = g_q[k];
}

/* ---- Layout ---- */

static const char *g_names[3][64];
static int g_indexes[3][64];
static int g_counts[3];

static int layoutIndex(char kind, const char *name)
{
    int k = kind == 'p' ? 0 : (kind == 'l' ? 1 : 2);
    for (int i = 0; i < g_counts[k]; ++i)
        if (strcmp(g_names[k][i], name) == 0)
            return g_indexes[k][i];
    fprintf(stderr, "the layout names no %c:%s\n", kind, name);
    exit(2);
}

/* Answers the state variable itself so that drive functions can set its value, while node() below
   only reads one. */
static VLX_StateVar *port(const char *name)
{
    return &g_ports[layoutIndex('p', name)];
}

static double node(const char *name)
{
    return g_locals[layoutIndex('l', name)].value;
}

static void expectNear(const char *what, double t, double actual, double expected, double tolerance)
{
    /* Written as a negated <= so that a NaN counts as a failure. The tolerance is absolute up to a
       magnitude of 1 and relative above, and a tolerance of 0 demands equality. */
    if (!(fabs(actual - expected) <= tolerance * (fabs(expected) > 1.0 ? fabs(expected) : 1.0))) {
        fprintf(stderr, "%s at t = %g: %.15g, expected %.15g\n", what, t, actual, expected);
        ++g_failures;
    }
}

/* A transient of steps of h from its operating point: drive sets the ports at t, check looks
 * at the converged point before it is accepted. */
static void transient(double h, int steps, void (*drive)(double t), void (*check)(int k, double t))
{
    for (int k = 0; k <= steps; ++k) {
        /* Computed from k instead of summed up, so rounding errors do not pile up over the run. */
        double t = k * h;
        g_ldr.analysis = VLX_ANALYSIS_TRAN;
        g_ldr.step = k == 0 ? VLX_STEP_FIRST : (k == steps ? VLX_STEP_LAST : VLX_STEP_NEXT);
        g_ldr.time = t;
        drive(t);
        /* The first point is solved without a step, as an operating point, which provides the
           reactive sums that the second point subtracts. */
        if (!newton(k == 0 ? 0.0 : h, 50)) {
            fprintf(stderr, "no convergence at t = %g\n", t);
            ++g_failures;
            /* Later points would build on one that was never solved, so the run ends at the first
               failure. */
            return;
        }
        check(k, t);
        accept();
    }
}

/* ---- ops: each operator against its definition ---- */

static const double kOpsStep = 0.1e-3;

static double opsInput(double t)
{
    /* Steps from 0.5 to 1.0 at 0.5 ms and to -0.2 at 1.5 ms. The 1e-12 slack lets a time that
       rounding left just below a step count as having reached it. */
    return t < 0.5e-3 - 1e-12 ? 0.5 : (t < 1.5e-3 - 1e-12 ? 1.0 : -0.2);
}

static void opsDrive(double t)
{
    port("in")->value = opsInput(t);
    port("ramp")->value = 1000.0 * t;
}

/* The expected values follow the points the transient takes, from their own recursions. */
static double g_idt, g_lap, g_slew, g_zi[2], g_idtmod;
static double g_rampFrom, g_rampTo, g_rampStart, g_rampLength;

static double rampAt(double from, double to, double start, double length, double t)
{
    /* A length of 0 never reaches the division: up to start the result is from, and after it the
       next test answers to. */
    if (t <= start)
        return from;
    if (t >= start + length)
        return to;
    return from + (to - from) * (t - start) / length;
}

/* The expected state advances by one step per call, so this must be called exactly once for each
   point, in order. */
static void opsCheck(int k, double t)
{
    double x = opsInput(t), h = kOpsStep;
    /* Steady values for the first input. For zi that is the fixed point of y = x + 0.5 * y, hence
       2 * x: an input of 0.5 gives 1. */
    if (k == 0) {
        g_idt = 0.5;
        g_lap = 2.0 * x;
        g_slew = x;
        g_zi[0] = g_zi[1] = 2.0 * x;
        g_idtmod = 0.0;
        g_rampFrom = g_rampTo = x;
        g_rampStart = 0.0;
        g_rampLength = 0.0;
    } else {
        /* Backward Euler weighs the input at the new point: the first step gives 0.5 + 0.1e-3 *
           0.5 = 0.50005. */
        g_idt += h * x;
        /* A lag with gain 2 and time constant 0.5 ms, so h over the constant is 0.2. When the
           input jumps to 1, the value goes from 1 to (1 + 0.4) / 1.2, about 1.167. */
        g_lap = (g_lap + 2.0 * h / 0.5e-3 * x) / (1.0 + h / 0.5e-3);
        double change = x - g_slew;
        /* At most 0.2 up or 0.1 down per step. The jump from 0.5 to 1 is followed as 0.7, 0.9,
           1.0. */
        g_slew = change > 2000.0 * h ? g_slew + 2000.0 * h : (change < -1000.0 * h ? g_slew - 1000.0 * h : x);
        /* zi samples every 0.2 ms, the step divides it. */
        if ((k % 2) == 0) {
            /* The old output has to be shifted before the new one is formed from it. Odd points
               hold the value, so the jump at 0.5 ms shows at 0.6 ms, as 1 + 0.5 * 1 = 1.5. */
            g_zi[1] = g_zi[0];
            g_zi[0] = x + 0.5 * g_zi[1];
        }
        g_idtmod = fmod(g_idtmod + h * x, 0.77e-3);
        /* fmod keeps the sign of its first argument, so once the negative input takes the sum
           below 0, the modulus is added to bring it back into range. */
        if (g_idtmod < 0.0)
            g_idtmod += 0.77e-3;
    }
    expectNear("idt", t, node("n0"), g_idt, 1e-12);
    /* For the first 0.5 ms the delayed signal is the input at time 0. */
    expectNear("absdelay", t, node("n1"), t < 0.5e-3 - 1e-12 ? opsInput(0.0) : opsInput(t - 0.5e-3), 1e-12);
    expectNear("transition", t, node("n2"), rampAt(g_rampFrom, g_rampTo, g_rampStart, g_rampLength, t), 1e-12);
    expectNear("slew", t, node("n3"), g_slew, 1e-12);
    expectNear("laplace", t, node("n4"), g_lap, 1e-12);
    expectNear("zi", t, node("n5"), g_zi[0], 1e-12);
    /* The ramp rises at a constant rate, so one value is expected at each point after the
       operating point. */
    expectNear("ddt", t, node("n6"), k == 0 ? 1.0 : exp(1.0), 1e-12);
    expectNear("idtmod", t, node("n7"), g_idtmod, 1e-9);
    /* A new input starts a ramp when its point is accepted: 0.4 ms up, 0.2 ms down. */
    if (x != g_rampTo) {
        /* The new ramp starts from the present value, so one that interrupts another continues
           without a jump. */
        double now = rampAt(g_rampFrom, g_rampTo, g_rampStart, g_rampLength, t);
        g_rampLength = x > now ? 0.4e-3 : 0.2e-3;
        g_rampFrom = now;
        g_rampTo = x;
        g_rampStart = t;
    }
}

/* ---- events: counts against the signal's own crossings ---- */

static const double kEventsStep = 0.05e-3;
/* 60 steps of 0.05 ms cover 3 ms, three periods of the 1 kHz input. */
static const int kEventsSteps = 60;

static double eventsInput(double t)
{
    /* The phase of 0.3 puts the crossings between the time points, the first rise through 0 at
       about 0.952 ms, so the interpolation has something to do. */
    return sin(2.0 * M_PI * 1000.0 * t + 0.3);
}

static void eventsDrive(double t)
{
    port("in")->value = eventsInput(t);
}

static int g_rises, g_aboves, g_timers;
static double g_lastCross = -1.0;

static void eventsCheck(int k, double t)
{
    /* The previous input is recomputed from its time, and at the first point there is none, which
       the k > 0 tests below take care of. */
    double x = eventsInput(t), before = k > 0 ? eventsInput(t - kEventsStep) : 0.0;
    if (k > 0 && before < 0.0 && x >= 0.0) {
        ++g_rises;
        /* Linear interpolation between the two points: from -0.1 to 0.3 the crossing lies 0.1 /
           0.4, a quarter of a step, after the earlier one. The divisor is positive because before
           < 0 <= x. */
        g_lastCross = (t - kEventsStep) + (-before / (x - before)) * kEventsStep;
    }
    if (k > 0 && before - 0.5 < 0.0 && x - 0.5 >= 0.0)
        ++g_aboves;
    /* Expected at 0.5, 1.5 and 2.5 ms, matched with a tolerance since t is a rounded product. */
    for (int j = 0; j < 3; ++j)
        if (fabs(t - (0.5e-3 + j * 1e-3)) < 1e-12)
            ++g_timers;
    /* Counts are small whole numbers, which doubles hold exactly, so they are compared with a
       tolerance of 0. */
    expectNear("initial_step count", t, node("c0"), 1.0, 0.0);
    expectNear("final_step count", t, node("c1"), k == kEventsSteps ? 1.0 : 0.0, 0.0);
    expectNear("cross count", t, node("c2"), g_rises, 0.0);
    expectNear("above count", t, node("c3"), g_aboves, 0.0);
    expectNear("timer count", t, node("c4"), g_timers, 0.0);
    expectNear("analysis", t, node("c5"), k == 0 ? 7.0 : 1.0, 0.0);
    expectNear("last_crossing", t, node("c6"), g_lastCross, 1e-12);
}

/* ---- limited, unlimited: an operating point from zero ---- */

static int limitedPoint(void)
{
    g_rp[layoutIndex('r', "is")] = 1e-14;
    g_ldr.analysis = VLX_ANALYSIS_DC;
    g_ldr.step = VLX_STEP_ONLY;
    port("a")->value = 5.0;
    int iterations = newton(0.0, 400);
    /* The thermal voltage k * T / q at 300.15 K, about 25.9 mV. */
    double v = node("j"), vt = 1.380649e-23 / 1.602176634e-19 * 300.15;
    /* Checks the solution by current balance: what flows through the 1000 ohm from the 5 V port
       must equal the diode current at the solved voltage. */
    expectNear("diode current", 0.0, (5.0 - v) / 1000.0, 1e-14 * (exp(v / vt) - 1.0), 1e-9);
    return iterations;
}

/* ---- data: a table, a seed, a trace ---- */

static double g_previousDraw = -1.0;
static int g_previousSeed = 0;

static void dataDrive(double t)
{
    /* Sweeps from -0.5 to 2.5 over the 1.5 ms of the run, past the bend of the table at 1. */
    port("in")->value = 2000.0 * t - 0.5;
}

static void dataCheck(int k, double t)
{
    double x = 2000.0 * t - 0.5;
    /* Two straight pieces that meet at 10 when x is 1; the last point, x = 2.5, expects 10 + 30 *
       1.5 = 55. */
    double table = x < 1.0 ? 10.0 * x : 10.0 + 30.0 * (x - 1.0);
    expectNear("table", t, node("t0"), table, 1e-12);
    double draw = node("r0");
    int seed = (int)node("r1");
    /* The negated range test also rejects a NaN. The seed is compared from the second point on,
       since the first has no earlier seed to differ from. */
    if (!(draw >= 0.0 && draw < 1.0) || draw == g_previousDraw || (k > 0 && seed == g_previousSeed)) {
        fprintf(stderr, "random draw %g (seed %d) at t = %g after %g (seed %d)\n", draw, seed, t, g_previousDraw,
                g_previousSeed);
        ++g_failures;
    }
    g_previousDraw = draw;
    g_previousSeed = seed;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: host <library> <module> <layout>...\n");
        return 2;
    }
    for (int a = 3; a < argc; ++a) {
        char kind = argv[a][0];
        char *eq = strchr(argv[a], '=');
        int k = kind == 'p' ? 0 : (kind == 'l' ? 1 : 2);
        if (!eq || argv[a][1] != ':' || g_counts[k] == 64) {
            fprintf(stderr, "bad layout argument %s\n", argv[a]);
            return 2;
        }
        *eq = '\0';
        /* "r:is=3" is cut at '=' and leaves the name "is" with index 3; the pointer into argv
           stays valid for the whole run. */
        g_names[k][g_counts[k]] = argv[a] + 2;
        g_indexes[k][g_counts[k]++] = atoi(eq + 1);
    }
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "dlopen failed: %s\n", dlerror());
        return 1;
    }
    char entry[256];
    snprintf(entry, sizeof entry, "registerCallbacks_%s", argv[2]);
    void (*registerEntry)(VLX_ModuleDescriptor *) = (void (*)(VLX_ModuleDescriptor *))dlsym(lib, entry);
    if (!registerEntry) {
        fprintf(stderr, "missing entry %s\n", entry);
        return 1;
    }
    /* Fills the descriptor whose callbacks setUp() and the scenarios call, so it must come first. */
    registerEntry(&g_md);
    g_rp[layoutIndex('r', "$mfactor")] = 1.0;
    const char *module = argv[2];
    /* The bare word matches both diode modules, as both need the parameter before set-up. The
       tests below include the underscore, which tells them apart: "_unlimited" does not contain
       "_limited". */
    if (strstr(module, "limited"))
        g_rp[layoutIndex('r', "is")] = 1e-14;
    setUp();
    if (strstr(module, "_ops")) {
        transient(kOpsStep, 25, opsDrive, opsCheck);
    } else if (strstr(module, "_events")) {
        transient(kEventsStep, kEventsSteps, eventsDrive, eventsCheck);
    } else if (strstr(module, "_unlimited")) {
        /* Without limiting Newton creeps down the exponential a thermal voltage at a time. */
        int iterations = limitedPoint();
        if (iterations > 0 && iterations <= 100) {
            fprintf(stderr, "without limiting Newton took only %d iterations\n", iterations);
            ++g_failures;
        }
    } else if (strstr(module, "_limited")) {
        int iterations = limitedPoint();
        /* An answer of 0 would pass a plain upper bound, so failed convergence is tested
           separately. */
        if (iterations == 0 || iterations > 30) {
            fprintf(stderr, "with limiting Newton took %d iterations (0: did not converge)\n", iterations);
            ++g_failures;
        }
    } else if (strstr(module, "_data")) {
        transient(0.1e-3, 15, dataDrive, dataCheck);
    } else {
        fprintf(stderr, "no scenario for %s\n", module);
        return 2;
    }
    /* None of the scenarios expects the module to request a stop, so any request counts as a
       failure. */
    if (g_terminate.type != VLX_NO_TERMINATE) {
        fprintf(stderr, "the instance asked to stop\n");
        ++g_failures;
    }
    g_md.pDestroyDevice(&g_inst);
    if (g_failures)
        return 1;
    printf("%s checked\n", module);
    return 0;
}
