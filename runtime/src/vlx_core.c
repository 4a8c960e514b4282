/* Runtime core: seams, memory, the stand-in loaders and simulator interface, state variables,
 * branches, vectors and probes. */
#include "VLX_SupportLib.h"

#include <stdarg.h>

double VLX_KSMOOTH = 0.0;
double VLX_SOURCELEVEL = 1.0;

void VLX_notYetGenerated(const char *what)
{
    fprintf(stderr, "%s is not yet generated.\n", what ? what : "(unnamed part)");
    fflush(stderr);
    abort();
}

/* ---- Memory ------------------------------------------------------------------------------------- */

void *VLX_calloc(size_t size, size_t count, VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst, int flags)
{
    (void)pSimInterface;
    (void)flags;
    /* A request for nothing still answers a distinct, freeable block. */
    size_t n = count ? count : 1;
    size_t s = size ? size : 1;
    void *p = calloc(n, s);
    if (!p) {
        fprintf(stderr, "Out of memory: allocation of %zu blocks of %zu bytes failed%s%s.\n", n, s,
                pInst && pInst->name ? " for instance " : "", pInst && pInst->name ? pInst->name : "");
        fflush(stderr);
        abort();
    }
    return p;
}

void VLX_free(void *p)
{
    free(p);
}

char *VLX_strdup(const char *s, VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst)
{
    const char *src = s ? s : "";
    size_t len = strlen(src);
    char *copy = (char *)VLX_calloc(1, len + 1, pSimInterface, pInst, 0);
    memcpy(copy, src, len);
    return copy;
}

int VLX_KeepStateVarName(VLX_SimInterface *pSimInterface)
{
    return pSimInterface ? pSimInterface->keepStateVarNames : 0;
}

void VLX_CheckBranchBounds(VLX_DeviceInst *pInst, const char *branchName, int branchLeft, int branchRight,
                           const char *nodeName, int nodeLeft, int nodeRight)
{
    (void)pInst;
    int branchWidth = abs(branchRight - branchLeft);
    int nodeWidth = abs(nodeRight - nodeLeft);
    if (branchWidth != nodeWidth)
        fprintf(stderr, "Warning: range of branch '%s' does not match range of node '%s'.\n",
                branchName ? branchName : "", nodeName ? nodeName : "");
}

void VLX_VectorCheck(VLX_DeviceInst *pInst, const char *vectorName, int vectorId, int index)
{
    if (!pInst || !pInst->pVectors)
        return;
    const VLX_Vector *v = &pInst->pVectors[vectorId];
    int lo = v->L < v->R ? v->L : v->R;
    int hi = v->L < v->R ? v->R : v->L;
    if (index < lo || index > hi)
        fprintf(stderr, "Error: index %d out of range [%d:%d] of vector '%s'.\n", index, v->L, v->R,
                vectorName ? vectorName : "");
}

void VLX_InitTerminateRequest(VLX_TerminateRequest *pRequest)
{
    if (pRequest) {
        pRequest->type = VLX_NO_TERMINATE;
        pRequest->code = 0;
        pRequest->pParent = 0;
    }
}

void VLX_InitTimeControlData(VLX_TimeControlData *pData)
{
    if (pData) {
        pData->boundStep = 0.0;
        pData->numBreakpoints = 0;
    }
}

/* Requests made for instances that the simulator gave none; they live as long as the library. */
typedef struct RequestRecord {
    VLX_TerminateRequest request;
    struct RequestRecord *pNext;
} RequestRecord;

static RequestRecord *g_requests = 0;

__attribute__((destructor)) static void releaseRequestsAtUnload(void)
{
    while (g_requests) {
        RequestRecord *next = g_requests->pNext;
        free(g_requests);
        g_requests = next;
    }
}

VLX_TerminateRequest *VLX_GetTerminateRequest(VLX_DeviceInst *pInst)
{
    if (pInst && pInst->pTerminateRequest)
        return pInst->pTerminateRequest;
    RequestRecord *r = VLX_CALLOC(RequestRecord, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    r->pNext = g_requests;
    g_requests = r;
    VLX_InitTerminateRequest(&r->request);
    return &r->request;
}

/* ---- Load slots, loaders, simulator interface ------------------------------------------------- */

static VLX_LoadSlot *g_slots = 0;

static VLX_LoadSlot *newSlot(VLX_StateVar *a, VLX_StateVar *b, VLX_StateVar *c, VLX_StateVar *d, int entryKind,
                             int dep)
{
    VLX_LoadSlot *s = (VLX_LoadSlot *)VLX_calloc(sizeof(VLX_LoadSlot), 1, 0, 0, 0);
    s->pSV[0] = a;
    s->pSV[1] = b;
    s->pSV[2] = c;
    s->pSV[3] = d;
    s->entryKind = entryKind;
    s->dep = dep;
    s->pNext = g_slots;
    g_slots = s;
    return s;
}

double VLX_slotValue(const void *slot)
{
    return slot ? ((const VLX_LoadSlot *)slot)->value : 0.0;
}

void VLX_releaseSlots(void)
{
    while (g_slots) {
        VLX_LoadSlot *next = g_slots->pNext;
        free(g_slots);
        g_slots = next;
    }
}

static void addInto(int count, void **slots, const double *values)
{
    if (!slots || !values)
        return;
    for (int i = 0; i < count; ++i)
        if (slots[i])
            ((VLX_LoadSlot *)slots[i])->value += values[i];
}

static void addingLoadRhs(int count, void **pairs, double *values, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    addInto(count, pairs, values);
}

static void addingLoadJacobian(int count, void **quartets, double *values, VLX_ContribLoader *ldr,
                               VLX_DeviceInst *pInst)
{
    (void)pInst;
    if (ldr && ldr->rhsOnly)
        return;
    addInto(count, quartets, values);
}

static void ignoreLoad(int count, void **slots, double *values, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)count;
    (void)slots;
    (void)values;
    (void)ldr;
    (void)pInst;
}

static int answerNo(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    return 0;
}

static int answerYes(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    return 1;
}

static void ignoreBoundStep(double step, int kind, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)kind;
    (void)ldr;
    if (pInst && pInst->pTimeStepRequests && step > 0.0 &&
        (pInst->pTimeStepRequests->boundStep <= 0.0 || step < pInst->pTimeStepRequests->boundStep))
        pInst->pTimeStepRequests->boundStep = step;
}

static void ignoreDiscontinuity(int degree, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, int kind,
                                VLX_StateVar *pSV)
{
    (void)degree;
    (void)ldr;
    (void)pInst;
    (void)kind;
    (void)pSV;
}

static unsigned long int noQueryMask(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    return 0ul;
}

static double loaderTime(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)pInst;
    return ldr ? ldr->time : 0.0;
}

static double loaderFreq(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)pInst;
    return ldr ? ldr->freq : 0.0;
}

VLX_ContribLoader VLX_StaticCheckLoader = {
    ignoreLoad, ignoreLoad, ignoreLoad, ignoreLoad,
    answerNo, answerNo, answerNo, answerNo,
    ignoreBoundStep, ignoreDiscontinuity, noQueryMask, loaderTime, loaderFreq,
    0.0, 0.0, 0, 0, VLX_ANALYSIS_DC, VLX_STEP_ONLY, 0, 0, 0
};

void VLX_initAddingLoader(VLX_ContribLoader *ldr)
{
    if (!ldr)
        return;
    memset(ldr, 0, sizeof *ldr);
    ldr->pLoadRhsPair = addingLoadRhs;
    ldr->pLoadRhsPairQ = addingLoadRhs;
    ldr->pLoadDerivQuartet = addingLoadJacobian;
    ldr->pLoadDerivQuartetQ = addingLoadJacobian;
    ldr->pEvalOutVarBlock = answerYes;
    ldr->pDoNoise = answerNo;
    ldr->pDoStrobe = answerYes;
    ldr->pDoDisplay = answerYes;
    ldr->pDoBoundStep = ignoreBoundStep;
    ldr->pReportDiscontinuity = ignoreDiscontinuity;
    ldr->pGetAnalysisQueryMask = VLX_analysisQueryMask;
    ldr->pGetTime = loaderTime;
    ldr->pGetFreq = loaderFreq;
}

VLX_ContribLoader VLX_getPureRhsLoader(VLX_ContribLoader *ldr)
{
    VLX_ContribLoader rhs;
    if (ldr)
        rhs = *ldr;
    else
        rhs = VLX_StaticCheckLoader;
    rhs.rhsOnly = 1;
    rhs.pLoadDerivQuartet = ignoreLoad;
    rhs.pLoadDerivQuartetQ = ignoreLoad;
    return rhs;
}

static double simTemperature(VLX_DeviceInst *pInst, VLX_SimInterface *pSimInterface, void *pContext)
{
    (void)pInst;
    (void)pContext;
    return pSimInterface ? pSimInterface->temperature : 300.15;
}

static void *simRhsPair(VLX_StateVar *a, VLX_StateVar *b, int dep, VLX_DeviceInst *pInst, void *pContext)
{
    (void)pInst;
    (void)pContext;
    return newSlot(a, b, 0, 0, DC_ENTRY, dep);
}

static void *simQuartet(VLX_StateVar *a, VLX_StateVar *b, VLX_StateVar *c, VLX_StateVar *d, int entryKind, int dep,
                        VLX_DeviceInst *pInst, void *pContext)
{
    (void)pInst;
    (void)pContext;
    return newSlot(a, b, c, d, entryKind, dep);
}

static void simReportTopology(VLX_StateVar *a, VLX_StateVar *b, int topology, const char *name, VLX_DeviceInst *pInst,
                              void *pContext)
{
    (void)a;
    (void)b;
    (void)topology;
    (void)name;
    (void)pInst;
    (void)pContext;
}

static void simReportDerivForCross(VLX_SimEvent *pEvent, size_t count, ...)
{
    (void)pEvent;
    (void)count;
}

static int simSystemRequest(const char *request, int code, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr,
                            VLX_SimInterface *pSimInterface)
{
    (void)pInst;
    (void)ldr;
    (void)pSimInterface;
    fprintf(stderr, "System request '%s' (code %d).\n", request ? request : "", code);
    return 0;
}

static double simProbe(int index, const char *arg1, const char *arg2, int hasDefault, double defaultValue,
                       VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)index;
    (void)arg1;
    (void)arg2;
    (void)ldr;
    (void)pInst;
    return hasDefault ? defaultValue : 0.0;
}

void VLX_initSimInterface(VLX_SimInterface *pSimInterface)
{
    if (!pSimInterface)
        return;
    memset(pSimInterface, 0, sizeof *pSimInterface);
    pSimInterface->pGetTemperature = simTemperature;
    pSimInterface->pGetRhsPair = simRhsPair;
    pSimInterface->pGetRhsPairQ = simRhsPair;
    pSimInterface->pGetDerivQuartet = simQuartet;
    pSimInterface->pFormAnalysisQueryMask = VLX_formAnalysisQueryMask;
    pSimInterface->pReportTopology = simReportTopology;
    pSimInterface->pReportDerivForCross = simReportDerivForCross;
    pSimInterface->pSystemRequest = simSystemRequest;
    pSimInterface->pSimProbe = simProbe;
    pSimInterface->temperature = 300.15;
}

/* ---- Branches, vectors, probes ------------------------------------------------------------------ */

typedef struct BranchRecord {
    VLX_StateVar sv;
    VLX_BranchInfo info;
    struct BranchRecord *pNext;
} BranchRecord;

static BranchRecord *g_branches = 0;

static int sameName(const char *a, const char *b)
{
    return strcmp(a ? a : "", b ? b : "") == 0;
}

VLX_StateVar *VLX_CreateBranchStateVar(const char *name, int kind, VLX_StateVar *pNode1, VLX_StateVar *pNode2,
                                       VLX_DeviceInst *pInst, void *pContext)
{
    (void)pContext;
    int implicit = !name || !*name;
    for (BranchRecord *r = g_branches; r; r = r->pNext) {
        if (r->info.pOwner != pInst || r->info.pNode1 != pNode1 || r->info.pNode2 != pNode2)
            continue;
        if (implicit ? r->info.is_ub : (!r->info.is_ub && sameName(r->info.origName, name))) {
            ++r->info.dupCount;
            return &r->sv;
        }
    }
    /* VLX_calloc never answers null: a branch is always created or the run ends. */
    BranchRecord *r = (BranchRecord *)VLX_calloc(sizeof(BranchRecord), 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    r->info.id = -1;
    r->info.is_ub = implicit;
    r->info.origName = VLX_strdup(name, 0, pInst);
    r->info.dupCount = 1;
    r->info.kind = kind;
    r->info.pNode1 = pNode1;
    r->info.pNode2 = pNode2;
    r->info.pOwner = pInst;
    r->sv.name = r->info.origName;
    r->sv.index = -1;
    r->sv.pBranchInfo = &r->info;
    r->pNext = g_branches;
    g_branches = r;
    return &r->sv;
}

void VLX_ReleaseBranchStateVars(VLX_DeviceInst *pInst)
{
    /* A later instance may be created at the same address, with nodes at the same addresses:
     * it must not find the records of this one (their ids and duplicate counts). */
    BranchRecord **link = &g_branches;
    while (*link) {
        BranchRecord *r = *link;
        if (r->info.pOwner != pInst) {
            link = &r->pNext;
            continue;
        }
        *link = r->pNext;
        free((char *)r->info.origName);
        free(r);
    }
}

int VLX_UBranchMatch(VLX_BranchInfo *pBI, VLX_StateVar *pNode1, VLX_StateVar *pNode2)
{
    return pBI && pBI->is_ub && pBI->pNode1 == pNode1 && pBI->pNode2 == pNode2;
}

/* Encoded vector-element names, interned so that each pointer stays valid while the library
 * is loaded. */
typedef struct Name {
    char *text;
    struct Name *pNext;
} Name;

static Name *names = 0;

/* Branch records and interned names live as long as the library. */
__attribute__((destructor)) static void releaseBranchesAtUnload(void)
{
    while (g_branches) {
        BranchRecord *next = g_branches->pNext;
        free((char *)g_branches->info.origName);
        free(g_branches);
        g_branches = next;
    }
    while (names) {
        Name *next = names->pNext;
        free(names->text);
        free(names);
        names = next;
    }
}

const char *VLX_EncodeVector(VLX_DeviceInst *pInst, const char *baseName, int index)
{
    (void)pInst;
    const char *base = baseName ? baseName : "";
    int len = snprintf(0, 0, "%s[%d]", base, index);
    char *text = (char *)VLX_calloc(1, (size_t)len + 1, 0, 0, 0);
    snprintf(text, (size_t)len + 1, "%s[%d]", base, index);
    for (Name *n = names; n; n = n->pNext)
        if (strcmp(n->text, text) == 0) {
            free(text);
            return n->text;
        }
    Name *n = (Name *)VLX_calloc(sizeof(Name), 1, 0, 0, 0);
    n->text = text;
    n->pNext = names;
    names = n;
    return text;
}

VLX_StateVar *VLX_vectorElement(VLX_DeviceInst *pInst, int vectorId, int index)
{
    if (!pInst || !pInst->pVectors || vectorId < 0)
        return 0;
    const VLX_Vector *v = &pInst->pVectors[vectorId];
    if (!v->pSVs)
        return 0;
    int offset = index - v->L;
    if (offset < 0)
        offset = -offset;
    if (offset > abs(v->R - v->L))
        return 0;
    return v->pSVs[offset];
}

void VLX_pairAssign(StateVarPairT *pPair, VLX_StateVar *pSV1, VLX_StateVar *pSV2)
{
    if (pPair) {
        pPair->pSV1 = pSV1;
        pPair->pSV2 = pSV2;
    }
}

int VLX_portConnected(VLX_StateVar *pSV)
{
    return pSV ? pSV->connected : 0;
}

double VLX_probeV(VLX_StateVar *pSV, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    return pSV ? pSV->value : 0.0;
}

double VLX_probeV_noLoader(VLX_StateVar *pSV, VLX_DeviceInst *pInst)
{
    (void)pInst;
    return pSV ? pSV->value : 0.0;
}

double VLX_V2(VLX_StateVar *pSV1, VLX_StateVar *pSV2, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    return VLX_probeV(pSV1, ldr, pInst) - VLX_probeV(pSV2, ldr, pInst);
}

double VLX_I(VLX_StateVar *pSV, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)ldr;
    (void)pInst;
    return pSV ? pSV->value : 0.0;
}

double VLX_flowAbsTol(VLX_StateVar *pSV)
{
    (void)pSV;
    return 1.0e-12;
}

double VLX_potentialAbsTol(VLX_StateVar *pSV)
{
    (void)pSV;
    return 1.0e-6;
}

#define VLX_BRANCH_VAR_(kind) \
    VLX_StateVar *VLX_getBranchVar_##kind(VLX_OpBranch_##kind *pOp) { return pOp ? pOp->_branchVar : 0; }
VLX_BRANCH_VAR_(ddt)
VLX_BRANCH_VAR_(idt)
VLX_BRANCH_VAR_(delay)
VLX_BRANCH_VAR_(transition)
VLX_BRANCH_VAR_(slew)
VLX_BRANCH_VAR_(lap)
VLX_BRANCH_VAR_(zi)
