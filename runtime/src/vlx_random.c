/* Random numbers: $random and the $dist_ and $rdist_ distributions. Every number comes from a
 * 32-bit linear congruential sequence whose state is the seed: a call with a seed variable
 * updates the variable (the module keeps it as a memory state, so Newton iterations at one time
 * point repeat the same numbers); a call with a seed value or none keeps its sequence in its
 * descriptor, which starts from the seed at the first call after a reset and, like a memory
 * state, goes back to the last accepted point at each evaluation. */
#include "VLX_SupportLib.h"

#ifndef M_PI
#define M_PI 3.14159265358979323846
#endif

VLX_RandomDesc *VLX_createRandomDesc(int seedByAddress, VLX_DeviceInst *pInst)
{
    VLX_RandomDesc *d = VLX_CALLOC(VLX_RandomDesc, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    d->seedByAddress = seedByAddress;
    return d;
}

void VLX_randomInitPoint(VLX_RandomDesc *pDesc)
{
    if (pDesc) {
        pDesc->state = pDesc->acceptedState;
        pDesc->seeded = pDesc->acceptedSeeded;
    }
}

void VLX_randomAcceptPoint(VLX_RandomDesc *pDesc)
{
    if (pDesc) {
        pDesc->acceptedState = pDesc->state;
        pDesc->acceptedSeeded = pDesc->seeded;
    }
}

void VLX_randomResetSeed(VLX_RandomDesc *pDesc)
{
    if (pDesc) {
        pDesc->state = pDesc->acceptedState = pDesc->initState;
        pDesc->seeded = pDesc->acceptedSeeded = 0;
    }
}

/* The sequence a call draws from: the seed variable, or the descriptor's state (started from
 * the seed value at its first call). */
typedef struct Draw {
    unsigned int *pState;
    unsigned int local;
    int *pSeed;
} Draw;

static void beginDraw(Draw *d, VLX_RandomDesc *pDesc, int *pSeed, int hasSeedValue, int seedValue)
{
    d->pSeed = pSeed;
    d->pState = &d->local;
    if (pSeed) {
        d->local = (unsigned int)*pSeed;
        return;
    }
    if (!pDesc) {
        fprintf(stderr, "Internal error: a random-number call without a seed has no descriptor.\n");
        abort();
    }
    if (!pDesc->seeded) {
        pDesc->state = hasSeedValue ? (unsigned int)seedValue : pDesc->initState;
        pDesc->seeded = 1;
    }
    d->pState = &pDesc->state;
}

static void endDraw(Draw *d)
{
    if (d->pSeed)
        *d->pSeed = (int)d->local;
}

static unsigned int nextBits(Draw *d)
{
    *d->pState = *d->pState * 69069u + 1u;
    return *d->pState;
}

/* Uniform in [0, 1). */
static double nextUniform(Draw *d)
{
    return nextBits(d) / 4294967296.0;
}

static double nextNormal(Draw *d)
{
    double u1 = 1.0 - nextUniform(d); /* (0, 1] */
    double u2 = nextUniform(d);
    return sqrt(-2.0 * log(u1)) * cos(2.0 * M_PI * u2);
}

static double nextExponential(Draw *d, double mean)
{
    return -mean * log(1.0 - nextUniform(d));
}

/* Gamma of the shape (> 0) and scale 1 (Marsaglia and Tsang). */
static double nextGamma(Draw *d, double shape)
{
    if (shape < 1.0) {
        double u = 1.0 - nextUniform(d);
        return nextGamma(d, shape + 1.0) * pow(u, 1.0 / shape);
    }
    double dd = shape - 1.0 / 3.0, c = 1.0 / sqrt(9.0 * dd);
    for (;;) {
        double x = nextNormal(d), v = 1.0 + c * x;
        if (v <= 0.0)
            continue;
        v = v * v * v;
        double u = 1.0 - nextUniform(d);
        if (log(u) < 0.5 * x * x + dd - dd * v + dd * log(v))
            return dd * v;
    }
}

static double nextPoisson(Draw *d, double mean)
{
    if (mean <= 0.0)
        return 0.0;
    if (mean > 500.0) {
        /* Knuth's product would take as many draws as the mean: a normal of the same moments. */
        double k = floor(mean + sqrt(mean) * nextNormal(d) + 0.5);
        return k < 0.0 ? 0.0 : k;
    }
    double limit = exp(-mean), p = 1.0;
    int k = -1;
    do {
        ++k;
        p *= nextUniform(d);
    } while (p > limit);
    return (double)k;
}

static void badParameter(const char *call, const char *what, double value)
{
    fprintf(stderr, "Error: %s: the %s (%g) is out of range.\n", call, what, value);
}

enum { DIST_UNIFORM, DIST_NORMAL, DIST_EXPONENTIAL, DIST_POISSON, DIST_CHI_SQUARE, DIST_T, DIST_ERLANG };

static const char *g_distNames[] = {"uniform", "normal", "exponential", "poisson", "chi_square", "t", "erlang"};

/* One real draw of the distribution with parameters a (and b); NaN after an error. */
static double drawReal(Draw *d, int dist, double a, double b, const char *prefix)
{
    char call[40];
    snprintf(call, sizeof call, "%s%s", prefix, g_distNames[dist]);
    switch (dist) {
    case DIST_UNIFORM:
        return a + (b - a) * nextUniform(d);
    case DIST_NORMAL:
        return a + b * nextNormal(d);
    case DIST_EXPONENTIAL:
        if (!(a > 0.0))
            break;
        return nextExponential(d, a);
    case DIST_POISSON:
        if (!(a >= 0.0))
            break;
        return nextPoisson(d, a);
    case DIST_CHI_SQUARE:
        if (!(a > 0.0))
            break;
        return 2.0 * nextGamma(d, 0.5 * a);
    case DIST_T:
        if (!(a > 0.0))
            break;
        {
            double z = nextNormal(d);
            double chi = 2.0 * nextGamma(d, 0.5 * a);
            return z / sqrt(chi / a);
        }
    case DIST_ERLANG:
        if (!(a >= 1.0)) {
            badParameter(call, "shape", a);
            return NAN;
        }
        if (!(b > 0.0))
            break;
        {
            /* The sum of k exponentials of mean b / k. */
            int k = (int)floor(a + 0.5);
            double sum = 0.0;
            for (int i = 0; i < k; ++i)
                sum += nextExponential(d, b / k);
            return sum;
        }
    default:
        fprintf(stderr, "Internal error: unknown distribution %d.\n", dist);
        abort();
    }
    badParameter(call, dist == DIST_ERLANG ? "mean" : (dist == DIST_EXPONENTIAL || dist == DIST_POISSON ? "mean"
                                                                                                      : "degrees of freedom"),
                 dist == DIST_ERLANG ? b : a);
    return NAN;
}

static double realDist(VLX_RandomDesc *pDesc, int *pSeed, int hasSeed, int seed, int dist, double a, double b)
{
    Draw d;
    beginDraw(&d, pDesc, pSeed, hasSeed, seed);
    double value = drawReal(&d, dist, a, b, "$rdist_");
    endDraw(&d);
    return value;
}

/* The integer distributions: uniform over [start, end], the others rounded to the nearest
 * integer. */
static int intDist(VLX_RandomDesc *pDesc, int *pSeed, int hasSeed, int seed, int dist, int a, int b)
{
    Draw d;
    beginDraw(&d, pDesc, pSeed, hasSeed, seed);
    double value;
    if (dist == DIST_UNIFORM) {
        if (a >= b) {
            value = a;
            nextBits(&d);
        } else {
            double span = (double)b - (double)a + 1.0;
            value = floor(a + span * nextUniform(&d));
            if (value > b)
                value = b;
        }
    } else {
        value = drawReal(&d, dist, a, b, "$dist_");
    }
    endDraw(&d);
    if (value != value)
        return 0;
    value = floor(value + 0.5);
    if (value > 2147483647.0)
        return 2147483647;
    if (value < -2147483648.0)
        return (int)-2147483647 - 1;
    return (int)value;
}

/* $random: the next 32 bits of the sequence, as a signed integer. */
int VLX_random(VLX_RandomDesc *pDesc, int *pSeed, int typeCode)
{
    (void)typeCode;
    Draw d;
    beginDraw(&d, pDesc, pSeed, 0, 0);
    int value = (int)nextBits(&d);
    endDraw(&d);
    return value;
}

int VLX_random2(VLX_RandomDesc *pDesc, int seed, int typeCode)
{
    (void)typeCode;
    Draw d;
    beginDraw(&d, pDesc, 0, 1, seed);
    return (int)nextBits(&d);
}

#define VLX_DIST2_DEFS_(dist, code)                                                                                   \
    int VLX_dist_##dist(VLX_RandomDesc *pDesc, int *pSeed, int a, int b)                                             \
    {                                                                                                                 \
        return intDist(pDesc, pSeed, 0, 0, code, a, b);                                                               \
    }                                                                                                                 \
    int VLX_dist2_##dist(VLX_RandomDesc *pDesc, int seed, int a, int b)                                              \
    {                                                                                                                 \
        return intDist(pDesc, 0, 1, seed, code, a, b);                                                                \
    }                                                                                                                 \
    double VLX_rdist_##dist(VLX_RandomDesc *pDesc, int *pSeed, double a, double b, int typeCode)                     \
    {                                                                                                                 \
        (void)typeCode;                                                                                               \
        return realDist(pDesc, pSeed, 0, 0, code, a, b);                                                              \
    }                                                                                                                 \
    double VLX_rdist2_##dist(VLX_RandomDesc *pDesc, int seed, double a, double b, int typeCode)                      \
    {                                                                                                                 \
        (void)typeCode;                                                                                               \
        return realDist(pDesc, 0, 1, seed, code, a, b);                                                               \
    }

#define VLX_DIST1_DEFS_(dist, code)                                                                                   \
    int VLX_dist_##dist(VLX_RandomDesc *pDesc, int *pSeed, int a)                                                    \
    {                                                                                                                 \
        return intDist(pDesc, pSeed, 0, 0, code, a, 0);                                                               \
    }                                                                                                                 \
    int VLX_dist2_##dist(VLX_RandomDesc *pDesc, int seed, int a)                                                     \
    {                                                                                                                 \
        return intDist(pDesc, 0, 1, seed, code, a, 0);                                                                \
    }                                                                                                                 \
    double VLX_rdist_##dist(VLX_RandomDesc *pDesc, int *pSeed, double a, int typeCode)                               \
    {                                                                                                                 \
        (void)typeCode;                                                                                               \
        return realDist(pDesc, pSeed, 0, 0, code, a, 0.0);                                                            \
    }                                                                                                                 \
    double VLX_rdist2_##dist(VLX_RandomDesc *pDesc, int seed, double a, int typeCode)                                \
    {                                                                                                                 \
        (void)typeCode;                                                                                               \
        return realDist(pDesc, 0, 1, seed, code, a, 0.0);                                                             \
    }

VLX_DIST2_DEFS_(uniform, DIST_UNIFORM)
VLX_DIST2_DEFS_(normal, DIST_NORMAL)
VLX_DIST2_DEFS_(erlang, DIST_ERLANG)
VLX_DIST1_DEFS_(exponential, DIST_EXPONENTIAL)
VLX_DIST1_DEFS_(poisson, DIST_POISSON)
VLX_DIST1_DEFS_(chi_square, DIST_CHI_SQUARE)
VLX_DIST1_DEFS_(t, DIST_T)
