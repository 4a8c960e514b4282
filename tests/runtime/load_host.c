/* Test host for a compiled device model: loads the model library with dlopen(RTLD_NOW),
 * registers the module through its registerCallbacks_ entry and drives one instance of the
 * main-road test model through set-up, the operating point of a transient and one step of it,
 * checking the loaded right-hand sides and Jacobian entries, then saves the instance's state,
 * runs on and restores it. The ports are driven; the host solves the equations of the analog
 * operators' own unknowns, integrating their reactive parts by backward Euler, as a simulator
 * would. Usage: load_host <library> <module name> [load-only]; with load-only it stops after
 * registering the module. */
#include "VLX_SupportLib.h"

#include <dlfcn.h>

#define MAX_SLOTS 64

static void *g_rhs[MAX_SLOTS];
static int g_rhsReactive[MAX_SLOTS];
static int g_numRhs = 0;
static void *g_jac[MAX_SLOTS];
static int g_numJac = 0;
static void *(*g_defaultRhsPair)(VLX_StateVar *, VLX_StateVar *, int, VLX_DeviceInst *, void *);
static void *(*g_defaultQuartet)(VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, int, int,
                                 VLX_DeviceInst *, void *);
static int g_failures = 0;

static void *recordRhs(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext, int reactive)
{
    void *slot = g_defaultRhsPair(a, b, dep, pInst, pContext);
    if (g_numRhs < MAX_SLOTS) {
        g_rhsReactive[g_numRhs] = reactive;
        g_rhs[g_numRhs++] = slot;
    }
    return slot;
}

static void *recordRhsPair(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    return recordRhs(a, b, dep, pInst, pContext, 0);
}

static void *recordRhsPairQ(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    return recordRhs(a, b, dep, pInst, pContext, 1);
}

static void *recordQuartet(VLX_StateVar *a, VLX_StateVar *b, VLX_StateVar *c, VLX_StateVar *d, int entryKind, int dep,
                           VLX_DeviceInst *pInst, void *pContext)
{
    void *slot = g_defaultQuartet(a, b, c, d, entryKind, dep, pInst, pContext);
    if (g_numJac < MAX_SLOTS)
        g_jac[g_numJac++] = slot;
    return slot;
}

static void clearSlots(void)
{
    for (int i = 0; i < g_numRhs; ++i)
        ((VLX_LoadSlot *)g_rhs[i])->value = 0.0;
    for (int i = 0; i < g_numJac; ++i)
        ((VLX_LoadSlot *)g_jac[i])->value = 0.0;
}

static void expectNear(const char *what, double actual, double expected)
{
    double tol = 1e-12 * (fabs(expected) > 1.0 ? fabs(expected) : 1.0);
    if (fabs(actual - expected) > tol) {
        fprintf(stderr, "%s: got %.17g, expected %.17g\n", what, actual, expected);
        ++g_failures;
    }
}

/* The equation of one operator's unknown: its right-hand sides and its diagonal entry, and the
 * reactive right-hand side at the last accepted point. */
typedef struct OperatorRow {
    VLX_StateVar *y;
    void *rhs, *rhsQ, *diag;
    double qAccepted;
} OperatorRow;

static OperatorRow g_rows[8];
static int g_numRows = 0;

static int isOperatorUnknown(const VLX_StateVar *sv)
{
    return sv && sv->name && strncmp(sv->name, "_op", 3) == 0;
}

static void findOperatorRows(void)
{
    for (int k = 0; k < g_numRhs; ++k) {
        VLX_StateVar *y = ((VLX_LoadSlot *)g_rhs[k])->pSV[0];
        if (!isOperatorUnknown(y))
            continue;
        int r = 0;
        while (r < g_numRows && g_rows[r].y != y)
            ++r;
        if (r == g_numRows) {
            memset(&g_rows[r], 0, sizeof g_rows[r]);
            g_rows[r].y = y;
            ++g_numRows;
        }
        if (g_rhsReactive[k])
            g_rows[r].rhsQ = g_rhs[k];
        else
            g_rows[r].rhs = g_rhs[k];
    }
    for (int r = 0; r < g_numRows; ++r)
        for (int k = 0; k < g_numJac; ++k) {
            VLX_LoadSlot *s = (VLX_LoadSlot *)g_jac[k];
            if (s->pSV[0] == g_rows[r].y && s->pSV[2] == g_rows[r].y)
                g_rows[r].diag = s;
        }
}

/* The residual of an operator's equation, its reactive part integrated over the step h. */
static double rowResidual(const OperatorRow *row, double h)
{
    double residual = VLX_slotValue(row->rhs);
    if (row->rhsQ && h > 0.0)
        residual += (VLX_slotValue(row->rhsQ) - row->qAccepted) / h;
    return residual;
}

/* Loads the instance with the operators' unknowns solved by Newton (each equation is linear in
 * its own unknown), h the step from the last accepted point (0 at the operating point). */
static void solveAndLoad(VLX_ModuleDescriptor *md, VLX_DeviceInst *inst, VLX_ContribLoader *ldr, double h)
{
    for (int iteration = 0; iteration < 3; ++iteration) {
        clearSlots();
        md->pGenLoad(inst, ldr);
        for (int r = 0; r < g_numRows; ++r) {
            double diagonal = VLX_slotValue(g_rows[r].diag);
            if (diagonal != 0.0)
                g_rows[r].y->value -= rowResidual(&g_rows[r], h) / diagonal;
        }
    }
    clearSlots();
    md->pGenLoad(inst, ldr);
    for (int r = 0; r < g_numRows; ++r)
        expectNear(g_rows[r].y->name, rowResidual(&g_rows[r], h), 0.0);
}

static void acceptPoint(VLX_ModuleDescriptor *md, VLX_DeviceInst *inst, VLX_ContribLoader *ldr)
{
    md->pTranAcceptPoint(inst, ldr);
    for (int r = 0; r < g_numRows; ++r)
        g_rows[r].qAccepted = VLX_slotValue(g_rows[r].rhsQ);
}

int main(int argc, char **argv)
{
    int loadOnly = argc == 4 && strcmp(argv[3], "load-only") == 0;
    if (argc != 3 && !loadOnly) {
        fprintf(stderr, "usage: load_host <library> <module name> [load-only]\n");
        return 2;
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
    VLX_ModuleDescriptor md;
    memset(&md, 0, sizeof md);
    registerEntry(&md);
    if (loadOnly) {
        dlclose(lib);
        printf("model %s loaded\n", argv[2]);
        return 0;
    }
    if (!md.pFinalizeTopology || !md.pGenLoad || md.numOfOutVars != 1) {
        fprintf(stderr, "incomplete module descriptor\n");
        return 1;
    }

    VLX_SimInterface sim;
    VLX_initSimInterface(&sim);
    g_defaultRhsPair = sim.pGetRhsPair;
    g_defaultQuartet = sim.pGetDerivQuartet;
    sim.pGetRhsPair = recordRhsPair;
    sim.pGetRhsPairQ = recordRhsPairQ;
    sim.pGetDerivQuartet = recordQuartet;

    VLX_StateVar p = {"p", 0, 1.5, 0, 1}, n = {"n", 1, 0.0, 0, 1}, oomr = {"x", 2, 0.0, 0, 1};
    VLX_StateVar *ports[2] = {&p, &n};
    VLX_StateVar *stateVars[2] = {0, 0};
    VLX_StateVar *netOOMR[1] = {&oomr};
    VLX_Vector vectors[1];
    memset(vectors, 0, sizeof vectors);
    double rp[2] = {2.0, 1.0e-3};
    int ip[1] = {0};
    unsigned char given[1] = {0};
    VLX_Model model;
    memset(&model, 0, sizeof model);
    model.m_params.RP = rp;
    model.m_params.IP = ip;
    VLX_TerminateRequest terminate;
    VLX_TimeControlData timeControl;

    VLX_DeviceInst inst;
    memset(&inst, 0, sizeof inst);
    inst.pSimInterface = &sim;
    inst.pModuleDescriptor = &md;
    inst.m_params.RP = rp;
    inst.m_params.IP = ip;
    inst.m_model = &model;
    inst.givenFlag = given;
    inst.pPorts = ports;
    inst.pStateVars = stateVars;
    inst.netOOMR = netOOMR;
    inst.pVectors = vectors;
    inst.pTerminateRequest = &terminate;
    inst.pTimeStepRequests = &timeControl;
    inst.name = "x1";

    md.pFinalizeTopology(&inst, 0);
    md.pCreateBranches(&inst, 0);
    md.pCreateSystemStateVars(&inst, 0);
    md.pReportTopology(&inst, 0);
    md.pSetStamp(&inst, 0);
    /* The module's own slots, then the equations of the ddt (right-hand side, reactive right-hand
     * side, diagonal) and of the idt (right-hand side, diagonal). */
    if (g_numRhs != 7 || g_numJac != 9) {
        fprintf(stderr, "unexpected stamp: %d right-hand-side pairs, %d Jacobian entries\n", g_numRhs, g_numJac);
        return 1;
    }
    findOperatorRows();
    if (g_numRows != 2 || !g_rows[0].rhs || !g_rows[0].rhsQ || !g_rows[0].diag || !g_rows[1].rhs ||
        !g_rows[1].diag || g_rows[1].rhsQ) {
        fprintf(stderr, "the operators' equations are not stamped: %d rows\n", g_numRows);
        return 1;
    }

    VLX_ContribLoader ldr;
    VLX_initAddingLoader(&ldr);

    /* The operating point of a transient: I = V/R; ddt is 0 and idt holds its initial
     * condition 0. The ddt's entry against its argument is reactive (C). */
    ldr.analysis = VLX_ANALYSIS_TRAN;
    ldr.step = VLX_STEP_FIRST;
    ldr.time = 0.0;
    solveAndLoad(&md, &inst, &ldr, 0.0);
    expectNear("dc rhs", VLX_slotValue(g_rhs[0]), 1.5 / 2.0);
    expectNear("dc jacobian 1/R", VLX_slotValue(g_jac[2]), 0.5);
    expectNear("dc ddt doublet", VLX_slotValue(g_jac[0]), 1.0e-3);
    expectNear("dc idt doublet", VLX_slotValue(g_jac[1]), 0.0);
    expectNear("dc reactive rhs", VLX_slotValue(g_rhs[3]), 1.0e-3 * 1.5);
    acceptPoint(&md, &inst, &ldr);

    /* One backward-Euler step of 1 ms to V = 2.5: ddt(C*V) = C*dV/h, idt(V) = V*h. */
    p.value = 2.5;
    ldr.step = VLX_STEP_NEXT;
    ldr.time = 1.0e-3;
    solveAndLoad(&md, &inst, &ldr, 1.0e-3);
    const double tranRhs = 2.5 / 2.0 + 1.0e-3 * (2.5 - 1.5) / 1.0e-3 + 2.5 * 1.0e-3;
    expectNear("tran rhs", VLX_slotValue(g_rhs[0]), tranRhs);
    expectNear("tran ddt scale", VLX_slotValue(g_jac[4]), 1.0);
    expectNear("tran ddt doublet", VLX_slotValue(g_jac[0]), 1.0e-3);
    expectNear("tran idt doublet", VLX_slotValue(g_jac[1]), -1.0e-3);

    /* A right-hand-side load leaves the Jacobian alone. */
    clearSlots();
    md.pGenLoadRHS(&inst, &ldr);
    expectNear("rhs-only jacobian", VLX_slotValue(g_jac[2]), 0.0);
    expectNear("rhs-only rhs", VLX_slotValue(g_rhs[0]), tranRhs);

    VLX_OutVal out[1];
    md.pGetOutVarInfo(md.numOfOutVars, md.outVarDescArray, out, &inst, &ldr);
    expectNear("output variable", out[0].outVal.realVal, 2.5);

    /* Saved at this point, run on two steps, restored: the same step loads the same. */
    VLX_DeviceState state;
    memset(&state, 0, sizeof state);
    int length = -1;
    const char *saved = md.pSaveDeviceState(&inst, &state, &length);
    char *text = 0;
    if (!saved || length <= 0) {
        fprintf(stderr, "device state save failed\n");
        ++g_failures;
    } else {
        text = (char *)malloc((size_t)length);
        memcpy(text, saved, (size_t)length);
    }
    double qAccepted[8];
    for (int r = 0; r < g_numRows; ++r)
        qAccepted[r] = g_rows[r].qAccepted; /* the simulator keeps its own history */
    acceptPoint(&md, &inst, &ldr);
    for (int k = 2; k <= 3; ++k) {
        p.value = 2.5 + k;
        ldr.time = k * 1.0e-3;
        solveAndLoad(&md, &inst, &ldr, 1.0e-3);
        acceptPoint(&md, &inst, &ldr);
    }
    if (text) {
        memset(&state, 0, sizeof state);
        if (md.pRestoreDeviceState(&inst, &state, text, length) != VLX_OK) {
            fprintf(stderr, "device state restore failed\n");
            ++g_failures;
        }
        for (int r = 0; r < g_numRows; ++r)
            g_rows[r].qAccepted = qAccepted[r];
        p.value = 2.5;
        ldr.time = 1.0e-3;
        solveAndLoad(&md, &inst, &ldr, 1.0e-3);
        expectNear("restored rhs", VLX_slotValue(g_rhs[0]), tranRhs);
        free(text);
    }
    md.pDoStrobe(&inst, &VLX_StaticCheckLoader);
    md.pResetMemoryStates(&inst);
    md.pDestroyDevice(&inst);
    dlclose(lib);
    VLX_releaseSlots();
    if (g_failures)
        return 1;
    printf("model %s loaded and checked\n", argv[2]);
    return 0;
}
