/* The running analysis as the loader shows it (analysis() masks, equilibrium points, time), and
 * the events and last crossings that follow it from accepted point to accepted point. */
#include "VLX_SupportLib.h"

#include <stdarg.h>

/* ---- Analysis state ------------------------------------------------------------------------------ */

static const struct {
    const char *name;
    unsigned long int mask;
} g_analysisNames[] = {
    {"dc", VLX_MASK_DC},       {"tran", VLX_MASK_TRAN},     {"ac", VLX_MASK_AC},
    {"noise", VLX_MASK_NOISE}, {"ic", VLX_MASK_IC},         {"static", VLX_MASK_STATIC},
    {"nodeset", VLX_MASK_NODESET},
};

unsigned long int VLX_analysisNameMask(const char *name)
{
    if (!name)
        return 0ul;
    /* The generated calls pass the names as written, quotes included. */
    size_t len = strlen(name);
    if (len >= 2 && name[0] == '"' && name[len - 1] == '"') {
        ++name;
        len -= 2;
    }
    for (size_t k = 0; k < sizeof g_analysisNames / sizeof g_analysisNames[0]; ++k)
        if (strlen(g_analysisNames[k].name) == len && strncmp(g_analysisNames[k].name, name, len) == 0)
            return g_analysisNames[k].mask;
    return 0ul;
}

/* Exported: the simulator looks both query functions up by name. */
__attribute__((visibility("default"))) unsigned long int
VLX_formAnalysisQueryMask(VLX_SimInterface *pSimInterface, int count, ...)
{
    (void)pSimInterface;
    unsigned long int mask = 0ul;
    va_list ap;
    va_start(ap, count);
    for (int k = 0; k < count; ++k)
        mask |= VLX_analysisNameMask(va_arg(ap, const char *));
    va_end(ap);
    return mask;
}

int VLX_isStaticPoint(const VLX_ContribLoader *ldr)
{
    if (!ldr || ldr->analysis == VLX_ANALYSIS_DC)
        return 1;
    return ldr->step == VLX_STEP_ONLY || ldr->step == VLX_STEP_FIRST;
}

__attribute__((visibility("default"))) unsigned long int
VLX_analysisQueryMask(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    (void)pInst;
    if (!ldr)
        return 0ul;
    unsigned long int mask = 0ul;
    switch (ldr->analysis) {
    case VLX_ANALYSIS_DC: mask = VLX_MASK_DC; break;
    case VLX_ANALYSIS_TRAN: mask = VLX_MASK_TRAN; break;
    case VLX_ANALYSIS_AC: mask = VLX_MASK_AC; break;
    case VLX_ANALYSIS_NOISE: mask = VLX_MASK_NOISE; break;
    default:
        fprintf(stderr, "Internal error: the loader shows an unknown analysis (%d).\n", ldr->analysis);
        abort();
    }
    if (VLX_isStaticPoint(ldr)) {
        mask |= VLX_MASK_STATIC;
        if (ldr->analysis == VLX_ANALYSIS_TRAN)
            mask |= VLX_MASK_IC;
        if (ldr->nodeset)
            mask |= VLX_MASK_NODESET;
    }
    return mask;
}

double VLX_loaderTime(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
    if (!ldr)
        return 0.0;
    return ldr->pGetTime ? (ldr->pGetTime)(ldr, pInst) : ldr->time;
}

/* ---- Events ------------------------------------------------------------------------------------------- */

static VLX_SimEvent *newEvent(VLX_DeviceInst *pInst, int kind)
{
    VLX_SimEvent *e = VLX_CALLOC(VLX_SimEvent, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    e->kind = kind;
    e->pInst = pInst;
    return e;
}

VLX_SimEvent *VLX_createSimEvent_cross(VLX_DeviceInst *pInst)
{
    return newEvent(pInst, VLX_EVENT_CROSS);
}

VLX_SimEvent *VLX_createSimEvent_above(VLX_DeviceInst *pInst)
{
    return newEvent(pInst, VLX_EVENT_ABOVE);
}

VLX_SimEvent *VLX_createSimEvent_timer(VLX_DeviceInst *pInst)
{
    return newEvent(pInst, VLX_EVENT_TIMER);
}

static VLX_SimEvent *newStepEvent(VLX_DeviceInst *pInst, int kind, int numAnalyses, va_list ap)
{
    VLX_SimEvent *e = newEvent(pInst, kind);
    e->numAnalyses = numAnalyses;
    for (int k = 0; k < numAnalyses; ++k) {
        const char *name = va_arg(ap, const char *);
        unsigned long int mask = VLX_analysisNameMask(name);
        if (!mask)
            fprintf(stderr, "Warning: the analysis '%s' of a %s event is not one the simulator runs.\n",
                    name ? name : "", kind == VLX_EVENT_INITIAL_STEP ? "initial_step" : "final_step");
        e->analysisMask |= mask;
    }
    return e;
}

VLX_SimEvent *VLX_createSimEvent_initial_step(VLX_DeviceInst *pInst, int numAnalyses, ...)
{
    va_list ap;
    va_start(ap, numAnalyses);
    VLX_SimEvent *e = newStepEvent(pInst, VLX_EVENT_INITIAL_STEP, numAnalyses, ap);
    va_end(ap);
    return e;
}

VLX_SimEvent *VLX_createSimEvent_final_step(VLX_DeviceInst *pInst, int numAnalyses, ...)
{
    va_list ap;
    va_start(ap, numAnalyses);
    VLX_SimEvent *e = newStepEvent(pInst, VLX_EVENT_FINAL_STEP, numAnalyses, ap);
    va_end(ap);
    return e;
}

/* Both crossing events: the expression at the last accepted point against its value now. Reaching
 * zero is the crossing, so going on from zero does not count again. */
static int crossingSignal(VLX_SimEvent *e, double value, double direction, double enable, VLX_ContribLoader *ldr,
                          int fireAtStaticPoint)
{
    e->value = value;
    e->time = VLX_loaderTime(ldr, e->pInst);
    int rising = e->hasPrev && e->prevValue < 0.0 && value >= 0.0;
    int falling = e->hasPrev && e->prevValue > 0.0 && value <= 0.0;
    if (enable == 0.0) {
        e->fired = 0;
    } else if (VLX_isStaticPoint(ldr)) {
        e->fired = fireAtStaticPoint && value >= 0.0;
    } else {
        e->fired = (rising && direction >= 0.0) || (falling && direction <= 0.0);
    }
    return e->fired;
}

int VLX_crossEventSignal(VLX_SimEvent *pEvent, double value, double direction, double timeTol, double exprTol,
                         double enable, int numDerivs, VLX_StateVar *(*pDerivVars)[2], double *pDerivs,
                         void *pReserved1, void *pReserved2, void *pReserved3, int reserved, VLX_ContribLoader *ldr)
{
    (void)timeTol, (void)exprTol, (void)numDerivs, (void)pDerivVars, (void)pDerivs;
    (void)pReserved1, (void)pReserved2, (void)pReserved3, (void)reserved;
    return pEvent ? crossingSignal(pEvent, value, direction, enable, ldr, 0) : 0;
}

/* above also fires at an equilibrium point where its expression is not below zero. */
int VLX_aboveEventSignal(VLX_SimEvent *pEvent, double value, double direction, double timeTol, double exprTol,
                         double enable, int numDerivs, VLX_StateVar *(*pDerivVars)[2], double *pDerivs,
                         void *pReserved1, void *pReserved2, void *pReserved3, int reserved, VLX_ContribLoader *ldr)
{
    (void)direction, (void)timeTol, (void)exprTol, (void)numDerivs, (void)pDerivVars, (void)pDerivs;
    (void)pReserved1, (void)pReserved2, (void)pReserved3, (void)reserved;
    return pEvent ? crossingSignal(pEvent, value, 1.0, enable, ldr, 1) : 0;
}

/* Times a timer treats as reached: rounding of the simulator's time sum is forgiven. */
static int timeReached(double t, double when)
{
    return t >= when - 1e-9 * fabs(when);
}

/* When a timer is due next once a point at time t is accepted: its next time while that lies
 * ahead, else the first of its periods after t (never again with a period of 0). */
static double timerDueAfter(const VLX_SimEvent *e, double t)
{
    if (!timeReached(t, e->nextTime))
        return e->nextTime;
    if (e->period <= 0.0)
        return HUGE_VAL;
    /* A step passes a few periods at most, which are added one by one. A period that is tiny
     * against the step would take too many additions: the periods passed are then counted. */
    double next = e->nextTime;
    for (int added = 0; added < 64; ++added) {
        if (!timeReached(t, next))
            return next;
        next += e->period;
    }
    double passed = floor((t - next) / e->period);
    if (passed > 0.0)
        next += passed * e->period;
    for (int added = 0; added < 64 && timeReached(t, next); ++added)
        next += e->period;
    /* A period below the resolution of the time leaves the timer due at every point. */
    return next;
}

/* The timer fires in the evaluations of the first transient point at or after its next time;
 * it asks the simulator to bound the step so that a point falls on the time it is due next,
 * from the point where it fires as well. */
int VLX_timerEventSignal(VLX_SimEvent *pEvent, double start, double period, double timeTol, double enable,
                         VLX_ContribLoader *ldr)
{
    (void)timeTol;
    if (!pEvent)
        return 0;
    double t = VLX_loaderTime(ldr, pEvent->pInst);
    pEvent->time = t;
    pEvent->period = period;
    if (!pEvent->started) {
        pEvent->nextTime = start;
        pEvent->started = 1;
    }
    int running = ldr && ldr->analysis == VLX_ANALYSIS_TRAN;
    pEvent->fired = running && enable != 0.0 && timeReached(t, pEvent->nextTime);
    if (running && ldr->pDoBoundStep) {
        double due = timerDueAfter(pEvent, t);
        if (due > t && due < HUGE_VAL)
            (ldr->pDoBoundStep)(due - t, BOUND_BOUNDSTEP, ldr, pEvent->pInst);
    }
    return pEvent->fired;
}

int VLX_eventSignal(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    if (!pEvent)
        return 0;
    int step = ldr ? ldr->step : VLX_STEP_ONLY;
    int at;
    switch (pEvent->kind) {
    case VLX_EVENT_INITIAL_STEP: at = step == VLX_STEP_ONLY || step == VLX_STEP_FIRST; break;
    case VLX_EVENT_FINAL_STEP: at = step == VLX_STEP_ONLY || step == VLX_STEP_LAST; break;
    default:
        fprintf(stderr, "Internal error: a step-event signal is asked of an event of kind %d.\n", pEvent->kind);
        abort();
    }
    int named = pEvent->numAnalyses == 0 ||
                (pEvent->analysisMask & VLX_analysisQueryMask(ldr ? ldr : &VLX_StaticCheckLoader, 0)) != 0;
    pEvent->fired = at && named;
    return pEvent->fired;
}

static void resetEvent(VLX_SimEvent *e)
{
    if (!e)
        return;
    e->hasPrev = 0;
    e->fired = 0;
    e->started = 0;
    e->nextTime = 0.0;
}

static void acceptCrossing(VLX_SimEvent *e)
{
    if (!e)
        return;
    e->prevValue = e->value;
    e->hasPrev = 1;
    e->fired = 0;
}

void VLX_resetSimEvent_cross(VLX_SimEvent *pEvent)
{
    resetEvent(pEvent);
}

void VLX_resetSimEvent_above(VLX_SimEvent *pEvent)
{
    resetEvent(pEvent);
}

void VLX_resetSimEvent_timer(VLX_SimEvent *pEvent)
{
    resetEvent(pEvent);
}

void VLX_acceptSimEvent_cross(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    (void)ldr;
    acceptCrossing(pEvent);
}

void VLX_acceptSimEvent_above(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    (void)ldr;
    acceptCrossing(pEvent);
}

/* A timer that fired at the accepted point moves on by its period (a period of 0 fires once). */
void VLX_acceptSimEvent_timer(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    if (!pEvent || !pEvent->started)
        return;
    double t = VLX_loaderTime(ldr, pEvent->pInst);
    if (ldr && ldr->analysis == VLX_ANALYSIS_TRAN)
        pEvent->nextTime = timerDueAfter(pEvent, t);
    pEvent->fired = 0;
}

/* ---- Last crossings ------------------------------------------------------------------------------------ */

VLX_LastCrossing *VLX_createLastCrossing(VLX_DeviceInst *pInst)
{
    VLX_LastCrossing *lc = VLX_CALLOC(VLX_LastCrossing, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    lc->pInst = pInst;
    VLX_resetLastCrossing(lc);
    return lc;
}

/* The time of the last crossing in the direction asked (0 for both), interpolated linearly
 * between the last accepted point and now; before the first crossing it is -1. */
double VLX_LastCrossingVal(VLX_LastCrossing *pLC, double value, double direction, VLX_ContribLoader *ldr)
{
    if (!pLC)
        return -1.0;
    double t = VLX_loaderTime(ldr, pLC->pInst);
    pLC->value = value;
    pLC->time = t;
    pLC->pendingCrossTime = pLC->lastCrossTime;
    if (pLC->valid && !VLX_isStaticPoint(ldr)) {
        int rising = pLC->prevValue < 0.0 && value >= 0.0;
        int falling = pLC->prevValue > 0.0 && value <= 0.0;
        if ((rising && direction >= 0.0) || (falling && direction <= 0.0)) {
            double dv = value - pLC->prevValue;
            double frac = dv != 0.0 ? -pLC->prevValue / dv : 1.0;
            pLC->pendingCrossTime = pLC->prevTime + frac * (t - pLC->prevTime);
        }
    }
    return pLC->pendingCrossTime;
}

void VLX_acceptLastCrossing(VLX_LastCrossing *pLC, VLX_ContribLoader *ldr)
{
    (void)ldr;
    if (!pLC)
        return;
    pLC->prevValue = pLC->value;
    pLC->prevTime = pLC->time;
    pLC->lastCrossTime = pLC->pendingCrossTime;
    pLC->valid = 1;
}

void VLX_resetLastCrossing(VLX_LastCrossing *pLC)
{
    if (!pLC)
        return;
    pLC->valid = 0;
    pLC->prevValue = 0.0;
    pLC->prevTime = 0.0;
    pLC->lastCrossTime = -1.0;
    pLC->pendingCrossTime = -1.0;
    pLC->value = 0.0;
    pLC->time = 0.0;
}
