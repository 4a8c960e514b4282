/* Runtime analog operators. ddt and idt follow the simulator time that the loader reports
 * (backward Euler between accepted time points, 0 and the initial condition at DC);
 * transition, slew, delay, laplace and zi pass their input through at its DC gain. */
#include "VLX_SupportLib.h"

#include <stdarg.h>

static double loaderTimeOf(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    if (ldr && ldr->pGetTime)
        return (ldr->pGetTime)(ldr, pInst);
    return 0.0;
}

static VLX_OpBranch *createOp(const char *name, VLX_DeviceInst *pInst)
{
    VLX_OpBranch *op = VLX_CALLOC(VLX_OpBranch, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    op->name = VLX_strdup(name, 0, pInst);
    op->pInst = pInst;
    op->_branchVar = VLX_CreateBranchStateVar(op->name, VLX_CURRENT_BRANCH, 0, 0, pInst, 0);
    op->params[2] = 1.0; /* Laplace and z-domain gain until arrays are given */
    return op;
}

static void destroyOp(VLX_OpBranch *op)
{
    if (!op)
        return;
    free((char *)op->name);
    free(op);
}

static VLX_OpBranch *cloneOp(VLX_OpBranch *op, VLX_DeviceInst *pCloneInst)
{
    if (!op)
        return 0;
    VLX_OpBranch *copy = VLX_CALLOC(VLX_OpBranch, 1, pCloneInst ? pCloneInst->pSimInterface : 0, pCloneInst, 0);
    *copy = *op;
    copy->name = VLX_strdup(op->name, 0, pCloneInst);
    copy->pInst = pCloneInst;
    copy->_branchVar = VLX_CreateBranchStateVar(copy->name, VLX_CURRENT_BRANCH, 0, 0, pCloneInst, 0);
    return copy;
}

static void setEntry(void *pEntry, double value)
{
    if (pEntry)
        ((VLX_LoadSlot *)pEntry)->value = value;
}

static void *doublet(VLX_OpBranch *op, VLX_StateVar *a, VLX_StateVar *b, int entryKind, int dep, void *pContext)
{
    VLX_DeviceInst *pInst = op ? op->pInst : 0;
    if (pInst && pInst->pSimInterface && pInst->pSimInterface->pGetDerivQuartet)
        return (pInst->pSimInterface->pGetDerivQuartet)(op->_branchVar, 0, a, b, entryKind, dep, pInst, pContext);
    return 0;
}

#define VLX_OPBRANCH_COMMON_DEFS_(kind)                                                                     \
    void VLX_destroyOpBranch_##kind(VLX_OpBranch_##kind *pOp) { destroyOp(pOp); }                            \
    VLX_OpBranch_##kind *VLX_OpClone_##kind(VLX_OpBranch_##kind *pOp, VLX_DeviceInst *pCloneInst)            \
    {                                                                                                        \
        return cloneOp(pOp, pCloneInst);                                                                     \
    }                                                                                                        \
    void VLX_##kind##SetArgInfo(VLX_OpBranch_##kind *pOp, int count, ...) { (void)pOp; (void)count; }        \
    void VLX_##kind##FinalizeTopology(VLX_OpBranch_##kind *pOp, void *pContext, int keepNames)               \
    {                                                                                                        \
        (void)pOp; (void)pContext; (void)keepNames;                                                          \
    }                                                                                                        \
    void VLX_##kind##SetStamp(VLX_OpBranch_##kind *pOp, void *pContext) { (void)pOp; (void)pContext; }       \
    void VLX_##kind##GenericLoad(VLX_OpBranch_##kind *pOp, VLX_ContribLoader *ldr) { (void)pOp; (void)ldr; } \
    void VLX_##kind##GenericLoadRHS(VLX_OpBranch_##kind *pOp, VLX_ContribLoader *ldr)                        \
    {                                                                                                        \
        (void)pOp; (void)ldr;                                                                                \
    }                                                                                                        \
    void *VLX_getDerivDoubletOpBranch_##kind(VLX_OpBranch_##kind *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2, \
                                             int entryKind, int dep, void *pContext)                         \
    {                                                                                                        \
        return doublet(pOp, pSV1, pSV2, entryKind, dep, pContext);                                           \
    }

VLX_OPBRANCH_COMMON_DEFS_(ddt)
VLX_OPBRANCH_COMMON_DEFS_(idt)
VLX_OPBRANCH_COMMON_DEFS_(delay)
VLX_OPBRANCH_COMMON_DEFS_(transition)
VLX_OPBRANCH_COMMON_DEFS_(slew)
VLX_OPBRANCH_COMMON_DEFS_(lap)
VLX_OPBRANCH_COMMON_DEFS_(zi)

/* Operators without memory of their own: reset and accept only remember the input. */
#define VLX_PASS_STATE_DEFS_(kind)                                                                           \
    void VLX_##kind##Reset(VLX_OpBranch_##kind *pOp)                                                         \
    {                                                                                                        \
        if (pOp) pOp->argPrev = pOp->arg;                                                                    \
    }                                                                                                        \
    void VLX_##kind##AcceptTimePoint(VLX_OpBranch_##kind *pOp, VLX_ContribLoader *ldr)                       \
    {                                                                                                        \
        if (pOp) { pOp->argPrev = pOp->arg; pOp->tPrev = loaderTimeOf(ldr, pOp->pInst); }                    \
    }

VLX_PASS_STATE_DEFS_(delay)
VLX_PASS_STATE_DEFS_(transition)
VLX_PASS_STATE_DEFS_(slew)
VLX_PASS_STATE_DEFS_(lap)
VLX_PASS_STATE_DEFS_(zi)

VLX_OpBranch_ddt *VLX_createOpBranch_ddt(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst);
}

VLX_OpBranch_idt *VLX_createOpBranch_idt(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst);
}

VLX_OpBranch_delay *VLX_createOpBranch_delay(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst);
}

VLX_OpBranch_transition *VLX_createOpBranch_transition(const char *name, VLX_DeviceInst *pInst, double defaultTransition)
{
    VLX_OpBranch *op = createOp(name, pInst);
    op->params[1] = defaultTransition;
    return op;
}

VLX_OpBranch_slew *VLX_createOpBranch_slew(const char *name, VLX_DeviceInst *pInst)
{
    return createOp(name, pInst);
}

VLX_OpBranch_lap *VLX_createOpBranch_lap(const char *name, VLX_DeviceInst *pInst, int numIsZeros, int denIsPoles)
{
    VLX_OpBranch *op = createOp(name, pInst);
    op->flags[0] = numIsZeros;
    op->flags[1] = denIsPoles;
    return op;
}

VLX_OpBranch_zi *VLX_createOpBranch_zi(const char *name, VLX_DeviceInst *pInst, int numIsZeros, int denIsPoles, ...)
{
    /* The optional default transition time is not read: the stand-in applies none. */
    VLX_OpBranch *op = createOp(name, pInst);
    op->flags[0] = numIsZeros;
    op->flags[1] = denIsPoles;
    return op;
}

/* ---- ddt -------------------------------------------------------------------------------------------- */

/* 1/h between the last accepted time point and the current time; 0 at DC and at time 0. */
static double ddtScale(VLX_OpBranch *op, VLX_ContribLoader *ldr)
{
    double t = loaderTimeOf(ldr, op->pInst);
    double h = t - op->tPrev;
    return (t > 0.0 && h > 0.0) ? 1.0 / h : 0.0;
}

void VLX_OpBranch_ddt_setArg(VLX_OpBranch_ddt *pOp, double charge, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    pOp->arg = charge;
    pOp->scale = ddtScale(pOp, ldr);
}

void VLX_OpBranch_ddt_setArg_dwrt(VLX_OpBranch_ddt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    setEntry(pEntry, deriv * ddtScale(pOp, ldr));
}

double VLX_IBR_ddt(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return 0.0;
    pOp->scale = ddtScale(pOp, ldr);
    pOp->value = (pOp->arg - pOp->argPrev) * pOp->scale;
    return pOp->value;
}

double VLX_IBR_ddt_scale(VLX_OpBranch_ddt *pOp)
{
    return pOp ? pOp->scale : 0.0;
}

double VLX_getDefaultBranch_ddt_scale(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
    (void)pInst;
    (void)ldr;
    return 1.0;
}

void VLX_ddtReset(VLX_OpBranch_ddt *pOp)
{
    if (pOp) {
        pOp->argPrev = pOp->arg;
        pOp->tPrev = 0.0;
    }
}

void VLX_ddtAcceptTimePoint(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr)
{
    if (pOp) {
        pOp->argPrev = pOp->arg;
        pOp->tPrev = loaderTimeOf(ldr, pOp->pInst);
    }
}

/* ---- idt and idtmod --------------------------------------------------------------------------------- */

static void idtSet(VLX_OpBranch *op, double x, int hasIc, double ic, VLX_ContribLoader *ldr)
{
    double t = loaderTimeOf(ldr, op->pInst);
    op->arg = x;
    op->hasIc = hasIc;
    op->ic = ic;
    op->scale = (t > op->tPrev) ? t - op->tPrev : 0.0;
}

void VLX_idtSetArg2(VLX_OpBranch_idt *pOp, double x, VLX_ContribLoader *ldr)
{
    if (pOp)
        idtSet(pOp, x, 0, 0.0, ldr);
}

void VLX_idtSetArg3(VLX_OpBranch_idt *pOp, double x, double ic, VLX_ContribLoader *ldr)
{
    if (pOp)
        idtSet(pOp, x, 1, ic, ldr);
}

void VLX_idtSetArg4(VLX_OpBranch_idt *pOp, double x, double ic, double assertIc, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    idtSet(pOp, x, 1, ic, ldr);
    if (assertIc != 0.0)
        pOp->state = ic;
}

void VLX_idtSetArgMod(VLX_OpBranch_idt *pOp, double x, double ic, double modulus, double offset, int rangeReduction,
                      VLX_ContribLoader *ldr)
{
    (void)rangeReduction;
    if (!pOp)
        return;
    idtSet(pOp, x, 1, ic, ldr);
    pOp->modulus = modulus;
    pOp->offset = offset;
    pOp->hasModulus = modulus > 0.0;
}

void VLX_idtSetArg_dwrt(VLX_OpBranch_idt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (pOp)
        setEntry(pEntry, deriv * pOp->scale);
}

void VLX_idtSetArgIC_dwrt(VLX_OpBranch_idt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    if (pOp && loaderTimeOf(ldr, pOp->pInst) <= 0.0)
        setEntry(pEntry, deriv);
}

double VLX_IBR_idt(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return 0.0;
    double t = loaderTimeOf(ldr, pOp->pInst);
    double value;
    if (t <= 0.0)
        value = pOp->hasIc ? pOp->ic : pOp->state;
    else
        value = pOp->state + pOp->arg * (t - pOp->tPrev);
    if (pOp->hasModulus) {
        value = fmod(value - pOp->offset, pOp->modulus);
        if (value < 0.0)
            value += pOp->modulus;
        value += pOp->offset;
    }
    pOp->value = value;
    return value;
}

double VLX_BR_DERIV_COEFF_idtmod(VLX_OpBranch_idt *pOp)
{
    (void)pOp;
    return 1.0;
}

double VLX_DERIV_COEFF_idtmod(VLX_OpBranch_idt *pOp)
{
    return pOp ? pOp->scale : 0.0;
}

void VLX_idtReset(VLX_OpBranch_idt *pOp)
{
    if (pOp) {
        pOp->state = pOp->hasIc ? pOp->ic : 0.0;
        pOp->tPrev = 0.0;
    }
}

void VLX_idtAcceptTimePoint(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr)
{
    if (!pOp)
        return;
    pOp->state = VLX_IBR_idt(pOp, ldr);
    pOp->tPrev = loaderTimeOf(ldr, pOp->pInst);
}

/* ---- delay, transition, slew ------------------------------------------------------------------------ */

void VLX_delaySetArg(VLX_OpBranch_delay *pOp, double x, double delay, double maxDelay, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (pOp) {
        pOp->arg = x;
        pOp->params[0] = delay;
        pOp->params[3] = maxDelay;
    }
}

void VLX_delaySetArg_dwrt(VLX_OpBranch_delay *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)pOp;
    (void)ldr;
    setEntry(pEntry, deriv);
}

double VLX_IBR_delay(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pOp ? pOp->arg : 0.0;
}

void VLX_transitionSetArg(VLX_OpBranch_transition *pOp, double x, double delay, double rise, double fall, double tol,
                          VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (pOp) {
        pOp->arg = x;
        pOp->params[0] = delay;
        pOp->params[1] = rise;
        pOp->params[2] = fall;
        pOp->params[3] = tol;
    }
}

double VLX_VAL_transition(VLX_OpBranch_transition *pOp)
{
    return pOp ? pOp->arg : 0.0;
}

double VLX_DERIV_COEFF_transition(VLX_OpBranch_transition *pOp)
{
    (void)pOp;
    return 1.0;
}

void VLX_slewSetArg(VLX_OpBranch_slew *pOp, double x, double riseRate, double fallRate, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (pOp) {
        pOp->arg = x;
        pOp->params[0] = riseRate;
        pOp->params[1] = fallRate;
    }
}

double VLX_VAL_slew(VLX_OpBranch_slew *pOp)
{
    return pOp ? pOp->arg : 0.0;
}

double VLX_DERIV_COEFF_slew(VLX_OpBranch_slew *pOp)
{
    (void)pOp;
    return 1.0;
}

/* ---- laplace and zi: DC gain num(0)/den(0) ---------------------------------------------------------- */

static double dcGain(const VLX_OpBranch *op)
{
    const VLX_Array *num = op->num, *den = op->den;
    double n = 1.0, d = 1.0;
    if (num && num->size > 0)
        n = num->type == VLX_REAL_ARRAY ? num->realData[0] : num->intData[0];
    if (den && den->size > 0)
        d = den->type == VLX_REAL_ARRAY ? den->realData[0] : den->intData[0];
    return d != 0.0 ? n / d : 0.0;
}

void VLX_lapInitArrayArg(VLX_OpBranch_lap *pOp, VLX_Array *num, VLX_Array *den)
{
    if (pOp) {
        pOp->num = num;
        pOp->den = den;
    }
}

void VLX_lapSetArg(VLX_OpBranch_lap *pOp, double x, VLX_Array *num, VLX_Array *den, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (!pOp)
        return;
    pOp->arg = x;
    if (num)
        pOp->num = num;
    if (den)
        pOp->den = den;
}

void VLX_lapSetArg_dwrt(VLX_OpBranch_lap *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (pOp)
        setEntry(pEntry, deriv * dcGain(pOp));
}

void VLX_lapReportLinearScale(VLX_OpBranch_lap *pOp, double scale)
{
    if (pOp)
        pOp->params[3] = scale;
}

double VLX_IBR_lap(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pOp ? pOp->arg * dcGain(pOp) : 0.0;
}

void VLX_ziInitArrayArg(VLX_OpBranch_zi *pOp, VLX_Array *num, VLX_Array *den)
{
    VLX_lapInitArrayArg(pOp, num, den);
}

void VLX_ziSetArg(VLX_OpBranch_zi *pOp, double x, double period, double transition, double start,
                  VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (pOp) {
        pOp->arg = x;
        pOp->params[0] = period;
        pOp->params[1] = transition;
        pOp->params[3] = start;
    }
}

void VLX_ziSetArg_dwrt(VLX_OpBranch_zi *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr)
{
    VLX_lapSetArg_dwrt(pOp, pEntry, deriv, ldr);
}

double VLX_IBR_zi(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr)
{
    return VLX_IBR_lap(pOp, ldr);
}

/* ---- Saved operator state ----------------------------------------------------------------------------- */

void *VLX_saveOpBranch(VLX_OpBranch *pOp)
{
    if (!pOp)
        return 0;
    VLX_OpBranch *copy = VLX_CALLOC(VLX_OpBranch, 1, 0, pOp->pInst, 0);
    *copy = *pOp;
    copy->name = 0;
    return copy;
}

void VLX_restoreOpBranch(VLX_OpBranch *pOp, void *pSaved)
{
    if (!pOp || !pSaved)
        return;
    const VLX_OpBranch *saved = (const VLX_OpBranch *)pSaved;
    pOp->arg = saved->arg;
    pOp->argPrev = saved->argPrev;
    pOp->state = saved->state;
    pOp->value = saved->value;
    pOp->tPrev = saved->tPrev;
    pOp->scale = saved->scale;
}
