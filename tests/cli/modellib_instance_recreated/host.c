/* A simulator that destroys an instance and creates the next one in the same storage, as one
 * that re-creates its instances for a new netlist does: the instance, its ports and internal
 * nodes at the same addresses. Each instance must report its own topology and load the same
 * values as the first one at the same bias.
 * Usage: host <library> <module> <rs> <layout>..., each layout argument "p:<port>=<index>",
 * "l:<internal node>=<index>" or "r:<real parameter>=<index>" as the module's C text numbers them. */
#include "VLX_SupportLib.h"

#include <dlfcn.h>

/* Bounds the slots one instance may request. keep() ends the run with status 2 when the array is
   full, and main sizes its copy of the first instance's values with the same limit. */
#define MAX_SLOTS 256

/* Slots stand in the order the module requested them and are refilled from index 0 for each
   instance, so index s can be compared between instances. */
static VLX_LoadSlot *g_slots[MAX_SLOTS];
static int g_numSlots = 0;
static int g_reports = 0;
/* The support library's own slot functions, to which the wrappers below forward. */
static void *(*g_rhsPair)(VLX_StateVar *, VLX_StateVar *, int, VLX_DeviceInst *, void *);
static void *(*g_quartet)(VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, VLX_StateVar *, int, int, VLX_DeviceInst *,
                          void *);

static void *keep(void *slot)
{
    if (g_numSlots == MAX_SLOTS) {
        fprintf(stderr, "too many slots\n");
        exit(2);
    }
    g_slots[g_numSlots++] = (VLX_LoadSlot *)slot;
    return slot;
}

static void *rhsPair(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    return keep(g_rhsPair(a, b, dep, pInst, pContext));
}

static void *quartet(VLX_StateVar *a, VLX_StateVar *b, VLX_StateVar *c, VLX_StateVar *d, int entryKind, int dep,
                     VLX_DeviceInst *pInst, void *pContext)
{
    return keep(g_quartet(a, b, c, d, entryKind, dep, pInst, pContext));
}

/* Ignores its arguments, as only the number of calls is compared between instances. */
static void reportTopology(VLX_StateVar *a, VLX_StateVar *b, int topology, const char *name, VLX_DeviceInst *pInst,
                           void *pContext)
{
    (void)a;
    (void)b;
    (void)topology;
    (void)name;
    (void)pInst;
    (void)pContext;
    ++g_reports;
}

static VLX_ModuleDescriptor g_md;
static VLX_SimInterface g_sim;
static VLX_ContribLoader g_ldr;
static VLX_DeviceInst g_inst;
/* createAndLoad clears the internal nodes but not the ports, so the bias main sets once holds for
   each instance. */
static VLX_StateVar g_ports[8], g_locals[32];
/* One element longer than the node arrays; the host leaves the last pointer null. */
static VLX_StateVar *g_portPtrs[9], *g_localPtrs[33];
static double g_rp[64];
static int g_ip[64];
static unsigned char g_given[256];
static VLX_NoiseSrc g_noise[8];
static VLX_Vector g_vectors[4];
static VLX_TerminateRequest g_terminate;
static VLX_TimeControlData g_timeControl;
static VLX_Model g_model;

/* Creates the instance in the static storage, loads it once at the ports' potentials with its
 * internal nodes at 0 and answers the number of slots; the values stay in the slots. */
static int createAndLoad(void)
{
    /* Wipes whatever the previous instance left in the structure, so the new one meets zeroed
       memory at an address already used. */
    memset(&g_inst, 0, sizeof g_inst);
    memset(g_locals, 0, sizeof g_locals);
    /* Both counters must restart before the callbacks below run. Otherwise the second instance's
       slots would be appended to the first's and its counts would come out as running totals. */
    g_numSlots = 0;
    g_reports = 0;
    for (int k = 0; k < 8; ++k)
        g_portPtrs[k] = &g_ports[k];
    for (int k = 0; k < 32; ++k) {
        g_localPtrs[k] = &g_locals[k];
        g_locals[k].index = k;
    }
    /* These pointers must be in the model before m_params is copied into the instance below. */
    g_model.m_params.RP = g_rp;
    g_model.m_params.IP = g_ip;
    g_inst.pSimInterface = &g_sim;
    g_inst.pModuleDescriptor = &g_md;
    g_inst.m_params = g_model.m_params;
    g_inst.m_model = &g_model;
    g_inst.givenFlag = g_given;
    g_inst.pPorts = g_portPtrs;
    g_inst.pStateVars = g_localPtrs;
    g_inst.pVectors = g_vectors;
    g_inst.pNoiseSrcs = g_noise;
    g_inst.pTerminateRequest = &g_terminate;
    g_inst.pTimeStepRequests = &g_timeControl;
    g_inst.name = "x1";
    /* Set-up has to be finished before pGenLoad: slots requested through g_sim pass through keep()
       on the way, and those are the slots cleared and read afterwards. */
    g_md.pFinalizeTopology(&g_inst, 0);
    g_md.pCreateSystemStateVars(&g_inst, 0);
    g_md.pCreateBranches(&g_inst, 0);
    g_md.pReportTopology(&g_inst, 0);
    g_md.pSetStamp(&g_inst, 0);
    /* Starting from 0 makes each value the result of this single load. */
    for (int s = 0; s < g_numSlots; ++s)
        g_slots[s]->value = 0.0;
    g_md.pGenLoad(&g_inst, &g_ldr);
    return g_numSlots;
}

static const char *g_names[3][64];
static int g_indexes[3][64];
static int g_counts[3];

static int layoutIndex(char kind, const char *name)
{
    /* Any kind other than p and l falls into the third table, that of the real parameters. */
    int k = kind == 'p' ? 0 : (kind == 'l' ? 1 : 2);
    for (int i = 0; i < g_counts[k]; ++i)
        if (strcmp(g_names[k][i], name) == 0)
            return g_indexes[k][i];
    /* Ending the run here keeps a misspelt name from turning into a write to some other element. */
    fprintf(stderr, "the layout names no %c:%s\n", kind, name);
    exit(2);
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: host <library> <module> <rs> <layout>...\n");
        return 2;
    }
    for (int a = 4; a < argc; ++a) {
        char kind = argv[a][0];
        char *eq = strchr(argv[a], '=');
        int k = kind == 'p' ? 0 : (kind == 'l' ? 1 : 2);
        /* Checked before the tables are written, as each kind has room for 64 entries. */
        if (!eq || argv[a][1] != ':' || g_counts[k] == 64) {
            fprintf(stderr, "bad layout argument %s\n", argv[a]);
            return 2;
        }
        *eq = '\0';
        /* With '=' overwritten by a terminator, "p:a=0" leaves the name "a" at offset 2 and the
           index 0 after it. The name points into argv, which lasts as long as the program. */
        g_names[k][g_counts[k]] = argv[a] + 2;
        g_indexes[k][g_counts[k]++] = atoi(eq + 1);
    }
    /* RTLD_NOW resolves the library's functions here, so a missing one is reported by dlerror
       instead of failing at its first call. */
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
    registerEntry(&g_md);
    VLX_initSimInterface(&g_sim);
    /* The originals must be saved before the wrappers replace them, or each wrapper would end up
       calling itself. */
    g_rhsPair = g_sim.pGetRhsPair;
    g_quartet = g_sim.pGetDerivQuartet;
    g_sim.pGetRhsPair = rhsPair;
    /* Resistive and reactive pairs share one wrapper, since this test compares raw values and need
       not tell them apart. */
    g_sim.pGetRhsPairQ = rhsPair;
    g_sim.pGetDerivQuartet = quartet;
    g_sim.pReportTopology = reportTopology;
    VLX_initAddingLoader(&g_ldr);
    g_ldr.pDoStrobe = 0;
    g_rp[layoutIndex('r', "$mfactor")] = 1.0;
    g_rp[layoutIndex('r', "r")] = 1e3;
    g_rp[layoutIndex('r', "rs")] = atof(argv[3]);
    g_ports[layoutIndex('p', "a")].value = 2.0;
    int failures = 0;
    int slots = createAndLoad();
    int reports = g_reports;
    double first[MAX_SLOTS];
    double sum = 0.0;
    /* The values are copied because the next instance clears and refills the same global slot
       table. */
    for (int s = 0; s < slots; ++s) {
        first[s] = g_slots[s]->value;
        sum += fabs(first[s]);
    }
    /* An instance that reported or loaded nothing would match its successors trivially, so the
       comparison below would prove nothing. */
    if (reports == 0 || sum == 0.0) {
        fprintf(stderr, "the first instance reports %d branches and loads nothing\n", reports);
        ++failures;
    }
    for (int round = 1; round <= 2; ++round) {
        g_md.pDestroyDevice(&g_inst);
        /* Counts are compared first: first[] holds just that many values, and with a different
           number of slots the same index could mean another slot. */
        if (createAndLoad() != slots || g_reports != reports) {
            fprintf(stderr, "instance %d: %d slots and %d topology reports, the first had %d and %d\n", round + 1,
                    g_numSlots, g_reports, slots, reports);
            ++failures;
            continue;
        }
        /* The comparison is exact, without a tolerance, because the same code runs on the same
           inputs. */
        for (int s = 0; s < slots; ++s)
            if (g_slots[s]->value != first[s]) {
                fprintf(stderr, "instance %d, slot %d: %.15g, the first loaded %.15g\n", round + 1, s,
                        g_slots[s]->value, first[s]);
                ++failures;
            }
    }
    /* Each round destroys its predecessor, so the last instance is still alive here. */
    g_md.pDestroyDevice(&g_inst);
    if (failures)
        return 1;
    printf("%s rs=%s checked\n", argv[2], argv[3]);
    return 0;
}
