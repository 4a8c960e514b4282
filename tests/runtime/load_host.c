/* Test host for a compiled device model: loads the model library with dlopen(RTLD_NOW),
 * registers the module through its registerCallbacks_ entry and drives one instance of the
 * main-road test model through set-up, a DC load and a transient load, checking the loaded
 * right-hand sides and Jacobian entries. Usage: load_host <library> <module name> [load-only];
 * with load-only it stops after registering the module. */
#include "VLX_SupportLib.h"

#include <dlfcn.h>

#define MAX_SLOTS 64

static void *g_rhs[MAX_SLOTS];
static int g_numRhs = 0;
static void *g_jac[MAX_SLOTS];
static int g_numJac = 0;
static void *(*g_defaultRhsPair)(VLX_StateVar *, VLX_StateVar *, int, VLX_DeviceInst *, void *);
static void *(*g_defaultQuartet)(VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, int, int,
                                 VLX_DeviceInst *, void *);
static int g_failures = 0;

static void *recordRhsPair(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    void *slot = g_defaultRhsPair(a, b, dep, pInst, pContext);
    if (g_numRhs < MAX_SLOTS)
        g_rhs[g_numRhs++] = slot;
    return slot;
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
    sim.pGetRhsPairQ = recordRhsPair;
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
    if (g_numRhs != 4 || g_numJac != 7) {
        fprintf(stderr, "unexpected stamp: %d right-hand-side pairs, %d Jacobian entries\n", g_numRhs, g_numJac);
        return 1;
    }

    VLX_ContribLoader ldr;
    VLX_initAddingLoader(&ldr);

    /* DC: I = V/R, ddt and idt contribute nothing at time 0 (idt starts at its initial condition 0). */
    ldr.time = 0.0;
    clearSlots();
    md.pGenLoad(&inst, &ldr);
    expectNear("dc rhs", VLX_slotValue(g_rhs[0]), 1.5 / 2.0);
    expectNear("dc jacobian 1/R", VLX_slotValue(g_jac[2]), 0.5);
    expectNear("dc ddt doublet", VLX_slotValue(g_jac[0]), 0.0);
    expectNear("dc reactive rhs", VLX_slotValue(g_rhs[3]), 1.0e-3 * 1.5);
    md.pTranAcceptPoint(&inst, &ldr);

    /* One backward-Euler step of 1 ms to V = 2.5: ddt(C*V) = C*dV/h, idt(V) = V*h. */
    p.value = 2.5;
    ldr.time = 1.0e-3;
    clearSlots();
    md.pGenLoad(&inst, &ldr);
    expectNear("tran rhs", VLX_slotValue(g_rhs[0]), 2.5 / 2.0 + 1.0e-3 * (2.5 - 1.5) / 1.0e-3 + 2.5 * 1.0e-3);
    expectNear("tran ddt scale", VLX_slotValue(g_jac[4]), 1.0 / 1.0e-3);
    expectNear("tran ddt doublet", VLX_slotValue(g_jac[0]), 1.0e-3 / 1.0e-3);
    expectNear("tran idt doublet", VLX_slotValue(g_jac[1]), 1.0e-3);

    /* A right-hand-side load leaves the Jacobian alone. */
    clearSlots();
    md.pGenLoadRHS(&inst, &ldr);
    expectNear("rhs-only jacobian", VLX_slotValue(g_jac[2]), 0.0);
    expectNear("rhs-only rhs", VLX_slotValue(g_rhs[0]), 2.5 / 2.0 + 1.0 + 2.5e-3);

    VLX_OutVal out[1];
    md.pGetOutVarInfo(md.numOfOutVars, md.outVarDescArray, out, &inst, &ldr);
    expectNear("output variable", out[0].outVal.realVal, 2.5);

    VLX_DeviceState state;
    memset(&state, 0, sizeof state);
    int length = -1;
    const char *saved = md.pSaveDeviceState(&inst, &state, &length);
    if (!saved || length != 0) {
        fprintf(stderr, "device state save failed\n");
        ++g_failures;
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
