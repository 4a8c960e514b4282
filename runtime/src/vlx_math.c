/* Runtime mathematics: the report of a domain fault of the checked operations (which
 * VLX_SupportLib.h defines), integer division by zero, limexp descriptors, integer conversion
 * and the $limit helpers. */
#include "VLX_SupportLib.h"

#include <limits.h>
#include <stdarg.h>

void VLX_reportMathDomain(const char *what, VLX_DeviceInst *pInst, int line, double x)
{
    fprintf(stderr, "Warning: %s of %g%s%s (line %d).\n", what, x, pInst && pInst->name ? " in instance " : "",
            pInst && pInst->name ? pInst->name : "", line);
}

int VLX_IntDivByZero(int numerator, VLX_DeviceInst *pInst, int line, VLX_ContribLoader *ldr, int report)
{
    (void)ldr;
    if (report)
        VLX_reportMathDomain("Integer division by zero", pInst, line, (double)numerator);
    return 0;
}

static double limexpEval(double x, VLX_Limexp *pLimexp)
{
    double d = 0.0;
    double value = VLX_softExp(x, &d);
    if (pLimexp)
        pLimexp->_cacheDeriv = d;
    return value;
}

VLX_Limexp *VLX_createLimexp(VLX_DeviceInst *pInst, int linear, VLX_StateVar *pSV1, VLX_StateVar *pSV2)
{
    VLX_Limexp *p = VLX_CALLOC(VLX_Limexp, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    p->pEvalFunc = limexpEval;
    p->linear = linear;
    p->pSV1 = pSV1;
    p->pSV2 = pSV2;
    return p;
}

int VLX_doubleToInt(double x)
{
    if (x != x)
        return 0;
    if (x >= (double)INT_MAX)
        return INT_MAX;
    if (x <= (double)INT_MIN)
        return INT_MIN;
    /* Half away from zero; adding 0.5 first would round up the largest double below one half. */
    return (int)round(x);
}

/* ---- $limit ----------------------------------------------------------------------------------- */

/* A $limit call: the limiter it names and the value it answered last. The limiter limits the
 * new value against the value it answered at the previous evaluation of the call; evaluating
 * it again at the same value answers the same limited value and leaves it in place (a
 * right-hand-side load after the full one sees what that one saw). */
typedef struct LimitDesc {
    double prevValue;
    double lastInput;
    double lastOutput;
    int hasLast;
    int numExtraArgs;
    char *limiter;
    int reported;
    struct LimitDesc *pNext;
} LimitDesc;

/* Generated code never destroys its $limit descriptors (a clone shares them), so they live
 * as long as the library. */
static LimitDesc *g_limitDescs = 0;

__attribute__((destructor)) static void releaseLimitDescsAtUnload(void)
{
    while (g_limitDescs) {
        LimitDesc *next = g_limitDescs->pNext;
        free(g_limitDescs->limiter);
        free(g_limitDescs);
        g_limitDescs = next;
    }
}

void *VLX_createLimitCallDesc(VLX_DeviceInst *pInst, const char *limiterName, int numExtraArgs)
{
    LimitDesc *d = VLX_CALLOC(LimitDesc, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    d->numExtraArgs = numExtraArgs;
    d->limiter = limiterName ? VLX_strdup(limiterName, 0, pInst) : 0;
    d->pNext = g_limitDescs;
    g_limitDescs = d;
    return d;
}

/* Junction-voltage limiting: a step of the new junction voltage above vcrit larger than 2 vt is
 * cut to the logarithm of its exponential growth. */
static double pnjlim(double vnew, double vold, double vt, double vcrit, int *limited)
{
    *limited = 0;
    if (vt <= 0.0 || !(vnew > vcrit) || !(fabs(vnew - vold) > vt + vt))
        return vnew;
    double limitedValue;
    if (vold > 0.0) {
        double arg = 1.0 + (vnew - vold) / vt;
        limitedValue = arg > 0.0 ? vold + vt * log(arg) : vcrit;
    } else {
        if (!(vnew / vt > 0.0))
            return vnew;
        limitedValue = vt * log(vnew / vt);
    }
    *limited = 1;
    return limitedValue;
}

/* FET limiting against the threshold vto: the gate voltage may not cross the threshold region
 * in one step, and large steps are cut in proportion to the distance from the threshold. */
static double fetlim(double vnew, double vold, double vto, int *limited)
{
    double result = vnew;
    double vtsthi = fabs(2.0 * (vold - vto)) + 2.0;
    double vtstlo = fabs(vold - vto) + 1.0;
    double vtox = vto + 3.5;
    double delv = vnew - vold;
    if (vold >= vto) {
        if (vold >= vtox) {
            if (delv <= 0.0) {
                /* going off */
                if (vnew >= vtox) {
                    if (-delv > vtstlo)
                        result = vold - vtstlo;
                } else {
                    result = vnew > vto + 2.0 ? vnew : vto + 2.0;
                }
            } else if (delv >= vtsthi) {
                /* staying on */
                result = vold + vtsthi;
            }
        } else if (delv <= 0.0) {
            /* middle region, decreasing */
            result = vnew > vto - 0.5 ? vnew : vto - 0.5;
        } else {
            /* middle region, increasing */
            result = vnew < vto + 4.0 ? vnew : vto + 4.0;
        }
    } else if (delv <= 0.0) {
        /* off */
        if (-delv > vtsthi)
            result = vold - vtsthi;
    } else {
        double vtemp = vto + 0.5;
        if (vnew <= vtemp) {
            if (delv > vtstlo)
                result = vold + vtstlo;
        } else {
            result = vtemp;
        }
    }
    *limited = result != vnew;
    return result;
}

enum { LIMITER_NONE, LIMITER_PNJ, LIMITER_FET, LIMITER_UNKNOWN };

static int limiterKind(const char *name)
{
    if (!name || strcmp(name, "default") == 0)
        return LIMITER_NONE;
    if (strcmp(name, "pnjlim") == 0 || strcmp(name, "\"pnjlim\"") == 0)
        return LIMITER_PNJ;
    if (strcmp(name, "fetlim") == 0 || strcmp(name, "\"fetlim\"") == 0)
        return LIMITER_FET;
    return LIMITER_UNKNOWN;
}

/* One limiting step with the state of a call (previous output, last input and output). */
static double limitWith(int kind, double value, const double *extra, int numExtra, double *prevValue,
                        double *lastInput, double *lastOutput, int *hasLast, int *limited)
{
    *limited = 0;
    if (*hasLast && value == *lastInput) {
        *limited = *lastOutput != *lastInput;
        return *lastOutput;
    }
    double out = value;
    if (*hasLast) {
        if (kind == LIMITER_PNJ && numExtra >= 2)
            out = pnjlim(value, *prevValue, extra[0], extra[1], limited);
        else if (kind == LIMITER_FET && numExtra >= 1)
            out = fetlim(value, *prevValue, extra[0], limited);
    }
    *prevValue = out;
    *lastInput = value;
    *lastOutput = out;
    *hasLast = 1;
    return out;
}

/* The named limiter (pnjlim with vt and vcrit, fetlim with the threshold) applied to the value;
 * "default" and a limiter this runtime does not have leave the value as it is. */
double VLX_callLimitFunction(VLX_ContribLoader *ldr, void *pLimitDesc, double value, ...)
{
    (void)ldr;
    LimitDesc *d = (LimitDesc *)pLimitDesc;
    if (!d)
        return value;
    int kind = limiterKind(d->limiter);
    double extra[2] = {0.0, 0.0};
    int needed = kind == LIMITER_PNJ ? 2 : (kind == LIMITER_FET ? 1 : 0);
    if ((kind == LIMITER_UNKNOWN || d->numExtraArgs < needed) && !d->reported) {
        fprintf(stderr, "Warning: $limit with '%s'%s: the value is not limited.\n", d->limiter ? d->limiter : "",
                kind == LIMITER_UNKNOWN ? " is a limiter the simulator does not have"
                                        : " lacks the limiter's arguments");
        d->reported = 1;
    }
    if (d->numExtraArgs >= needed && needed > 0) {
        va_list ap;
        va_start(ap, value);
        for (int k = 0; k < needed; ++k)
            extra[k] = va_arg(ap, double);
        va_end(ap);
    } else {
        needed = 0;
    }
    int limited;
    return limitWith(kind, value, extra, needed, &d->prevValue, &d->lastInput, &d->lastOutput, &d->hasLast,
                     &limited);
}

/* The evaluation-optimised forms keep the state in a cache: (cache, value, threshold) and
 * (cache, value, vt, vcrit). The cache's member limited holds two flags: 1 when the last call
 * limited, 2 once the cache holds a previous value (a zeroed cache holds none). */
static double limitCached(VLX_LimitCache *pCache, int kind, double value, const double *extra, int numExtra)
{
    if (!pCache)
        return value;
    int hasLast = (pCache->limited & 2) != 0;
    int limited;
    double out = limitWith(kind, value, extra, numExtra, &pCache->prevValue, &pCache->lastInput, &pCache->lastOutput,
                           &hasLast, &limited);
    pCache->limited = (limited ? 1 : 0) | (hasLast ? 2 : 0);
    return out;
}

double VLX_callFetLimitFunction(VLX_LimitCache *pCache, double value, ...)
{
    va_list ap;
    va_start(ap, value);
    double extra[1] = {va_arg(ap, double)};
    va_end(ap);
    return limitCached(pCache, LIMITER_FET, value, extra, 1);
}

double VLX_callPnjLimitFunction(VLX_LimitCache *pCache, double value, ...)
{
    va_list ap;
    va_start(ap, value);
    double extra[2];
    extra[0] = va_arg(ap, double);
    extra[1] = va_arg(ap, double);
    va_end(ap);
    return limitCached(pCache, LIMITER_PNJ, value, extra, 2);
}

double VLX_getPrevLimitVal(void *pLimitDesc)
{
    return pLimitDesc ? ((LimitDesc *)pLimitDesc)->prevValue : 0.0;
}

void VLX_setLimitState(double value, double limitedValue, void *pLimitDesc)
{
    LimitDesc *d = (LimitDesc *)pLimitDesc;
    if (d) {
        d->lastInput = value;
        d->lastOutput = limitedValue;
        d->prevValue = limitedValue;
        d->hasLast = 1;
    }
}

/* The right-hand side of a contribution evaluated at the limited value v_lim stands for the
 * contribution at the unknown's value v: its right-hand side gains d f / d v_lim (v - v_lim). */
double VLX_limitCorrection(void *pLimitDesc)
{
    const LimitDesc *d = (const LimitDesc *)pLimitDesc;
    return d && d->hasLast ? d->lastInput - d->lastOutput : 0.0;
}

double VLX_calcBuiltinLimitCorrTerm(VLX_LimitCache *pCache, double factor, int *isLimited)
{
    if (!pCache)
        return 0.0;
    if (isLimited && (pCache->limited & 1))
        *isLimited = 1;
    return factor * (pCache->lastInput - pCache->lastOutput);
}
