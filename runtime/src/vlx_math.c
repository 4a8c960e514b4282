/* Runtime mathematics: guarded division, checked logarithms and square roots, powers, the
 * protected, linearised and limited exponentials, hypot derivatives, integer conversion and
 * the $limit helpers. */
#include "VLX_SupportLib.h"

#include <limits.h>

/* Largest argument for which the protected exponential still follows exp. */
#define VLX_EXP_FP_MAX_ARG 700.0
/* Argument above which limexp continues as a straight line. */
#define VLX_LIMEXP_MAX_ARG 80.0

static void reportDomain(const char *what, VLX_DeviceInst *pInst, int line, double x)
{
    fprintf(stderr, "Warning: %s of %g%s%s (line %d).\n", what, x, pInst && pInst->name ? " in instance " : "",
            pInst && pInst->name ? pInst->name : "", line);
}

double VLX_RealChkDiv(double numerator, double denominator, VLX_DeviceInst *pInst, int line, VLX_ContribLoader *ldr,
                      int report)
{
    (void)ldr;
    if (denominator != 0.0)
        return numerator / denominator;
    if (report)
        reportDomain("Division by zero", pInst, line, numerator);
    return 0.0;
}

int VLX_IntDivByZero(int numerator, VLX_DeviceInst *pInst, int line, VLX_ContribLoader *ldr, int report)
{
    (void)ldr;
    if (report)
        reportDomain("Integer division by zero", pInst, line, (double)numerator);
    return 0;
}

double VLX_checkedLog(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    (void)ldr;
    if (x > 0.0)
        return log(x);
    reportDomain("Logarithm", pInst, line, x);
    return log(1.0e-300);
}

double VLX_checkedLog10(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    (void)ldr;
    if (x > 0.0)
        return log10(x);
    reportDomain("Base-10 logarithm", pInst, line, x);
    return log10(1.0e-300);
}

double VLX_checkedSqrt(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    (void)ldr;
    if (x >= 0.0)
        return sqrt(x);
    reportDomain("Square root", pInst, line, x);
    return 0.0;
}

double VLX_checkedSqrtDrv(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    return VLX_checkedSqrt(pInst, ldr, line, x);
}

double VLX_wrapSqrt(double x)
{
    return x > 0.0 ? sqrt(x) : 0.0;
}

double VLX_pow(double base, double exponent, double *dBase, double *dExponent)
{
    double value = pow(base, exponent);
    if (dBase)
        *dBase = (base != 0.0) ? exponent * pow(base, exponent - 1.0) : (exponent == 1.0 ? 1.0 : 0.0);
    if (dExponent)
        *dExponent = (base > 0.0) ? value * log(base) : 0.0;
    return value;
}

double VLX_intPow(double base, int exponent)
{
    long long e = exponent;
    int negative = e < 0;
    if (negative)
        e = -e;
    double result = 1.0, factor = base;
    while (e) {
        if (e & 1)
            result *= factor;
        factor *= factor;
        e >>= 1;
    }
    return negative ? 1.0 / result : result;
}

double VLX_exp_FP(double x)
{
    return exp(x < VLX_EXP_FP_MAX_ARG ? x : VLX_EXP_FP_MAX_ARG);
}

double VLX_exp_FP_deriv(double x, double *deriv)
{
    double value = VLX_exp_FP(x);
    if (deriv)
        *deriv = value;
    return value;
}

double VLX_linExp(double x, double limit, double expOfLimit)
{
    if (x <= limit)
        return exp(x);
    return expOfLimit * (1.0 + (x - limit));
}

double VLX_linExp_deriv(double x, double *deriv, double limit, double expOfLimit)
{
    double value = VLX_linExp(x, limit, expOfLimit);
    if (deriv)
        *deriv = (x <= limit) ? value : expOfLimit;
    return value;
}

double VLX_softExp(double x, double *deriv)
{
    double value, d;
    if (x <= VLX_LIMEXP_MAX_ARG) {
        value = exp(x);
        d = value;
    } else {
        d = exp(VLX_LIMEXP_MAX_ARG);
        value = d * (1.0 + (x - VLX_LIMEXP_MAX_ARG));
    }
    if (deriv)
        *deriv = d;
    return value;
}

double VLX_LIMEXP(double x, int index)
{
    (void)index;
    return VLX_softExp(x, 0);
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

double VLX_hypotDeriv(double sumOfProducts, double hypotenuse)
{
    return hypotenuse != 0.0 ? sumOfProducts / hypotenuse : 0.0;
}

int VLX_doubleToInt(double x)
{
    if (x != x)
        return 0;
    if (x >= (double)INT_MAX)
        return INT_MAX;
    if (x <= (double)INT_MIN)
        return INT_MIN;
    return (int)(x < 0.0 ? x - 0.5 : x + 0.5);
}

/* ---- $limit ----------------------------------------------------------------------------------- */

typedef struct LimitDesc {
    double prevValue;
    double lastInput;
    double lastOutput;
    int numExtraArgs;
    char *limiter;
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

/* The stand-in applies no limiting: the limited value is the value itself. */
double VLX_callLimitFunction(VLX_ContribLoader *ldr, void *pLimitDesc, double value, ...)
{
    (void)ldr;
    LimitDesc *d = (LimitDesc *)pLimitDesc;
    if (d) {
        d->lastInput = value;
        d->lastOutput = value;
    }
    return value;
}

double VLX_callFetLimitFunction(VLX_LimitCache *pCache, double value, ...)
{
    if (pCache) {
        pCache->lastInput = value;
        pCache->lastOutput = value;
        pCache->limited = 0;
    }
    return value;
}

double VLX_callPnjLimitFunction(VLX_LimitCache *pCache, double value, ...)
{
    return VLX_callFetLimitFunction(pCache, value);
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
    }
}

double VLX_limitCorrection(void *pLimitDesc)
{
    const LimitDesc *d = (const LimitDesc *)pLimitDesc;
    return d ? d->lastOutput - d->lastInput : 0.0;
}

double VLX_calcBuiltinLimitCorrTerm(VLX_LimitCache *pCache, double factor, int *isLimited)
{
    if (!pCache)
        return 0.0;
    if (isLimited && pCache->limited)
        *isLimited = 1;
    return factor * (pCache->lastOutput - pCache->lastInput);
}
