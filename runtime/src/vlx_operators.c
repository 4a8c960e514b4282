/* Runtime analog operators. Each evaluation hands an operator its argument (and the
 * argument's derivatives against the unknowns its equation's Jacobian entries name); the
 * operator answers its value for the time point, and the operators with an unknown of their
 * own (ddt, idt, absdelay, laplace, zi) load their equation when the module loads. Their state
 * moves at accepted time points only: backward Euler from the last accepted point, the DC
 * behaviour at equilibrium points (see "Analysis state" in VLX_Interface.h). */
#include "VLX_SupportLib.h"

#include <stdarg.h>

enum {
    OP_DDT = 1,
    OP_IDT,
    OP_DELAY,
    OP_TRANSITION,
    OP_SLEW,
    OP_LAP,
    OP_ZI
};

static const char *kindName(int kind)
{
    static const char *names[] = {"?", "ddt", "idt", "absdelay", "transition", "slew", "laplace", "zi"};
    return kind >= OP_DDT && kind <= OP_ZI ? names[kind] : names[0];
}

#if defined(__GNUC__)
__attribute__((noreturn, format(printf, 2, 3)))
#endif
static void operatorFault(const VLX_OpBranch *op, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    fprintf(stderr, "Internal error in the %s operator '%s'%s%s: ", op ? kindName(op->kind) : "?",
            op && op->name ? op->name : "", op && op->pInst && op->pInst->name ? " of instance " : "",
            op && op->pInst && op->pInst->name ? op->pInst->name : "");
    vfprintf(stderr, format, ap);
    fputc('\n', stderr);
    va_end(ap);
    fflush(stderr);
    abort();
}

/* An argument the operator cannot work with: reported once, and the run is asked to stop. */
static void operatorError(VLX_OpBranch *op, const char *text)
{
    if (!op->reported)
        fprintf(stderr, "Error: %s operator '%s'%s%s: %s\n", kindName(op->kind), op->name ? op->name : "",
                op->pInst && op->pInst->name ? " of instance " : "",
                op->pInst && op->pInst->name ? op->pInst->name : "", text);
    op->reported = 1;
    VLX_GetTerminateRequest(op->pInst)->type = VLX_STOP;
}

/* ---- Life cycle --------------------------------------------------------------------------------------- */

static VLX_OpBranch *createOp(const char *name, VLX_DeviceInst *pInst, int kind)
{
    VLX_OpBranch *op = VLX_CALLOC(VLX_OpBranch, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    op->name = VLX_strdup(name, 0, pInst);
    op->pInst = pInst;
    op->kind = kind;
    op->_branchVar = VLX_CreateBranchStateVar(op->name, VLX_CURRENT_BRANCH, 0, 0, pInst, 0);
    op->isStatic = 1;
    return op;
}

static void destroyOp(VLX_OpBranch *op)
{
    if (!op)
        return;
    free((char *)op->name);
    free(op->mem);
    free(op->doublets);
    free(op);
}

static double *copyOfMem(const VLX_OpBranch *op)
{
    if (op->memLen <= 0 || !op->mem)
        return 0;
    double *copy = VLX_CALLOC(double, op->memLen, 0, op->pInst, 0);
    memcpy(copy, op->mem, sizeof(double) * (size_t)op->memLen);
    return copy;
}

/* A clone has its own unknown; the simulator stamps it afresh. */
static VLX_OpBranch *cloneOp(VLX_OpBranch *op, VLX_DeviceInst *pCloneInst)
{
    if (!op)
        return 0;
    VLX_OpBranch *copy = VLX_CALLOC(VLX_OpBranch, 1, pCloneInst ? pCloneInst->pSimInterface : 0, pCloneInst, 0);
    *copy = *op;
    copy->name = VLX_strdup(op->name, 0, pCloneInst);
    copy->pInst = pCloneInst;
    copy->_branchVar = VLX_CreateBranchStateVar(copy->name, VLX_CURRENT_BRANCH, 0, 0, pCloneInst, 0);
    copy->mem = copyOfMem(op);
    copy->doublets = 0;
    copy->numDoublets = 0;
    copy->rowRhs = copy->rowRhsQ = copy->rowDiag = 0;
    return copy;
}

static void setMem(VLX_OpBranch *op, int len)
{
    free(op->mem);
    op->mem = len > 0 ? VLX_CALLOC(double, len, 0, op->pInst, 0) : 0;
    op->memLen = len > 0 ? len : 0;
}

/* ---- Stamp and load of an operator's equation ------------------------------------------------------ */

static int hasEquation(const VLX_OpBranch *op)
{
    return op->kind != OP_TRANSITION && op->kind != OP_SLEW;
}

static void stampOp(VLX_OpBranch *op, void *pContext)
{
    if (!hasEquation(op))
        return;
    VLX_DeviceInst *pInst = op->pInst;
    VLX_SimInterface *sim = pInst ? pInst->pSimInterface : 0;
    if (!sim || !sim->pGetRhsPair || !sim->pGetDerivQuartet)
        operatorFault(op, "the instance has no simulator interface to stamp the operator's equation");
    VLX_StateVar *y = op->_branchVar;
    op->rowRhs = (sim->pGetRhsPair)(y, 0, NONLIN_DEP, pInst, pContext);
    op->rowDiag = (sim->pGetDerivQuartet)(y, 0, y, 0, DC_ENTRY, LIN_DEP, pInst, pContext);
    if (op->kind == OP_DDT) {
        if (!sim->pGetRhsPairQ)
            operatorFault(op, "the simulator interface hands out no reactive right-hand side");
        op->rowRhsQ = (sim->pGetRhsPairQ)(y, 0, NONLIN_DEP, pInst, pContext);
    }
}

static void *doublet(VLX_OpBranch *op, VLX_StateVar *a, VLX_StateVar *b, int entryKind, int dep, void *pContext)
{
    if (!op)
        return 0;
    VLX_DeviceInst *pInst = op->pInst;
    if (!pInst || !pInst->pSimInterface || !pInst->pSimInterface->pGetDerivQuartet)
        operatorFault(op, "the instance has no simulator interface to hand out Jacobian entries");
    void *slot = (pInst->pSimInterface->pGetDerivQuartet)(op->_branchVar, 0, a, b, entryKind, dep, pInst, pContext);
    VLX_OpDoublet *grown = VLX_CALLOC(VLX_OpDoublet, op->numDoublets + 1, 0, pInst, 0);
    if (op->numDoublets)
        memcpy(grown, op->doublets, sizeof(VLX_OpDoublet) * (size_t)op->numDoublets);
    free(op->doublets);
    op->doublets = grown;
    op->doublets[op->numDoublets].slot = slot;
    op->doublets[op->numDoublets].entryKind = entryKind;
    ++op->numDoublets;
    return slot;
}

static VLX_OpDoublet *findDoublet(VLX_OpBranch *op, void *pEntry)
{
    for (int k = 0; k < op->numDoublets; ++k)
        if (op->doublets[k].slot == pEntry)
            return &op->doublets[k];
    operatorFault(op, "a derivative is handed over for a Jacobian entry the operator was not given");
}

static void setDerivative(VLX_OpBranch *op, void *pEntry, double deriv, int ofIc)
{
    /* A simulator may hand out no slot for an entry it does not keep. */
    if (!op || !pEntry)
        return;
    VLX_OpDoublet *d = findDoublet(op, pEntry);
    if (ofIc)
        d->dIc = deriv;
    else
        d->dArg = deriv;
}

/* The equation of an operator with an unknown y of its own: g = y - value(argument) for idt,
 * absdelay and the filters, so that d g / d y = 1 and d g / d argument = -gain; idt without an
 * initial condition forces its argument to zero at equilibrium (g = argument); ddt loads
 * -scale * y and the argument as its reactive part. */
typedef struct OpEquation {
    double g, dgdy, dgdArg, dgdIc, q;
} OpEquation;

static double ddtUnknownScale(void);

static OpEquation equationOf(const VLX_OpBranch *op)
{
    OpEquation e = {0.0, 1.0, 0.0, 0.0, 0.0};
    double y = op->_branchVar ? op->_branchVar->value : 0.0;
    if (op->kind == OP_DDT) {
        double scale = ddtUnknownScale();
        e.g = -scale * y;
        e.dgdy = -scale;
        e.dgdArg = 1.0; /* reactive */
        e.q = op->arg;
        return e;
    }
    if (op->isStatic && op->forcesArgument) {
        e.g = op->arg;
        e.dgdy = 0.0;
        e.dgdArg = 1.0;
        return e;
    }
    e.g = y - op->value;
    e.dgdArg = -op->gain;
    if (op->kind == OP_IDT && (op->isStatic || op->assertIc))
        e.dgdIc = -1.0;
    return e;
}

static void loadOne(void (*load)(int, void **, double *, VLX_ContribLoader *, VLX_DeviceInst *), void *slot,
                    double value, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    if (!slot || !load)
        return;
    void *slots[1] = {slot};
    double values[1] = {value};
    load(1, slots, values, ldr, pInst);
}

static void loadOp(VLX_OpBranch *op, VLX_ContribLoader *ldr, int rhsOnly)
{
    if (!op || !hasEquation(op))
        return;
    if (!ldr)
        operatorFault(op, "the operator is loaded without a loader");
    OpEquation e = equationOf(op);
    VLX_DeviceInst *pInst = op->pInst;
    loadOne(ldr->pLoadRhsPair, op->rowRhs, e.g, ldr, pInst);
    if (op->kind == OP_DDT)
        loadOne(ldr->pLoadRhsPairQ, op->rowRhsQ, e.q, ldr, pInst);
    if (rhsOnly)
        return;
    loadOne(ldr->pLoadDerivQuartet, op->rowDiag, e.dgdy, ldr, pInst);
    for (int k = 0; k < op->numDoublets; ++k) {
        VLX_OpDoublet *d = &op->doublets[k];
        double value = e.dgdArg * d->dArg + e.dgdIc * d->dIc;
        loadOne(d->entryKind == DDT_ENTRY ? ldr->pLoadDerivQuartetQ : ldr->pLoadDerivQuartet, d->slot, value, ldr,
                pInst);
        d->dArg = 0.0;
        d->dIc = 0.0;
    }
}

/* Where the evaluation stands: its time, whether it is an equilibrium point, and the step from
 * the last accepted point (0 before the first). */
static double beginEvaluation(VLX_OpBranch *op, VLX_ContribLoader *ldr)
{
    op->time = VLX_loaderTime(ldr, op->pInst);
    op->isStatic = VLX_isStaticPoint(ldr) || !op->hasAccepted;
    return op->isStatic ? 0.0 : op->time - op->tAccepted;
}

static void acceptCommon(VLX_OpBranch *op, VLX_ContribLoader *ldr)
{
    op->tAccepted = VLX_loaderTime(ldr, op->pInst);
    op->argAccepted = op->arg;
    op->valueAccepted = op->value;
    op->hasAccepted = 1;
}

static void resetCommon(VLX_OpBranch *op)
{
    op->hasAccepted = 0;
    op->tAccepted = 0.0;
    op->argAccepted = 0.0;
    op->valueAccepted = 0.0;
    op->state = 0.0;
    op->isStatic = 1;
    setMem(op, 0);
}

#define VLX_OPBRANCH_COMMON_DEFS_(kind)                                                                             \
    void VLX_destroyOpBranch_##kind(VLX_OpBranch_##kind *pOp)                                                       \
    {                                                                                                               \
        destroyOp(pOp);                                                                                             \
    }                                                                                                               \
    VLX_OpBranch_##kind *VLX_OpClone_##kind(VLX_OpBranch_##kind *pOp, VLX_DeviceInst *pCloneInst)                   \
    {                                                                                                               \
        return cloneOp(pOp, pCloneInst);                                                                            \
    }                                                                                                               \
    void VLX_##kind##SetArgInfo(VLX_OpBranch_##kind *pOp, int count, ...)                                           \
    {                                                                                                               \
        (void)pOp;                                                                                                  \
        (void)count;                                                                                                \
    }                                                                                                               \
    void VLX_##kind##FinalizeTopology(VLX_OpBranch_##kind *pOp, void *pContext, int keepNames)                      \
    {                                                                                                               \
        (void)pOp;                                                                                                  \
        (void)pContext;                                                                                             \
        (void)keepNames;                                                                                            \
    }                                                                                                               \
    void VLX_##kind##SetStamp(VLX_OpBranch_##kind *pOp, void *pContext)                                             \
    {                                                                                                               \
        if (pOp)                                                                                                    \
            stampOp(pOp, pContext);                                                                                 \
    }                                                                                                               \
    void VLX_##kind##GenericLoad(VLX_OpBranch_##kind *pOp, VLX_ContribLoader *ldr)                                  \
    {                                                                                                               \
        loadOp(pOp, ldr, 0);                                                                                        \
    }                                                                                                               \
    void VLX_##kind##GenericLoadRHS(VLX_OpBranch_##kind *pOp, VLX_ContribLoader *ldr)                               \
    {                                                                                                               \
        loadOp(pOp, ldr, 1);                                                                                        \
    }                                                                                                               \
    void *VLX_getDerivDoubletOpBranch_##kind(VLX_OpBranch_##kind *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,      \
                                             int entryKind, int dep, void *pContext)                                \
    {                                                                                                               \
        return doublet(pOp, pSV1, pSV2, entryKind, dep, pContext);                                                  \
    }

VLX_OPBRANCH_COMMON_DEFS_(ddt)
VLX_OPBRANCH_COMMON_DEFS_(idt)
VLX_OPBRANCH_COMMON_DEFS_(delay)
VLX_OPBRANCH_COMMON_DEFS_(transition)
VLX_OPBRANCH_COMMON_DEFS_(slew)
VLX_OPBRANCH_COMMON_DEFS_(lap)
VLX_OPBRANCH_COMMON_DEFS_(zi)

VLX_OpBranch_ddt *VLX_createOpBranch_ddt(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst, OP_DDT);
}

VLX_OpBranch_idt *VLX_createOpBranch_idt(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst, OP_IDT);
}

VLX_OpBranch_delay *VLX_createOpBranch_delay(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst, OP_DELAY);
}

VLX_OpBranch_transition *VLX_createOpBranch_transition(const char *name, VLX_DeviceInst *pInst, double defaultTransition)
{
    VLX_OpBranch *op = createOp(name, pInst, OP_TRANSITION);
    op->defaultTransition = defaultTransition;
    return op;
}

VLX_OpBranch_slew *VLX_createOpBranch_slew(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst, OP_SLEW);
}

VLX_OpBranch_lap *VLX_createOpBranch_lap(const char *name, VLX_DeviceInst *pInst, int numIsZeros, int denIsPoles)
{
    VLX_OpBranch *op = createOp(name, pInst, OP_LAP);
    op->flags[0] = numIsZeros;
    op->flags[1] = denIsPoles;
    return op;
}

/* A default transition time may follow the flags; it is not read, since not every call passes
 * one: the transition time of the set-up call (0 for a step) applies. */
VLX_OpBranch_zi *VLX_createOpBranch_zi(const char *name, VLX_DeviceInst *pInst, int numIsZeros, int denIsPoles, ...)
{
    VLX_OpBranch *op = createOp(name, pInst, OP_ZI);
    op->flags[0] = numIsZeros;
    op->flags[1] = denIsPoles;
    return op;
}

/* ---- ddt -------------------------------------------------------------------------------------------------- */

/* The unknown of a ddt is its value times this scale. */
static double ddtUnknownScale(void)
{
    return 1.0;
}

double VLX_getDefaultBranch_ddt_scale(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
    (void)pInst;
    (void)ldr;
    return 1.0 / ddtUnknownScale();
}

void VLX_OpBranch_ddt_setArg(VLX_OpBranch_ddt *pOp, double charge, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    beginEvaluation(pOp, ldr);
    pOp->arg = charge;
    pOp->gain = 0.0;
}

void VLX_OpBranch_ddt_setArg_dwrt(VLX_OpBranch_ddt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    setDerivative(pOp, pEntry, deriv, 0);
}

/* The derivative is the operator's unknown (scaled): the simulator integrates the argument. */
double VLX_IBR_ddt(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (!pOp)
        return 0.0;
    pOp->value = pOp->_branchVar->value * ddtUnknownScale();
    return pOp->value;
}

double VLX_IBR_ddt_scale(VLX_OpBranch_ddt *pOp)
{
    (void)pOp;
    return ddtUnknownScale();
}

void VLX_ddtReset(VLX_OpBranch_ddt *pOp)
{
    if (pOp)
        resetCommon(pOp);
}

void VLX_ddtAcceptTimePoint(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr)
{
    if (pOp)
        acceptCommon(pOp, ldr);
}

/* ---- idt and idtmod --------------------------------------------------------------------------------------- */

static double wrapIdt(const VLX_OpBranch *op, double value)
{
    if (!op->hasModulus)
        return value;
    double wrapped = fmod(value - op->offset, op->modulus);
    if (wrapped < 0.0)
        wrapped += op->modulus;
    return wrapped + op->offset;
}

/* The integral at the time point: its initial condition at equilibrium (or when asserted),
 * else the accepted integral plus the argument over the step. */
static void idtSet(VLX_OpBranch *op, double x, int hasIc, double ic, int assertIc, VLX_ContribLoader *ldr)
{
    double h = beginEvaluation(op, ldr);
    op->arg = x;
    op->hasIc = hasIc;
    op->ic = ic;
    op->assertIc = assertIc;
    op->forcesArgument = 0;
    if ((op->isStatic && hasIc) || assertIc) {
        op->value = ic;
        op->gain = 0.0;
    } else if (op->isStatic) {
        /* Without an initial condition the argument is forced to zero; the value is the
         * unknown the rest of the circuit sets. */
        op->value = op->_branchVar->value;
        op->gain = 0.0;
        op->forcesArgument = 1;
    } else {
        op->value = op->state + x * h;
        op->gain = h;
    }
}

void VLX_idtSetArg2(VLX_OpBranch_idt *pOp, double x, VLX_ContribLoader *ldr)
{
    if (pOp)
        idtSet(pOp, x, 0, 0.0, 0, ldr);
}

void VLX_idtSetArg3(VLX_OpBranch_idt *pOp, double x, double ic, VLX_ContribLoader *ldr)
{
    if (pOp)
        idtSet(pOp, x, 1, ic, 0, ldr);
}

void VLX_idtSetArg4(VLX_OpBranch_idt *pOp, double x, double ic, double assertIc, VLX_ContribLoader *ldr)
{
    if (pOp)
        idtSet(pOp, x, 1, ic, assertIc != 0.0, ldr);
}

void VLX_idtSetArgMod(VLX_OpBranch_idt *pOp, double x, double ic, double modulus, double offset, int rangeReduction,
                      VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    pOp->rangeReduction = rangeReduction;
    if (!(modulus > 0.0)) {
        operatorError(pOp, "the modulus of idtmod must be positive");
        pOp->hasModulus = 0;
        idtSet(pOp, x, 1, ic, 0, ldr);
        pOp->value = NAN;
        pOp->gain = 0.0;
        return;
    }
    pOp->hasModulus = 1;
    pOp->modulus = modulus;
    pOp->offset = offset;
    idtSet(pOp, x, 1, ic, 0, ldr);
}

void VLX_idtSetArg_dwrt(VLX_OpBranch_idt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    setDerivative(pOp, pEntry, deriv, 0);
}

void VLX_idtSetArgIC_dwrt(VLX_OpBranch_idt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    setDerivative(pOp, pEntry, deriv, 1);
}

/* The operator's unknown; idtmod folds it into its range. */
double VLX_IBR_idt(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pOp ? wrapIdt(pOp, pOp->_branchVar->value) : 0.0;
}

double VLX_BR_DERIV_COEFF_idtmod(VLX_OpBranch_idt *pOp)
{
    (void)pOp;
    return 1.0;
}

/* The folded value depends on the argument only through the unknown. */
double VLX_DERIV_COEFF_idtmod(VLX_OpBranch_idt *pOp)
{
    (void)pOp;
    return 0.0;
}

void VLX_idtReset(VLX_OpBranch_idt *pOp)
{
    if (pOp)
        resetCommon(pOp);
}

/* The integral at the accepted point; with range reduction it is kept folded. */
void VLX_idtAcceptTimePoint(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    acceptCommon(pOp, ldr);
    pOp->state = pOp->rangeReduction ? wrapIdt(pOp, pOp->value) : pOp->value;
}

/* ---- absdelay ------------------------------------------------------------------------------------------------- */

/* The history holds (time, argument) pairs of the accepted points, oldest first. */
static double delayedValue(const VLX_OpBranch *op, double when, double *gain)
{
    *gain = 0.0;
    int n = op->memLen / 2;
    const double *h = op->mem;
    if (when >= op->tAccepted) {
        /* Between the last accepted point and now: depends on the current argument. */
        double span = op->time - op->tAccepted;
        double w = span > 0.0 ? (when - op->tAccepted) / span : 1.0;
        *gain = w;
        return op->argAccepted + w * (op->arg - op->argAccepted);
    }
    if (n == 0 || when <= h[0])
        return n ? h[1] : op->argAccepted;
    int k = n - 1;
    while (k > 0 && h[2 * k] > when)
        --k;
    if (k == n - 1)
        return h[2 * k + 1];
    double t0 = h[2 * k], t1 = h[2 * k + 2];
    double w = t1 > t0 ? (when - t0) / (t1 - t0) : 1.0;
    return h[2 * k + 1] + w * (h[2 * k + 3] - h[2 * k + 1]);
}

void VLX_delaySetArg(VLX_OpBranch_delay *pOp, double x, double delay, double maxDelay, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    beginEvaluation(pOp, ldr);
    pOp->arg = x;
    if (delay < 0.0 || (maxDelay > 0.0 && delay > maxDelay)) {
        operatorError(pOp, delay < 0.0 ? "the delay of absdelay must not be negative"
                                       : "the delay of absdelay exceeds its maximum delay");
        pOp->value = NAN;
        pOp->gain = 0.0;
        return;
    }
    pOp->params[0] = delay;
    pOp->params[1] = maxDelay;
    if (pOp->isStatic) {
        pOp->value = x;
        pOp->gain = 1.0;
    } else {
        pOp->value = delayedValue(pOp, pOp->time - delay, &pOp->gain);
    }
}

void VLX_delaySetArg_dwrt(VLX_OpBranch_delay *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    setDerivative(pOp, pEntry, deriv, 0);
}

double VLX_IBR_delay(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pOp ? pOp->_branchVar->value : 0.0;
}

void VLX_delayReset(VLX_OpBranch_delay *pOp)
{
    if (pOp)
        resetCommon(pOp);
}

/* Appends the accepted point and drops what no later delay can reach. An equilibrium point
 * starts the history over: the argument has had its value since ever. */
void VLX_delayAcceptTimePoint(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    double t = VLX_loaderTime(ldr, pOp->pInst);
    int n = pOp->isStatic ? 0 : pOp->memLen / 2;
    double reach = pOp->params[1] > pOp->params[0] ? pOp->params[1] : pOp->params[0];
    int first = 0;
    while (first + 1 < n && pOp->mem[2 * (first + 1)] <= t - reach)
        ++first;
    int kept = n - first;
    double *h = VLX_CALLOC(double, 2 * (kept + 1), 0, pOp->pInst, 0);
    if (kept > 0)
        memcpy(h, pOp->mem + 2 * first, sizeof(double) * 2 * (size_t)kept);
    if (kept > 0 && h[2 * (kept - 1)] >= t)
        --kept; /* the same time accepted again replaces its point */
    h[2 * kept] = t;
    h[2 * kept + 1] = pOp->arg;
    free(pOp->mem);
    pOp->mem = h;
    pOp->memLen = 2 * (kept + 1);
    acceptCommon(pOp, ldr);
}

/* ---- transition --------------------------------------------------------------------------------------------- */

/* A ramp: from its start value at its start time to its target over its duration (0 for a
 * step). */
static double rampAt(const double *ramp, double t)
{
    double t0 = ramp[0], v0 = ramp[1], v1 = ramp[2], duration = ramp[3];
    if (t <= t0)
        return v0;
    if (duration <= 0.0 || t >= t0 + duration)
        return v1;
    return v0 + (v1 - v0) * (t - t0) / duration;
}

/* The output the accepted ramps give at t: before the last ramp starts (a delayed one), the
 * ramp before it. */
static double rampValue(const double ramp[8], double t)
{
    return t < ramp[0] ? rampAt(ramp + 4, t) : rampAt(ramp, t);
}

void VLX_transitionSetArg(VLX_OpBranch_transition *pOp, double x, double delay, double rise, double fall, double tol,
                          VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    beginEvaluation(pOp, ldr);
    pOp->arg = x;
    pOp->params[0] = delay > 0.0 ? delay : 0.0;
    pOp->params[1] = rise > 0.0 ? rise : pOp->defaultTransition;
    pOp->params[2] = fall > 0.0 ? fall : pOp->params[1];
    pOp->params[4] = tol;
    if (pOp->isStatic) {
        pOp->value = x;
        pOp->gain = 1.0;
    } else {
        /* A new target starts its ramp when the point that shows it is accepted. */
        pOp->value = rampValue(pOp->ramp, pOp->time);
        pOp->gain = 0.0;
    }
}

double VLX_VAL_transition(VLX_OpBranch_transition *pOp)
{
    return pOp ? pOp->value : 0.0;
}

double VLX_DERIV_COEFF_transition(VLX_OpBranch_transition *pOp)
{
    return pOp ? pOp->gain : 0.0;
}

void VLX_transitionReset(VLX_OpBranch_transition *pOp)
{
    if (!pOp)
        return;
    resetCommon(pOp);
    memset(pOp->ramp, 0, sizeof pOp->ramp);
}

void VLX_transitionAcceptTimePoint(VLX_OpBranch_transition *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    double t = VLX_loaderTime(ldr, pOp->pInst);
    double x = pOp->arg;
    if (pOp->isStatic) {
        double settled[4] = {t, x, x, 0.0};
        memcpy(pOp->ramp, settled, sizeof settled);
        memcpy(pOp->ramp + 4, settled, sizeof settled);
    } else if (x != pOp->ramp[2]) {
        /* The ramp in progress holds until the new one starts; a change whose (delayed) ramp
         * has not started yet is superseded. */
        double start = t + pOp->params[0];
        double previous[4];
        memcpy(previous, t < pOp->ramp[0] ? pOp->ramp + 4 : pOp->ramp, sizeof previous);
        double from = rampAt(previous, start);
        memcpy(pOp->ramp + 4, previous, sizeof previous);
        pOp->ramp[0] = start;
        pOp->ramp[1] = from;
        pOp->ramp[2] = x;
        pOp->ramp[3] = x > from ? pOp->params[1] : pOp->params[2];
    }
    acceptCommon(pOp, ldr);
}

/* ---- slew ---------------------------------------------------------------------------------------------------- */

/* The argument, followed no faster than the rates allow from the accepted value; a rise rate
 * that is not positive (a fall rate that is not negative) does not limit. */
void VLX_slewSetArg(VLX_OpBranch_slew *pOp, double x, double riseRate, double fallRate, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    double h = beginEvaluation(pOp, ldr);
    pOp->arg = x;
    pOp->params[0] = riseRate;
    pOp->params[1] = fallRate;
    pOp->value = x;
    pOp->gain = 1.0;
    if (pOp->isStatic)
        return;
    double change = x - pOp->valueAccepted;
    if (riseRate > 0.0 && change > riseRate * h) {
        pOp->value = pOp->valueAccepted + riseRate * h;
        pOp->gain = 0.0;
    } else if (fallRate < 0.0 && change < fallRate * h) {
        pOp->value = pOp->valueAccepted + fallRate * h;
        pOp->gain = 0.0;
    }
}

double VLX_VAL_slew(VLX_OpBranch_slew *pOp)
{
    return pOp ? pOp->value : 0.0;
}

double VLX_DERIV_COEFF_slew(VLX_OpBranch_slew *pOp)
{
    return pOp ? pOp->gain : 0.0;
}

void VLX_slewReset(VLX_OpBranch_slew *pOp)
{
    if (pOp)
        resetCommon(pOp);
}

void VLX_slewAcceptTimePoint(VLX_OpBranch_slew *pOp, VLX_ContribLoader *ldr)
{
    if (pOp)
        acceptCommon(pOp, ldr);
}

/* ---- Coefficients of the filters ---------------------------------------------------------------------------- */

static double arrayValue(const VLX_Array *a, int k)
{
    return a->type == VLX_REAL_ARRAY ? a->realData[k] : (double)a->intData[k];
}

/* A polynomial in ascending powers: given as coefficients, or as roots in (real, imaginary)
 * pairs. For the Laplace filters a root r gives the factor (1 - s/r), a root at 0 the factor s;
 * for the z-domain filters a root r gives (1 - r/z). Answers the degree, -1 for a bad array. */
static int polynomialOf(VLX_OpBranch *op, const VLX_Array *a, int isRoots, int laplace, double *coef, int cap)
{
    if (!a || a->size <= 0) {
        coef[0] = 1.0;
        return 0;
    }
    if (!isRoots) {
        if (a->size > cap)
            return -1;
        for (int k = 0; k < a->size; ++k)
            coef[k] = arrayValue(a, k);
        return a->size - 1;
    }
    if (a->size % 2 != 0) {
        operatorError(op, "a root list must hold (real, imaginary) pairs");
        return -1;
    }
    int roots = a->size / 2;
    if (roots + 1 > cap)
        return -1;
    /* Complex coefficients, multiplied out root by root. */
    double re[64] = {1.0}, im[64] = {0.0};
    int degree = 0;
    for (int r = 0; r < roots; ++r) {
        double rr = arrayValue(a, 2 * r), ri = arrayValue(a, 2 * r + 1);
        /* factor c0 + c1 * s (Laplace) or c0 + c1 * z^-1 (z-domain) */
        double c0r, c0i, c1r, c1i;
        if (laplace) {
            double m = rr * rr + ri * ri;
            if (m == 0.0) {
                c0r = 0.0, c0i = 0.0, c1r = 1.0, c1i = 0.0;
            } else {
                /* -1/r = -conj(r)/|r|^2 */
                c0r = 1.0, c0i = 0.0, c1r = -rr / m, c1i = ri / m;
            }
        } else {
            c0r = 1.0, c0i = 0.0, c1r = -rr, c1i = -ri;
        }
        double nr[64] = {0.0}, ni[64] = {0.0};
        for (int k = 0; k <= degree; ++k) {
            nr[k] += re[k] * c0r - im[k] * c0i;
            ni[k] += re[k] * c0i + im[k] * c0r;
            nr[k + 1] += re[k] * c1r - im[k] * c1i;
            ni[k + 1] += re[k] * c1i + im[k] * c1r;
        }
        ++degree;
        memcpy(re, nr, sizeof re);
        memcpy(im, ni, sizeof im);
    }
    for (int k = 0; k <= degree; ++k) {
        if (fabs(im[k]) > 1e-9 * (fabs(re[k]) + 1.0)) {
            operatorError(op, "complex roots must come in conjugate pairs");
            return -1;
        }
        coef[k] = re[k];
    }
    return degree;
}

#define VLX_FILTER_MAX_ORDER 32

typedef struct Filter {
    double num[VLX_FILTER_MAX_ORDER + 1];
    double den[VLX_FILTER_MAX_ORDER + 1];
    int numDegree, denDegree;
} Filter;

/* The coefficients of the operator; 0 (after an error) when they do not make a filter. */
static int filterOf(VLX_OpBranch *op, Filter *f, int laplace)
{
    memset(f, 0, sizeof *f);
    f->numDegree = polynomialOf(op, op->num, op->flags[0], laplace, f->num, VLX_FILTER_MAX_ORDER + 1);
    f->denDegree = polynomialOf(op, op->den, op->flags[1], laplace, f->den, VLX_FILTER_MAX_ORDER + 1);
    if (f->numDegree < 0 || f->denDegree < 0) {
        operatorError(op, "the coefficients do not make a filter of at most order 32");
        return 0;
    }
    if (laplace) {
        while (f->denDegree > 0 && f->den[f->denDegree] == 0.0)
            --f->denDegree;
        while (f->numDegree > 0 && f->num[f->numDegree] == 0.0)
            --f->numDegree;
        if (f->den[f->denDegree] == 0.0) {
            operatorError(op, "the denominator is zero");
            return 0;
        }
        if (f->numDegree > f->denDegree) {
            operatorError(op, "the numerator's order exceeds the denominator's");
            return 0;
        }
    } else if (f->den[0] == 0.0) {
        operatorError(op, "the denominator's constant coefficient is zero");
        return 0;
    }
    return 1;
}

static void setFilterArrays(VLX_OpBranch *op, VLX_Array *num, VLX_Array *den)
{
    if (num)
        op->num = num;
    if (den)
        op->den = den;
}

/* ---- laplace --------------------------------------------------------------------------------------------------- */

/* Solves the n x n system m x = b in place (partial pivoting); 0 when it is singular. */
static int solveSmall(int n, double *m, double *b)
{
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (fabs(m[r * n + c]) > fabs(m[pivot * n + c]))
                pivot = r;
        if (m[pivot * n + c] == 0.0)
            return 0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k) {
                double t = m[c * n + k];
                m[c * n + k] = m[pivot * n + k];
                m[pivot * n + k] = t;
            }
            double t = b[c];
            b[c] = b[pivot];
            b[pivot] = t;
        }
        for (int r = c + 1; r < n; ++r) {
            double f = m[r * n + c] / m[c * n + c];
            for (int k = c; k < n; ++k)
                m[r * n + k] -= f * m[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k)
            s -= m[r * n + k] * b[k];
        b[r] = s / m[r * n + r];
    }
    return 1;
}

/* The filter in controllable canonical form x' = A x + B u, y = C x + D u with
 * a = den / den[n], b = num / den[n]: A's last row is -a, B the last unit vector,
 * C[k] = b[k] - a[k] b[n], D = b[n]. */
typedef struct StateSpace {
    int n;
    double a[VLX_FILTER_MAX_ORDER + 1], c[VLX_FILTER_MAX_ORDER], d;
} StateSpace;

static void stateSpaceOf(const Filter *f, StateSpace *ss)
{
    int n = f->denDegree;
    double lead = f->den[n];
    ss->n = n;
    double bn = (f->numDegree == n ? f->num[n] : 0.0) / lead;
    for (int k = 0; k <= n; ++k)
        ss->a[k] = f->den[k] / lead;
    for (int k = 0; k < n; ++k)
        ss->c[k] = (k <= f->numDegree ? f->num[k] / lead : 0.0) - ss->a[k] * bn;
    ss->d = bn;
}

/* The state after a backward-Euler step of h from x with input u: x' = p + u q. */
static int stepStateSpace(const StateSpace *ss, const double *x, double h, double *p, double *q)
{
    int n = ss->n;
    double m[VLX_FILTER_MAX_ORDER * VLX_FILTER_MAX_ORDER];
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k)
            m[r * n + k] = (r == k ? 1.0 : 0.0) - h * (r + 1 == k ? 1.0 : 0.0) - (r == n - 1 ? -h * ss->a[k] : 0.0);
    double m2[VLX_FILTER_MAX_ORDER * VLX_FILTER_MAX_ORDER];
    memcpy(m2, m, sizeof(double) * (size_t)(n * n));
    for (int k = 0; k < n; ++k) {
        p[k] = x[k];
        q[k] = k == n - 1 ? h : 0.0;
    }
    return solveSmall(n, m, p) && solveSmall(n, m2, q);
}

static double dotState(const StateSpace *ss, const double *x)
{
    double s = 0.0;
    for (int k = 0; k < ss->n; ++k)
        s += ss->c[k] * x[k];
    return s;
}

/* The state at equilibrium with input u: x = (u / a0, 0, ..., 0). With a pole at the origin
 * (a0 = 0) the input is forced to zero and the state follows the unknown. */
static void steadyState(const StateSpace *ss, double u, double y, double *x)
{
    for (int k = 0; k < ss->n; ++k)
        x[k] = 0.0;
    if (ss->n == 0)
        return;
    if (ss->a[0] != 0.0)
        x[0] = u / ss->a[0];
    else if (ss->c[0] != 0.0)
        x[0] = (y - ss->d * u) / ss->c[0];
}

static void lapEvaluate(VLX_OpBranch *op, double x, VLX_ContribLoader *ldr)
{
    double h = beginEvaluation(op, ldr);
    op->arg = x;
    op->forcesArgument = 0;
    Filter f;
    StateSpace ss;
    if (!filterOf(op, &f, 1)) {
        op->value = NAN;
        op->gain = 0.0;
        return;
    }
    stateSpaceOf(&f, &ss);
    if (op->isStatic || ss.n == 0) {
        if (ss.n > 0 && ss.a[0] == 0.0) {
            /* An integrator at DC: like idt without an initial condition. */
            op->value = op->_branchVar->value;
            op->gain = 0.0;
            op->forcesArgument = 1;
            return;
        }
        double gain = ss.n > 0 ? f.num[0] / f.den[0] : ss.d;
        op->value = gain * x;
        op->gain = gain;
        return;
    }
    if (op->memLen != ss.n)
        operatorFault(op, "the filter's order changed after its state was set up");
    double p[VLX_FILTER_MAX_ORDER], q[VLX_FILTER_MAX_ORDER];
    if (!stepStateSpace(&ss, op->mem, h, p, q))
        operatorFault(op, "the step matrix of the filter is singular");
    op->value = dotState(&ss, p) + (dotState(&ss, q) + ss.d) * x;
    op->gain = dotState(&ss, q) + ss.d;
}

void VLX_lapInitArrayArg(VLX_OpBranch_lap *pOp, VLX_Array *num, VLX_Array *den)
{
    if (pOp)
        setFilterArrays(pOp, num, den);
}

void VLX_lapSetArg(VLX_OpBranch_lap *pOp, double x, VLX_Array *num, VLX_Array *den, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    setFilterArrays(pOp, num, den);
    lapEvaluate(pOp, x, ldr);
}

void VLX_lapSetArg_dwrt(VLX_OpBranch_lap *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    setDerivative(pOp, pEntry, deriv, 0);
}

void VLX_lapReportLinearScale(VLX_OpBranch_lap *pOp, double scale)
{
    if (pOp)
        pOp->linearScale = scale;
}

double VLX_IBR_lap(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pOp ? pOp->_branchVar->value : 0.0;
}

void VLX_lapReset(VLX_OpBranch_lap *pOp)
{
    if (pOp)
        resetCommon(pOp);
}

void VLX_lapAcceptTimePoint(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    Filter f;
    StateSpace ss;
    if (filterOf(pOp, &f, 1)) {
        stateSpaceOf(&f, &ss);
        double *x = VLX_CALLOC(double, ss.n + 1, 0, pOp->pInst, 0);
        if (pOp->isStatic) {
            steadyState(&ss, pOp->arg, pOp->_branchVar->value, x);
        } else {
            double h = VLX_loaderTime(ldr, pOp->pInst) - pOp->tAccepted;
            double p[VLX_FILTER_MAX_ORDER], q[VLX_FILTER_MAX_ORDER];
            if (pOp->memLen != ss.n || !stepStateSpace(&ss, pOp->mem, h, p, q))
                operatorFault(pOp, "the filter's state cannot be stepped");
            for (int k = 0; k < ss.n; ++k)
                x[k] = p[k] + q[k] * pOp->arg;
        }
        free(pOp->mem);
        pOp->mem = x;
        pOp->memLen = ss.n;
    }
    acceptCommon(pOp, ldr);
}

/* ---- zi ---------------------------------------------------------------------------------------------------------- */

/* The z-domain filter samples its input at start + k * period and holds the filtered sample
 * (ramping to it over the transition time). Its state: the sample index of the last sample
 * taken (in `state`), then the inputs u[k], u[k-1], ... and outputs w[k], w[k-1], ... of the
 * last samples in `mem` (as many as the numerator and denominator have coefficients), then the
 * output before the last sample and the last sample's time. */
typedef struct ZiLayout {
    int nu, nw;
} ZiLayout;

static ZiLayout ziLayout(const Filter *f)
{
    ZiLayout l = {f->numDegree + 1, f->denDegree + 1};
    return l;
}

static double ziDcGain(const Filter *f)
{
    double n = 0.0, d = 0.0;
    for (int k = 0; k <= f->numDegree; ++k)
        n += f->num[k];
    for (int k = 0; k <= f->denDegree; ++k)
        d += f->den[k];
    return d != 0.0 ? n / d : NAN;
}

static double ziSampleIndex(double t, double period, double start)
{
    return floor((t - start) / period * (1.0 + 1e-12) + 1e-9);
}

/* Runs the samples that fall after the accepted point up to time t with the input
 * interpolated between the accepted point and now; writes the resulting state to `out` (when
 * given) and answers the output at t with its derivative against the current input. */
static double ziAdvance(VLX_OpBranch *op, const Filter *f, double t, double *gain, double *out)
{
    ZiLayout l = ziLayout(f);
    int len = l.nu + l.nw + 2;
    if (op->memLen != len)
        operatorFault(op, "the filter's order changed after its state was set up");
    double period = op->params[2], start = op->params[3], transition = op->params[1];
    double u[VLX_FILTER_MAX_ORDER + 1], du[VLX_FILTER_MAX_ORDER + 1];
    double w[VLX_FILTER_MAX_ORDER + 1], dw[VLX_FILTER_MAX_ORDER + 1];
    memcpy(u, op->mem, sizeof(double) * (size_t)l.nu);
    memcpy(w, op->mem + l.nu, sizeof(double) * (size_t)l.nw);
    memset(du, 0, sizeof du);
    memset(dw, 0, sizeof dw);
    double before = op->mem[len - 2], dBefore = 0.0, sampleTime = op->mem[len - 1];
    double last = op->state, now = ziSampleIndex(t, period, start);
    double span = t - op->tAccepted;
    for (double k = last + 1.0; k <= now; k += 1.0) {
        double tk = start + k * period;
        double frac = span > 0.0 ? (tk - op->tAccepted) / span : 1.0;
        if (frac < 0.0)
            frac = 0.0;
        if (frac > 1.0)
            frac = 1.0;
        before = w[0];
        dBefore = dw[0];
        for (int i = l.nu - 1; i > 0; --i) {
            u[i] = u[i - 1];
            du[i] = du[i - 1];
        }
        u[0] = op->argAccepted + frac * (op->arg - op->argAccepted);
        du[0] = frac;
        for (int i = l.nw - 1; i > 0; --i) {
            w[i] = w[i - 1];
            dw[i] = dw[i - 1];
        }
        double s = 0.0, ds = 0.0;
        for (int i = 0; i < l.nu; ++i) {
            s += f->num[i] * u[i];
            ds += f->num[i] * du[i];
        }
        for (int i = 1; i < l.nw; ++i) {
            s -= f->den[i] * w[i];
            ds -= f->den[i] * dw[i];
        }
        w[0] = s / f->den[0];
        dw[0] = ds / f->den[0];
        sampleTime = tk;
        last = k;
    }
    double frac = transition > 0.0 ? (t - sampleTime) / transition : 1.0;
    if (frac < 0.0)
        frac = 0.0;
    if (frac > 1.0)
        frac = 1.0;
    *gain = dBefore + frac * (dw[0] - dBefore);
    if (out) {
        memcpy(out, u, sizeof(double) * (size_t)l.nu);
        memcpy(out + l.nu, w, sizeof(double) * (size_t)l.nw);
        out[len - 2] = before;
        out[len - 1] = sampleTime;
        op->state = last;
    }
    return before + frac * (w[0] - before);
}

void VLX_ziInitArrayArg(VLX_OpBranch_zi *pOp, VLX_Array *num, VLX_Array *den)
{
    if (pOp)
        setFilterArrays(pOp, num, den);
}

void VLX_ziSetArg(VLX_OpBranch_zi *pOp, double x, double period, double transition, double start,
                  VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    beginEvaluation(pOp, ldr);
    pOp->arg = x;
    if (!(period > 0.0)) {
        operatorError(pOp, "the sampling period must be positive");
        pOp->value = NAN;
        pOp->gain = 0.0;
        return;
    }
    pOp->params[1] = transition > 0.0 ? transition : 0.0;
    pOp->params[2] = period;
    pOp->params[3] = start;
    Filter f;
    if (!filterOf(pOp, &f, 0)) {
        pOp->value = NAN;
        pOp->gain = 0.0;
        return;
    }
    if (pOp->isStatic) {
        pOp->gain = ziDcGain(&f);
        pOp->value = pOp->gain * x;
        return;
    }
    pOp->value = ziAdvance(pOp, &f, pOp->time, &pOp->gain, 0);
}

void VLX_ziSetArg_dwrt(VLX_OpBranch_zi *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    setDerivative(pOp, pEntry, deriv, 0);
}

double VLX_IBR_zi(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pOp ? pOp->_branchVar->value : 0.0;
}

void VLX_ziReset(VLX_OpBranch_zi *pOp)
{
    if (pOp)
        resetCommon(pOp);
}

void VLX_ziAcceptTimePoint(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    Filter f;
    if (pOp->params[2] > 0.0 && filterOf(pOp, &f, 0)) {
        ZiLayout l = ziLayout(&f);
        int len = l.nu + l.nw + 2;
        double t = VLX_loaderTime(ldr, pOp->pInst);
        double *next = VLX_CALLOC(double, len, 0, pOp->pInst, 0);
        if (pOp->isStatic) {
            /* Every earlier sample saw the equilibrium input. */
            double dc = ziDcGain(&f) * pOp->arg;
            for (int i = 0; i < l.nu; ++i)
                next[i] = pOp->arg;
            for (int i = 0; i < l.nw; ++i)
                next[l.nu + i] = dc;
            next[len - 2] = dc;
            next[len - 1] = -HUGE_VAL;
            double index = ziSampleIndex(t, pOp->params[2], pOp->params[3]);
            pOp->state = index < -1.0 ? -1.0 : index;
        } else {
            double gain;
            ziAdvance(pOp, &f, t, &gain, next);
        }
        free(pOp->mem);
        pOp->mem = next;
        pOp->memLen = len;
    }
    acceptCommon(pOp, ldr);
}

/* ---- Small signals in an operator's argument ---------------------------------------------------------------- */

/* A polynomial in ascending powers at s = j omega. */
static void polynomialAt(const double *coef, int degree, double omega, double *re, double *im)
{
    double pr = 1.0, pi = 0.0; /* (j omega)^k */
    *re = 0.0;
    *im = 0.0;
    for (int k = 0; k <= degree; ++k) {
        *re += coef[k] * pr;
        *im += coef[k] * pi;
        double nr = -pi * omega, ni = pr * omega;
        pr = nr;
        pi = ni;
    }
}

int VLX_opArgumentEntry(VLX_OpBranch *pOp, double omega, void **pSlot, double *re, double *im)
{
    if (!pOp || !hasEquation(pOp))
        operatorFault(pOp, "a small signal is added to the argument of an operator without an equation of its own");
    *re = 0.0;
    *im = 0.0;
    *pSlot = pOp->kind == OP_DDT ? pOp->rowRhsQ : pOp->rowRhs;
    switch (pOp->kind) {
    case OP_DDT:
        /* The argument is the equation's reactive part: j omega times it. */
        *im = omega;
        return 1;
    case OP_IDT:
        /* y - arg / (j omega) */
        if (omega == 0.0) {
            operatorError(pOp, "a small signal through idt has no value at frequency 0");
            return 0;
        }
        *im = 1.0 / omega;
        return 1;
    case OP_DELAY:
        /* y - arg e^(-j omega delay) */
        *re = -cos(omega * pOp->params[0]);
        *im = sin(omega * pOp->params[0]);
        return 1;
    case OP_LAP: {
        Filter f;
        if (!filterOf(pOp, &f, 1))
            return 0;
        double nr, ni, dr, di;
        polynomialAt(f.num, f.numDegree, omega, &nr, &ni);
        polynomialAt(f.den, f.denDegree, omega, &dr, &di);
        double m = dr * dr + di * di;
        if (m == 0.0) {
            operatorError(pOp, "a small signal through laplace meets a pole of the filter");
            return 0;
        }
        /* y - N / D */
        *re = -(nr * dr + ni * di) / m;
        *im = -(ni * dr - nr * di) / m;
        return 1;
    }
    default:
        operatorFault(pOp, "a small signal is added to the argument of an operator that takes none");
    }
}

/* ---- Saved operator state ------------------------------------------------------------------------------------- */

/* A copy of the operator's accepted state (and of its current evaluation), without the
 * operator's slots; VLX_restoreOpBranch puts it back, VLX_FreeDeviceStateData frees it. */
void *VLX_saveOpBranch(VLX_OpBranch *pOp)
{
    if (!pOp)
        return 0;
    VLX_OpBranch *copy = VLX_CALLOC(VLX_OpBranch, 1, 0, pOp->pInst, 0);
    *copy = *pOp;
    copy->name = 0;
    copy->mem = copyOfMem(pOp);
    copy->doublets = 0;
    copy->numDoublets = 0;
    copy->rowRhs = copy->rowRhsQ = copy->rowDiag = 0;
    return copy;
}

void VLX_restoreOpBranch(VLX_OpBranch *pOp, void *pSaved)
{
    if (!pOp || !pSaved)
        return;
    const VLX_OpBranch *saved = (const VLX_OpBranch *)pSaved;
    if (saved->kind != pOp->kind)
        operatorFault(pOp, "a saved state of a %s operator is restored into it", kindName(saved->kind));
    pOp->time = saved->time;
    pOp->isStatic = saved->isStatic;
    pOp->arg = saved->arg;
    pOp->ic = saved->ic;
    pOp->hasIc = saved->hasIc;
    pOp->assertIc = saved->assertIc;
    pOp->value = saved->value;
    pOp->gain = saved->gain;
    memcpy(pOp->params, saved->params, sizeof pOp->params);
    pOp->hasAccepted = saved->hasAccepted;
    pOp->tAccepted = saved->tAccepted;
    pOp->argAccepted = saved->argAccepted;
    pOp->valueAccepted = saved->valueAccepted;
    pOp->state = saved->state;
    memcpy(pOp->ramp, saved->ramp, sizeof pOp->ramp);
    free(pOp->mem);
    pOp->mem = copyOfMem(saved);
    pOp->memLen = pOp->mem ? saved->memLen : 0;
}

/* The parts of an operator a device-state text holds: everything VLX_restoreOpBranch puts back. */
void VLX_serializeOpBranch(VLX_OpBranch *pOp, VLX_DeviceInst *pInst, VLX_SrlzDirE dir)
{
    VLX_srlzInt(&pOp->kind, pInst, dir);
    VLX_srlzDouble(&pOp->time, pInst, dir);
    VLX_srlzInt(&pOp->isStatic, pInst, dir);
    VLX_srlzDouble(&pOp->arg, pInst, dir);
    VLX_srlzDouble(&pOp->ic, pInst, dir);
    VLX_srlzInt(&pOp->hasIc, pInst, dir);
    VLX_srlzInt(&pOp->assertIc, pInst, dir);
    VLX_srlzDouble(&pOp->value, pInst, dir);
    VLX_srlzDouble(&pOp->gain, pInst, dir);
    for (int k = 0; k < 5; ++k)
        VLX_srlzDouble(&pOp->params[k], pInst, dir);
    VLX_srlzInt(&pOp->hasAccepted, pInst, dir);
    VLX_srlzDouble(&pOp->tAccepted, pInst, dir);
    VLX_srlzDouble(&pOp->argAccepted, pInst, dir);
    VLX_srlzDouble(&pOp->valueAccepted, pInst, dir);
    VLX_srlzDouble(&pOp->state, pInst, dir);
    for (int k = 0; k < 8; ++k)
        VLX_srlzDouble(&pOp->ramp[k], pInst, dir);
    int len = pOp->memLen;
    VLX_srlzInt(&len, pInst, dir);
    if (dir == VLX_SRLZ_IN) {
        if (len < 0 || len > (1 << 24))
            len = 0;
        setMem(pOp, len);
    }
    for (int k = 0; k < pOp->memLen; ++k)
        VLX_srlzDouble(&pOp->mem[k], pInst, dir);
}
