/* Runtime services that answer neutral values in the stand-in: noise, AC stimuli, events and
 * last crossings, random numbers, table models, files, messages, $simparam and the saved
 * device state. Table models and noise-table files are kept in a registry so that an object
 * that a clone shares with its source is never freed twice. */
#include "VLX_SupportLib.h"

#include <stdarg.h>
#include <time.h>

/* ---- Shared objects: table models and noise-table files ---------------------------------------- */

/* A clone copies its source's private data flat, so both hold the same object and both
 * destroy it. Destroying only marks the object retired, so a holder that is still alive
 * keeps a valid object; each retired object is freed exactly once, by
 * VLX_releaseRetiredObjects or when the library unloads. */
typedef struct SharedObject {
    void *p;
    int released;
    struct SharedObject *pNext;
} SharedObject;

static SharedObject *g_shared = 0;

static void *registerShared(size_t size)
{
    SharedObject *s = VLX_CALLOC(SharedObject, 1, 0, 0, 0);
    s->p = VLX_calloc(size, 1, 0, 0, 0);
    s->pNext = g_shared;
    g_shared = s;
    return s->p;
}

static void releaseShared(void *p)
{
    if (!p)
        return;
    for (SharedObject *s = g_shared; s; s = s->pNext)
        if (s->p == p) {
            s->released = 1;
            return;
        }
    /* Unknown pointer (already freed or not ours): nothing to do. */
}

void VLX_releaseRetiredObjects(void)
{
    SharedObject **link = &g_shared;
    while (*link) {
        SharedObject *s = *link;
        if (s->released) {
            *link = s->pNext;
            free(s->p);
            free(s);
        } else {
            link = &s->pNext;
        }
    }
}

__attribute__((destructor)) static void releaseAtUnload(void)
{
    while (g_shared) {
        SharedObject *next = g_shared->pNext;
        free(g_shared->p);
        free(g_shared);
        g_shared = next;
    }
    VLX_releaseSlots();
}

typedef struct TableModel {
    int numInputs;
    int numOutputs;
} TableModel;

void *VLX_createTableModelArraySource(VLX_DeviceInst *pInst, int numInputs, int numOutputs, const char *control, ...)
{
    (void)pInst;
    (void)control;
    TableModel *t = (TableModel *)registerShared(sizeof(TableModel));
    t->numInputs = numInputs;
    t->numOutputs = numOutputs;
    return t;
}

void *VLX_createTableModelFileSource(VLX_DeviceInst *pInst, int numInputs, const char *control)
{
    (void)pInst;
    (void)control;
    TableModel *t = (TableModel *)registerShared(sizeof(TableModel));
    t->numInputs = numInputs;
    t->numOutputs = 1;
    return t;
}

double VLX_callTableModel(void *pTable, const char *fileName, double *derivs, int numInputs, ...)
{
    (void)pTable;
    (void)fileName;
    if (derivs)
        for (int k = 0; k < numInputs && k < 64; ++k)
            derivs[k] = 0.0;
    return 0.0;
}

double VLX_scalarDerivTableModel(void *pTable, int twiceNumInputs, ...)
{
    (void)pTable;
    (void)twiceNumInputs;
    return 0.0;
}

void VLX_destroyTableModel(void *pTable)
{
    releaseShared(pTable);
}

/* ---- Noise ----------------------------------------------------------------------------------------- */

void VLX_addNoise(void)
{
}

void VLX_addNoiseForOp_ddt(VLX_NoiseSrc *pSrc, VLX_OpBranch_ddt *pOp, void *pPair, double coeff, VLX_ContribLoader *ldr)
{
    (void)pSrc; (void)pOp; (void)pPair; (void)coeff; (void)ldr;
}

void VLX_addNoiseForOp_idt(VLX_NoiseSrc *pSrc, VLX_OpBranch_idt *pOp, double coeff, VLX_ContribLoader *ldr)
{
    (void)pSrc; (void)pOp; (void)coeff; (void)ldr;
}

void VLX_addNoiseForOp_delay(VLX_NoiseSrc *pSrc, VLX_OpBranch_delay *pOp, double coeff, VLX_ContribLoader *ldr)
{
    (void)pSrc; (void)pOp; (void)coeff; (void)ldr;
}

void VLX_addNoiseForOp_lap(VLX_NoiseSrc *pSrc, VLX_OpBranch_lap *pOp, double coeff, VLX_ContribLoader *ldr)
{
    (void)pSrc; (void)pOp; (void)coeff; (void)ldr;
}

void VLX_clearNoiseSrc(VLX_NoiseSrc *pSrc)
{
    if (pSrc) {
        pSrc->power = 0.0;
        pSrc->exponent = 0.0;
    }
}

void VLX_setNoiseSrcInfo(VLX_NoiseSrc *pSrc, int kind, int flag, const char *name, VLX_DeviceInst *pInst)
{
    (void)pInst;
    if (pSrc) {
        pSrc->kind = kind;
        pSrc->flag = flag;
        pSrc->name = name;
    }
}

double VLX_setWhiteNoisePwr(VLX_NoiseSrc *pSrc, double power)
{
    if (pSrc)
        pSrc->power = power;
    return power;
}

double VLX_setFlickerNoiseExpr(VLX_NoiseSrc *pSrc, double power, double exponent)
{
    if (pSrc) {
        pSrc->power = power;
        pSrc->exponent = exponent;
    }
    return power;
}

double VLX_setNoiseTableArg(VLX_NoiseSrc *pSrc, VLX_Array *pTable)
{
    if (pSrc)
        pSrc->table = pTable;
    return 0.0;
}

double VLX_setNoiseTableArgs(VLX_NoiseSrc *pSrc, VLX_Array *pTable, double low, double high)
{
    if (pSrc) {
        pSrc->table = pTable;
        pSrc->low = low;
        pSrc->high = high;
    }
    return 0.0;
}

double VLX_setNoiseTableFile(VLX_NoiseSrc *pSrc, void **ppFile, const char *fileName)
{
    (void)fileName;
    if (ppFile && !*ppFile)
        *ppFile = registerShared(1);
    if (pSrc)
        pSrc->tableFile = ppFile ? *ppFile : 0;
    return 0.0;
}

void VLX_destroyNoiseTableFile(void *pFile)
{
    releaseShared(pFile);
}

void VLX_reportNoiseContrib(VLX_DeviceInst *pInst, int sourceIndex, void *pPair, void *pContext)
{
    (void)pInst; (void)sourceIndex; (void)pPair; (void)pContext;
}

#define VLX_REPORT_NOISE_OP_(kind)                                                                  \
    void VLX_reportNoiseContribForOp_##kind(VLX_OpBranch_##kind *pOp, int sourceIndex, void *pContext) \
    {                                                                                               \
        (void)pOp; (void)sourceIndex; (void)pContext;                                               \
    }
VLX_REPORT_NOISE_OP_(ddt)
VLX_REPORT_NOISE_OP_(idt)
VLX_REPORT_NOISE_OP_(delay)
VLX_REPORT_NOISE_OP_(lap)

void VLX_reportStaticFlickerCoeff(VLX_DeviceInst *pInst, int sourceIndex, double exponent)
{
    (void)pInst; (void)sourceIndex; (void)exponent;
}

/* ---- AC stimuli --------------------------------------------------------------------------------------- */

VLX_ACSource *VLX_create_acStim(VLX_DeviceInst *pInst, int index, int numAnalyses, ...)
{
    (void)numAnalyses;
    VLX_ACSource *s = VLX_CALLOC(VLX_ACSource, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    s->index = index;
    s->mag = 1.0;
    return s;
}

void VLX_set_acStim(VLX_ACSource *pSource)
{
    (void)pSource;
}

void VLX_acContrib(VLX_ACSource *pSource, VLX_StateVar *pSV1, VLX_StateVar *pSV2, double factor,
                   VLX_ContribLoader *ldr)
{
    (void)pSource; (void)pSV1; (void)pSV2; (void)factor; (void)ldr;
}

/* ---- Events ---------------------------------------------------------------------------------------------- */

static VLX_SimEvent *newEvent(VLX_DeviceInst *pInst, int kind)
{
    VLX_SimEvent *e = VLX_CALLOC(VLX_SimEvent, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    e->kind = kind;
    return e;
}

VLX_SimEvent *VLX_createSimEvent_cross(VLX_DeviceInst *pInst) { return newEvent(pInst, 1); }
VLX_SimEvent *VLX_createSimEvent_above(VLX_DeviceInst *pInst) { return newEvent(pInst, 2); }
VLX_SimEvent *VLX_createSimEvent_timer(VLX_DeviceInst *pInst) { return newEvent(pInst, 3); }

VLX_SimEvent *VLX_createSimEvent_initial_step(VLX_DeviceInst *pInst, int numAnalyses, ...)
{
    VLX_SimEvent *e = newEvent(pInst, 4);
    e->numAnalyses = numAnalyses;
    return e;
}

VLX_SimEvent *VLX_createSimEvent_final_step(VLX_DeviceInst *pInst, int numAnalyses, ...)
{
    VLX_SimEvent *e = newEvent(pInst, 5);
    e->numAnalyses = numAnalyses;
    return e;
}

/* A crossing fires when the value changes sign against the last accepted value. */
int VLX_crossEventSignal(VLX_SimEvent *pEvent, double value, ...)
{
    if (!pEvent)
        return 0;
    pEvent->value = value;
    pEvent->fired = pEvent->hasPrev && ((pEvent->prevValue < 0.0 && value >= 0.0) ||
                                        (pEvent->prevValue > 0.0 && value <= 0.0));
    return pEvent->fired;
}

int VLX_aboveEventSignal(VLX_SimEvent *pEvent, double value, ...)
{
    if (!pEvent)
        return 0;
    pEvent->value = value;
    pEvent->fired = (!pEvent->hasPrev || pEvent->prevValue < 0.0) && value >= 0.0;
    return pEvent->fired;
}

int VLX_timerEventSignal(VLX_SimEvent *pEvent, double start, ...)
{
    if (pEvent)
        pEvent->nextTime = start;
    return 0;
}

int VLX_eventSignal(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    (void)ldr;
    return pEvent ? pEvent->fired : 0;
}

static void resetEvent(VLX_SimEvent *e)
{
    if (e) {
        e->hasPrev = 0;
        e->fired = 0;
    }
}

static void acceptEvent(VLX_SimEvent *e)
{
    if (e) {
        e->prevValue = e->value;
        e->hasPrev = 1;
        e->fired = 0;
    }
}

void VLX_resetSimEvent_cross(VLX_SimEvent *pEvent) { resetEvent(pEvent); }
void VLX_resetSimEvent_above(VLX_SimEvent *pEvent) { resetEvent(pEvent); }
void VLX_resetSimEvent_timer(VLX_SimEvent *pEvent) { resetEvent(pEvent); }

void VLX_acceptSimEvent_cross(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    (void)ldr;
    acceptEvent(pEvent);
}

void VLX_acceptSimEvent_above(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    (void)ldr;
    acceptEvent(pEvent);
}

void VLX_acceptSimEvent_timer(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr)
{
    (void)ldr;
    acceptEvent(pEvent);
}

void VLX_RestoreEvents(VLX_DeviceInst *pInst, VLX_DeviceState *pState)
{
    (void)pInst;
    (void)pState;
}

VLX_LastCrossing *VLX_createLastCrossing(VLX_DeviceInst *pInst)
{
    VLX_LastCrossing *lc = VLX_CALLOC(VLX_LastCrossing, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    lc->lastCrossTime = -1.0;
    return lc;
}

double VLX_LastCrossingVal(VLX_LastCrossing *pLC, double value, double direction, VLX_ContribLoader *ldr)
{
    if (!pLC)
        return -1.0;
    double t = (ldr && ldr->pGetTime) ? (ldr->pGetTime)(ldr, 0) : 0.0;
    if (pLC->valid) {
        int rising = pLC->prevValue < 0.0 && value >= 0.0;
        int falling = pLC->prevValue > 0.0 && value <= 0.0;
        if ((rising && direction >= 0.0) || (falling && direction <= 0.0)) {
            double dv = value - pLC->prevValue;
            double frac = dv != 0.0 ? -pLC->prevValue / dv : 0.0;
            pLC->lastCrossTime = pLC->prevTime + frac * (t - pLC->prevTime);
        }
    }
    pLC->prevValue = value;
    pLC->prevTime = t;
    pLC->valid = 1;
    return pLC->lastCrossTime;
}

void VLX_acceptLastCrossing(VLX_LastCrossing *pLC, VLX_ContribLoader *ldr)
{
    (void)pLC;
    (void)ldr;
}

void VLX_resetLastCrossing(VLX_LastCrossing *pLC)
{
    if (pLC) {
        pLC->valid = 0;
        pLC->lastCrossTime = -1.0;
    }
}

void VLX_serializeLastCrossing(VLX_LastCrossing *pLC, VLX_DeviceInst *pInst, VLX_SrlzDirE *pDir)
{
    (void)pLC; (void)pInst; (void)pDir;
}

/* ---- Random numbers (neutral) ---------------------------------------------------------------------------- */

VLX_RandomDesc *VLX_createRandomDesc(int seedByAddress, VLX_DeviceInst *pInst)
{
    VLX_RandomDesc *d = VLX_CALLOC(VLX_RandomDesc, 1, pInst ? pInst->pSimInterface : 0, pInst, 0);
    d->seedByAddress = seedByAddress;
    return d;
}

int VLX_random(VLX_RandomDesc *pDesc, int *pSeed, int typeCode)
{
    (void)pDesc; (void)pSeed; (void)typeCode;
    return 0;
}

int VLX_random2(VLX_RandomDesc *pDesc, int seed, int typeCode)
{
    (void)pDesc; (void)seed; (void)typeCode;
    return 0;
}

void VLX_randomInitPoint(VLX_RandomDesc *pDesc) { (void)pDesc; }
void VLX_randomAcceptPoint(VLX_RandomDesc *pDesc) { (void)pDesc; }
void VLX_randomResetSeed(VLX_RandomDesc *pDesc) { (void)pDesc; }

#define VLX_DIST_DEFS_(dist)                                                   \
    int VLX_dist_##dist(VLX_RandomDesc *pDesc) { (void)pDesc; return 0; }      \
    int VLX_dist2_##dist(VLX_RandomDesc *pDesc) { (void)pDesc; return 0; }     \
    double VLX_rdist_##dist(VLX_RandomDesc *pDesc) { (void)pDesc; return 0.0; } \
    double VLX_rdist2_##dist(VLX_RandomDesc *pDesc) { (void)pDesc; return 0.0; }
VLX_DIST_DEFS_(uniform)
VLX_DIST_DEFS_(normal)
VLX_DIST_DEFS_(exponential)
VLX_DIST_DEFS_(poisson)
VLX_DIST_DEFS_(chi_square)
VLX_DIST_DEFS_(t)
VLX_DIST_DEFS_(erlang)

/* ---- Files (neutral: no file is opened) ------------------------------------------------------------------- */

int VLX_FileOpen(VLX_DeviceInst *pInst, const char *name, const char *mode, int index)
{
    (void)pInst; (void)name; (void)mode; (void)index;
    return 0;
}

void VLX_FileClose(VLX_DeviceInst *pInst, int fd) { (void)pInst; (void)fd; }
void VLX_FileFlush(VLX_DeviceInst *pInst, int fd) { (void)pInst; (void)fd; }

int VLX_fgets(VLX_DeviceInst *pInst, char **pTarget, int fd)
{
    (void)fd;
    if (pTarget)
        *pTarget = VLX_strdup("", 0, pInst);
    return 0;
}

int VLX_feof(VLX_DeviceInst *pInst, int fd)
{
    (void)pInst; (void)fd;
    return 1;
}

int VLX_ferror(VLX_DeviceInst *pInst, char **pTarget, int fd)
{
    (void)fd;
    if (pTarget)
        *pTarget = VLX_strdup("", 0, pInst);
    return 0;
}

int VLX_sscanf(const char *source, VLX_DeviceInst *pInst, const char *format, ...)
{
    (void)source; (void)pInst; (void)format;
    return 0;
}

/* The string-valued scan of a literal: nothing is read here, so its text is empty. */
char *VLX_ssscanf(VLX_DeviceInst *pInst, const char *format, ...)
{
    (void)format;
    return VLX_strdup("", 0, pInst);
}

int VLX_scanSingle(void)
{
    return 0;
}

int VLX_scanSingleBinary(void)
{
    return 0;
}

void VLX_initFileDescs(VLX_DeviceInst *pInst) { (void)pInst; }
void VLX_positionFileDescs(VLX_DeviceInst *pInst) { (void)pInst; }
void VLX_acceptFileDescs(VLX_DeviceInst *pInst) { (void)pInst; }

/* ---- Messages and text ------------------------------------------------------------------------------------- */

static FILE *streamFor(MessageTypeE type)
{
    return (type == MessageTypeE_ERROR || type == MessageTypeE_WARNING) ? stderr : stdout;
}

int VLX_WriteMsg(MessageTypeE type, VLX_DeviceInst *pInst, const char *format, ...)
{
    (void)pInst;
    if (!format)
        return 0;
    va_list ap;
    va_start(ap, format);
    int n = vfprintf(streamFor(type), format, ap);
    va_end(ap);
    return n;
}

int VLX_WriteFile(int fd, VLX_DeviceInst *pInst, const char *format, ...)
{
    (void)fd; (void)pInst; (void)format;
    return 0;
}

void VLX_Message(VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst, int flags, MessageTypeE type,
                 const char *format, ...)
{
    (void)pSimInterface; (void)pInst; (void)flags;
    if (!format)
        return;
    va_list ap;
    va_start(ap, format);
    FILE *out = streamFor(type);
    vfprintf(out, format, ap);
    fputc('\n', out);
    va_end(ap);
}

static char *toBinary(unsigned int value, char *buffer, int width)
{
    if (!buffer)
        return 0;
    int w = width > 0 ? (width > 1024 ? 1024 : width) : 32;
    for (int k = 0; k < w; ++k)
        buffer[k] = (k >= w - 32 && ((value >> (w - 1 - k)) & 1u)) ? '1' : '0';
    buffer[w] = '\0';
    return buffer;
}

char *VLX_ConvertToBinary(int value, char *buffer, int width)
{
    return toBinary((unsigned int)value, buffer, width);
}

char *VLX_ConvertToUnsignedBinary(int value, char *buffer, int width)
{
    return toBinary((unsigned int)value, buffer, width);
}

/* Engineering notation with a scale letter; the buffers the generated code passes hold 100 bytes. */
char *VLX_ConvertToEngFormat(double value, char *buffer)
{
    static const char *suffixes[] = {"a", "f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
    if (!buffer)
        return 0;
    int exp3 = 0;
    double mag = fabs(value);
    if (mag != 0.0 && mag == mag && mag < HUGE_VAL) {
        exp3 = (int)floor(log10(mag) / 3.0);
        if (exp3 < -6)
            exp3 = -6;
        if (exp3 > 4)
            exp3 = 4;
    }
    snprintf(buffer, 100, "%g%s", value / pow(10.0, 3.0 * exp3), suffixes[exp3 + 6]);
    return buffer;
}

const char *VLX_GetHierName(VLX_DeviceInst *pInst)
{
    return pInst && pInst->name ? pInst->name : "";
}

const char *VLX_GetConfigName(VLX_DeviceInst *pInst)
{
    (void)pInst;
    return "";
}

double VLX_system_time(double arg)
{
    (void)arg;
    return (double)time(0);
}

static double passThrough(VLX_DeviceInst *pInst, double defaultValue)
{
    (void)pInst;
    return defaultValue;
}

VLX_SimParam *VLX_getSimParamCallback(VLX_DeviceInst *pInst, const char *name)
{
    (void)pInst;
    (void)name;
    return VLX_getSimParamPassThroughCallback();
}

VLX_SimParam *VLX_getSimParamPassThroughCallback(void)
{
    static VLX_SimParam passThroughParam = {passThrough, "pass-through"};
    return &passThroughParam;
}

/* ---- Device state (neutral: nothing is serialised) ---------------------------------------------------------- */

const char *VLX_SaveDeviceState(VLX_DeviceState *pState, VLX_DeviceInst *pInst, int *length)
{
    (void)pState;
    (void)pInst;
    if (length)
        *length = 0;
    return "";
}

int VLX_RestoreDeviceState(char *str, int length, VLX_DeviceState *pState, VLX_DeviceInst *pInst)
{
    (void)str; (void)length; (void)pState; (void)pInst;
    return VLX_OK;
}

void VLX_FreeDeviceStateData(VLX_DeviceState *pState)
{
    (void)pState;
}

void VLX_FreeDeviceSerializer(VLX_DeviceInst *pInst)
{
    (void)pInst;
}

void VLX_srlzDouble(double *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir) { (void)pValue; (void)pInst; (void)dir; }
void VLX_srlzInt(int *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir) { (void)pValue; (void)pInst; (void)dir; }
void VLX_srlzChar(char *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir) { (void)pValue; (void)pInst; (void)dir; }
void VLX_srlzString(char **pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir) { (void)pValue; (void)pInst; (void)dir; }
void VLX_srlzArray(VLX_Array **pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir) { (void)pValue; (void)pInst; (void)dir; }
