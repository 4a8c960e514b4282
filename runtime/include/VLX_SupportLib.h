/* Functions of the simulator runtime's support library that generated device models call.
 * A few calls whose argument lists vary with the generated construct are declared without a
 * prototype; their definitions read only the leading arguments they need. */
#ifndef VLX_SUPPORTLIB_H
#define VLX_SUPPORTLIB_H

#include "VLX_Interface.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Seams of unfinished generated code ------------------------------------------------------ */

/* Reports "<what> is not yet generated." on standard error and ends the run. It does not
 * return, so a function of any result type may consist of this call alone. */
#if defined(__GNUC__)
__attribute__((noreturn))
#endif
void VLX_notYetGenerated(const char *what);

/* ---- Memory and instance set-up ------------------------------------------------------------- */

void *VLX_calloc(size_t size, size_t count, VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst, int flags);
void VLX_free(void *p);
char *VLX_strdup(const char *s, VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst);
int VLX_KeepStateVarName(VLX_SimInterface *pSimInterface);
void VLX_CheckBranchBounds(VLX_DeviceInst *pInst, const char *branchName, int branchLeft, int branchRight,
                           const char *nodeName, int nodeLeft, int nodeRight);
void VLX_VectorCheck(VLX_DeviceInst *pInst, const char *vectorName, int vectorId, int index);
void VLX_InitTerminateRequest(VLX_TerminateRequest *pRequest);
void VLX_InitTimeControlData(VLX_TimeControlData *pData);
VLX_TerminateRequest *VLX_GetTerminateRequest(VLX_DeviceInst *pInst);

/* ---- Loaders and the stand-in simulator interface -------------------------------------------- */

extern VLX_LIBRARY_DATA VLX_ContribLoader VLX_StaticCheckLoader;
VLX_ContribLoader VLX_getPureRhsLoader(VLX_ContribLoader *ldr);
/* A loader whose load calls add into the slots the simulator interface handed out. */
void VLX_initAddingLoader(VLX_ContribLoader *ldr);
/* A simulator interface whose stamp requests hand out fresh slots (VLX_LoadSlot). */
void VLX_initSimInterface(VLX_SimInterface *pSimInterface);
double VLX_slotValue(const void *slot);
void VLX_releaseSlots(void);

/* The running analysis (see "Analysis state" in VLX_Interface.h). VLX_formAnalysisQueryMask and
 * VLX_analysisQueryMask are the runtime's pFormAnalysisQueryMask and pGetAnalysisQueryMask: the
 * first turns the analysis names of an analysis() query ("dc", "tran", "ac", "noise", "ic",
 * "static", "nodeset") into a mask, the second answers the mask of the analysis the loader
 * shows. A name the language does not know reads as no analysis. */
unsigned long int VLX_formAnalysisQueryMask(VLX_SimInterface *pSimInterface, int count, ...);
unsigned long int VLX_analysisQueryMask(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
unsigned long int VLX_analysisNameMask(const char *name);
/* 1 at an equilibrium point: a DC analysis, or the first point of another one. */
int VLX_isStaticPoint(const VLX_ContribLoader *ldr);
/* The time the loader reports: pGetTime when it has one, else its member time. */
double VLX_loaderTime(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);

/* ---- Branches, vectors, probes ---------------------------------------------------------------- */

VLX_StateVar *VLX_CreateBranchStateVar(const char *name, int kind, VLX_StateVar *pNode1, VLX_StateVar *pNode2,
                                       VLX_DeviceInst *pInst, void *pContext);
/* The branch records of an instance live until its destruction, which releases them. */
void VLX_ReleaseBranchStateVars(VLX_DeviceInst *pInst);
int VLX_UBranchMatch(VLX_BranchInfo *pBI, VLX_StateVar *pNode1, VLX_StateVar *pNode2);
const char *VLX_EncodeVector(VLX_DeviceInst *pInst, const char *baseName, int index);
VLX_StateVar *VLX_vectorElement(VLX_DeviceInst *pInst, int vectorId, int index);
void VLX_pairAssign(StateVarPairT *pPair, VLX_StateVar *pSV1, VLX_StateVar *pSV2);
int VLX_portConnected(VLX_StateVar *pSV);
double VLX_probeV(VLX_StateVar *pSV, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
double VLX_probeV_noLoader(VLX_StateVar *pSV, VLX_DeviceInst *pInst);
double VLX_V2(VLX_StateVar *pSV1, VLX_StateVar *pSV2, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
double VLX_I(VLX_StateVar *pSV, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
double VLX_flowAbsTol(VLX_StateVar *pSV);
double VLX_potentialAbsTol(VLX_StateVar *pSV);

VLX_StateVar *VLX_getBranchVar_ddt(VLX_OpBranch_ddt *pOp);
VLX_StateVar *VLX_getBranchVar_idt(VLX_OpBranch_idt *pOp);
VLX_StateVar *VLX_getBranchVar_delay(VLX_OpBranch_delay *pOp);
VLX_StateVar *VLX_getBranchVar_transition(VLX_OpBranch_transition *pOp);
VLX_StateVar *VLX_getBranchVar_slew(VLX_OpBranch_slew *pOp);
VLX_StateVar *VLX_getBranchVar_lap(VLX_OpBranch_lap *pOp);
VLX_StateVar *VLX_getBranchVar_zi(VLX_OpBranch_zi *pOp);

/* ---- $limit --------------------------------------------------------------------------------------- */

double VLX_limitCorrection(void *pLimitDesc);
double VLX_calcBuiltinLimitCorrTerm(VLX_LimitCache *pCache, double factor, int *isLimited);
void *VLX_createLimitCallDesc(VLX_DeviceInst *pInst, const char *limiterName, int numExtraArgs);
double VLX_callLimitFunction(VLX_ContribLoader *ldr, void *pLimitDesc, double value, ...);
double VLX_callFetLimitFunction(VLX_LimitCache *pCache, double value, ...);
double VLX_callPnjLimitFunction(VLX_LimitCache *pCache, double value, ...);
double VLX_getPrevLimitVal(void *pLimitDesc);
void VLX_setLimitState(double value, double limitedValue, void *pLimitDesc);

/* ---- AC stimuli ---------------------------------------------------------------------------------- */

VLX_ACSource *VLX_create_acStim(VLX_DeviceInst *pInst, int index, int numAnalyses, ...);
/* The stimulus's arguments as the model writes them (magnitude, phase, a third and a fourth),
 * each an integer or a real expression. */
void VLX_set_acStimValues(VLX_ACSource *pSource, double mag, double phase, double arg3, double arg4);
#define VLX_set_acStim(pSource, mag, phase, arg3, arg4) \
    VLX_set_acStimValues((pSource), (double)(mag), (double)(phase), (double)(arg3), (double)(arg4))
void VLX_acContrib(VLX_ACSource *pSource, VLX_StateVar *pSV1, VLX_StateVar *pSV2, double factor,
                   VLX_ContribLoader *ldr);

/* ---- Arrays -------------------------------------------------------------------------------------- */

VLX_Array *VLX_createArray(int kind, const char *name, VLX_SimInterface *pSimInterface);
VLX_Array *VLX_createArrayVar(int kind, const char *name, VLX_SimInterface *pSimInterface);
VLX_Array *VLX_createTempArray(VLX_Array *pShape, const char *name);
VLX_Array *VLX_cloneArray(VLX_Array *pArray);
void VLX_freeArray(VLX_Array *pArray);
void VLX_assignArray(VLX_Array *pTarget, VLX_Array *pSource);
void VLX_resetArray(VLX_Array *pArray);
void VLX_setArrayBounds(VLX_Array *pArray, int left, int right);
void VLX_setArrayBoundLists(VLX_Array *pArray, int numDims, ...);
void VLX_initRealArray(VLX_Array *pArray, int count, ...);
void VLX_initIntArray(VLX_Array *pArray, int count, ...);
VLX_ConcatItem *VLX_Real(VLX_DeviceInst *pInst, double value);
VLX_ConcatItem *VLX_Int(VLX_DeviceInst *pInst, int value);
VLX_ConcatItem *VLX_RealReplicate(VLX_DeviceInst *pInst, int times, int count, ...);
VLX_ConcatItem *VLX_IntReplicate(VLX_DeviceInst *pInst, int times, int count, ...);
void VLX_initRealArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems);
void VLX_initIntArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems);
void VLX_initAndSetBoundsOfRealArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems);
void VLX_initAndSetBoundsOfIntArrayByConcat(VLX_Array *pArray, VLX_ConcatItem *pItems);
double VLX_getArrayReal(VLX_Array *pArray, int position);
int VLX_getArrayInt(VLX_Array *pArray, int position);
int VLX_getArrayIntGeneric(VLX_Array *pArray, int selectKind, int count, ...);
int VLX_getArrayIndex(VLX_Array *pArray, int selectKind, int count, ...);
int VLX_getArrayIndex_1(VLX_Array *pArray, int index);
void VLX_setArrayReal(VLX_Array *pArray, int position, double value);
void VLX_setArrayInt(VLX_Array *pArray, int position, int value);
void VLX_setArrayIntGeneric(VLX_Array *pArray, int value, int selectKind, int count, ...);
double *VLX_realRef(VLX_Array *pArray, int position);
int *VLX_intRef(VLX_Array *pArray, int position);

/* ---- Bits, logic and strings --------------------------------------------------------------------- */

void VLX_setBits(VLX_DeviceInst *pInst, int *pTarget, int value, int selectKind, int count, ...);
int VLX_extractBits(VLX_DeviceInst *pInst, int value, int selectKind, int count, ...);
int VLX_BitwiseConcatenate(VLX_DeviceInst *pInst, int count, ...);
int VLX_BitwiseReplicate(VLX_DeviceInst *pInst, int times, int value);
char *VLX_StringConcatenate(VLX_DeviceInst *pInst, size_t count, ...);
char *VLX_StringReplicate(VLX_DeviceInst *pInst, int times, const char *inner);
void VLX_StringAssign(char **pTarget, const char *value, VLX_DeviceInst *pInst);
int VLX_WriteString(char **pTarget, VLX_DeviceInst *pInst, const char *format, ...);
LogicNumber VLX_initLogic(int width, unsigned int bits, unsigned int xzMask);
int VLX_compareLogic(LogicNumber a, LogicNumber b, int mode);
int VLX_compareLogInt(LogicNumber a, int b, int mode);
void *VLX_charFromInt();
int VLX_doubleToInt(double x);
int VLX_strEqual(const char *a, const char *b);
int VLX_rfc_len(VLX_DeviceInst *pInst, const char *s);
char *VLX_rfc_substr(VLX_DeviceInst *pInst, const char *s, int first, int last);
int VLX_rfc_atoi(VLX_DeviceInst *pInst, const char *s);
double VLX_rfc_atoreal(VLX_DeviceInst *pInst, const char *s);
double VLX_paramToReal(VLX_ParamValue *pValue, VLX_DeviceInst *pInst);
int VLX_paramToInt(VLX_ParamValue *pValue, VLX_DeviceInst *pInst);
char *VLX_paramToStr(VLX_ParamValue *pValue, VLX_DeviceInst *pInst);

/* ---- Arithmetic guards and mathematics -------------------------------------------------------- */

/* The checked operations below run at every evaluation of a model, so they are defined here and
 * compile into the model's own code; only the report of a domain fault leaves it. */

/* Reports "<what> of <x>[ in instance <name>] (line <line>)." on standard error. */
#if defined(__GNUC__)
__attribute__((cold, noinline))
#endif
void VLX_reportMathDomain(const char *what, VLX_DeviceInst *pInst, int line, double x);

/* numerator / denominator; 0 for a zero denominator, reported when report is set. */
static inline double VLX_RealChkDiv(double numerator, double denominator, VLX_DeviceInst *pInst, int line,
                                    VLX_ContribLoader *ldr, int report)
{
    (void)ldr;
    if (denominator != 0.0)
        return numerator / denominator;
    if (report)
        VLX_reportMathDomain("Division by zero", pInst, line, numerator);
    return 0.0;
}

int VLX_IntDivByZero(int numerator, VLX_DeviceInst *pInst, int line, VLX_ContribLoader *ldr, int report);

/* The logarithms of a positive argument; another one is reported and answers the logarithm of
 * 1e-300. */
static inline double VLX_checkedLog(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    (void)ldr;
    if (x > 0.0)
        return log(x);
    VLX_reportMathDomain("Logarithm", pInst, line, x);
    return log(1.0e-300);
}

static inline double VLX_checkedLog10(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    (void)ldr;
    if (x > 0.0)
        return log10(x);
    VLX_reportMathDomain("Base-10 logarithm", pInst, line, x);
    return log10(1.0e-300);
}

/* The square root of a non-negative argument; a negative one is reported and answers 0. */
static inline double VLX_checkedSqrt(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    (void)ldr;
    if (x >= 0.0)
        return sqrt(x);
    VLX_reportMathDomain("Square root", pInst, line, x);
    return 0.0;
}

static inline double VLX_checkedSqrtDrv(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, int line, double x)
{
    return VLX_checkedSqrt(pInst, ldr, line, x);
}

/* The square root of a positive argument, else 0. */
static inline double VLX_wrapSqrt(double x)
{
    return x > 0.0 ? sqrt(x) : 0.0;
}

/* base ** exponent with its partial derivatives, each when asked for. */
static inline double VLX_pow(double base, double exponent, double *dBase, double *dExponent)
{
    double value = pow(base, exponent);
    if (dBase)
        *dBase = (base != 0.0) ? exponent * pow(base, exponent - 1.0) : (exponent == 1.0 ? 1.0 : 0.0);
    if (dExponent)
        *dExponent = (base > 0.0) ? value * log(base) : 0.0;
    return value;
}

/* base ** exponent by repeated squaring. */
static inline double VLX_intPow(double base, int exponent)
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

/* The protected exponential: exp follows its argument up to 700 and stays there. */
static inline double VLX_exp_FP(double x)
{
    return exp(x < 700.0 ? x : 700.0);
}

static inline double VLX_exp_FP_deriv(double x, double *deriv)
{
    double value = VLX_exp_FP(x);
    if (deriv)
        *deriv = value;
    return value;
}

/* exp up to the limit, then the straight line through exp(limit) with its slope. */
static inline double VLX_linExp(double x, double limit, double expOfLimit)
{
    if (x <= limit)
        return exp(x);
    return expOfLimit * (1.0 + (x - limit));
}

static inline double VLX_linExp_deriv(double x, double *deriv, double limit, double expOfLimit)
{
    double value = VLX_linExp(x, limit, expOfLimit);
    if (deriv)
        *deriv = (x <= limit) ? value : expOfLimit;
    return value;
}

/* limexp: exp up to 80, then the straight line through exp(80) with its slope. */
static inline double VLX_softExp(double x, double *deriv)
{
    double value, d;
    if (x <= 80.0) {
        value = exp(x);
        d = value;
    } else {
        d = exp(80.0);
        value = d * (1.0 + (x - 80.0));
    }
    if (deriv)
        *deriv = d;
    return value;
}

static inline double VLX_LIMEXP(double x, int index)
{
    (void)index;
    return VLX_softExp(x, 0);
}

VLX_Limexp *VLX_createLimexp(VLX_DeviceInst *pInst, int linear, VLX_StateVar *pSV1, VLX_StateVar *pSV2);

/* The derivative of a hypotenuse: the sum of products over it, 0 for a zero hypotenuse. */
static inline double VLX_hypotDeriv(double sumOfProducts, double hypotenuse)
{
    return hypotenuse != 0.0 ? sumOfProducts / hypotenuse : 0.0;
}

/* ---- Analog operators --------------------------------------------------------------------------- */

VLX_OpBranch_ddt *VLX_createOpBranch_ddt(const char *name, VLX_DeviceInst *pInst);
VLX_OpBranch_idt *VLX_createOpBranch_idt(const char *name, VLX_DeviceInst *pInst);
VLX_OpBranch_delay *VLX_createOpBranch_delay(const char *name, VLX_DeviceInst *pInst);
VLX_OpBranch_transition *VLX_createOpBranch_transition(const char *name, VLX_DeviceInst *pInst, double defaultTransition);
VLX_OpBranch_slew *VLX_createOpBranch_slew(const char *name, VLX_DeviceInst *pInst);
VLX_OpBranch_lap *VLX_createOpBranch_lap(const char *name, VLX_DeviceInst *pInst, int numIsZeros, int denIsPoles);
/* The z-domain operator may also receive a default transition time after the two flags. */
VLX_OpBranch_zi *VLX_createOpBranch_zi(const char *name, VLX_DeviceInst *pInst, int numIsZeros, int denIsPoles, ...);

/* Life cycle, set-up, stamp, load and time-point calls of each operator kind. */
/* ddt */
void VLX_destroyOpBranch_ddt(VLX_OpBranch_ddt *pOp);
VLX_OpBranch_ddt *VLX_OpClone_ddt(VLX_OpBranch_ddt *pOp, VLX_DeviceInst *pCloneInst);
void VLX_ddtSetArgInfo(VLX_OpBranch_ddt *pOp, int count, ...);
void VLX_ddtFinalizeTopology(VLX_OpBranch_ddt *pOp, void *pContext, int keepNames);
void VLX_ddtSetStamp(VLX_OpBranch_ddt *pOp, void *pContext);
void VLX_ddtGenericLoad(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr);
void VLX_ddtGenericLoadRHS(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr);
void VLX_ddtReset(VLX_OpBranch_ddt *pOp);
void VLX_ddtAcceptTimePoint(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_ddt(VLX_OpBranch_ddt *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);

/* idt */
void VLX_destroyOpBranch_idt(VLX_OpBranch_idt *pOp);
VLX_OpBranch_idt *VLX_OpClone_idt(VLX_OpBranch_idt *pOp, VLX_DeviceInst *pCloneInst);
void VLX_idtSetArgInfo(VLX_OpBranch_idt *pOp, int count, ...);
void VLX_idtFinalizeTopology(VLX_OpBranch_idt *pOp, void *pContext, int keepNames);
void VLX_idtSetStamp(VLX_OpBranch_idt *pOp, void *pContext);
void VLX_idtGenericLoad(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr);
void VLX_idtGenericLoadRHS(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr);
void VLX_idtReset(VLX_OpBranch_idt *pOp);
void VLX_idtAcceptTimePoint(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_idt(VLX_OpBranch_idt *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);

/* delay */
void VLX_destroyOpBranch_delay(VLX_OpBranch_delay *pOp);
VLX_OpBranch_delay *VLX_OpClone_delay(VLX_OpBranch_delay *pOp, VLX_DeviceInst *pCloneInst);
void VLX_delaySetArgInfo(VLX_OpBranch_delay *pOp, int count, ...);
void VLX_delayFinalizeTopology(VLX_OpBranch_delay *pOp, void *pContext, int keepNames);
void VLX_delaySetStamp(VLX_OpBranch_delay *pOp, void *pContext);
void VLX_delayGenericLoad(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr);
void VLX_delayGenericLoadRHS(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr);
void VLX_delayReset(VLX_OpBranch_delay *pOp);
void VLX_delayAcceptTimePoint(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_delay(VLX_OpBranch_delay *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);

/* transition */
void VLX_destroyOpBranch_transition(VLX_OpBranch_transition *pOp);
VLX_OpBranch_transition *VLX_OpClone_transition(VLX_OpBranch_transition *pOp, VLX_DeviceInst *pCloneInst);
void VLX_transitionSetArgInfo(VLX_OpBranch_transition *pOp, int count, ...);
void VLX_transitionFinalizeTopology(VLX_OpBranch_transition *pOp, void *pContext, int keepNames);
void VLX_transitionSetStamp(VLX_OpBranch_transition *pOp, void *pContext);
void VLX_transitionGenericLoad(VLX_OpBranch_transition *pOp, VLX_ContribLoader *ldr);
void VLX_transitionGenericLoadRHS(VLX_OpBranch_transition *pOp, VLX_ContribLoader *ldr);
void VLX_transitionReset(VLX_OpBranch_transition *pOp);
void VLX_transitionAcceptTimePoint(VLX_OpBranch_transition *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_transition(VLX_OpBranch_transition *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);

/* slew */
void VLX_destroyOpBranch_slew(VLX_OpBranch_slew *pOp);
VLX_OpBranch_slew *VLX_OpClone_slew(VLX_OpBranch_slew *pOp, VLX_DeviceInst *pCloneInst);
void VLX_slewSetArgInfo(VLX_OpBranch_slew *pOp, int count, ...);
void VLX_slewFinalizeTopology(VLX_OpBranch_slew *pOp, void *pContext, int keepNames);
void VLX_slewSetStamp(VLX_OpBranch_slew *pOp, void *pContext);
void VLX_slewGenericLoad(VLX_OpBranch_slew *pOp, VLX_ContribLoader *ldr);
void VLX_slewGenericLoadRHS(VLX_OpBranch_slew *pOp, VLX_ContribLoader *ldr);
void VLX_slewReset(VLX_OpBranch_slew *pOp);
void VLX_slewAcceptTimePoint(VLX_OpBranch_slew *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_slew(VLX_OpBranch_slew *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);

/* lap */
void VLX_destroyOpBranch_lap(VLX_OpBranch_lap *pOp);
VLX_OpBranch_lap *VLX_OpClone_lap(VLX_OpBranch_lap *pOp, VLX_DeviceInst *pCloneInst);
void VLX_lapSetArgInfo(VLX_OpBranch_lap *pOp, int count, ...);
void VLX_lapFinalizeTopology(VLX_OpBranch_lap *pOp, void *pContext, int keepNames);
void VLX_lapSetStamp(VLX_OpBranch_lap *pOp, void *pContext);
void VLX_lapGenericLoad(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr);
void VLX_lapGenericLoadRHS(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr);
void VLX_lapReset(VLX_OpBranch_lap *pOp);
void VLX_lapAcceptTimePoint(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_lap(VLX_OpBranch_lap *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);

/* zi */
void VLX_destroyOpBranch_zi(VLX_OpBranch_zi *pOp);
VLX_OpBranch_zi *VLX_OpClone_zi(VLX_OpBranch_zi *pOp, VLX_DeviceInst *pCloneInst);
void VLX_ziSetArgInfo(VLX_OpBranch_zi *pOp, int count, ...);
void VLX_ziFinalizeTopology(VLX_OpBranch_zi *pOp, void *pContext, int keepNames);
void VLX_ziSetStamp(VLX_OpBranch_zi *pOp, void *pContext);
void VLX_ziGenericLoad(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr);
void VLX_ziGenericLoadRHS(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr);
void VLX_ziReset(VLX_OpBranch_zi *pOp);
void VLX_ziAcceptTimePoint(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr);
void *VLX_getDerivDoubletOpBranch_zi(VLX_OpBranch_zi *pOp, VLX_StateVar *pSV1, VLX_StateVar *pSV2,
                                             int entryKind, int dep, void *pContext);


void VLX_OpBranch_ddt_setArg(VLX_OpBranch_ddt *pOp, double charge, VLX_ContribLoader *ldr);
void VLX_OpBranch_ddt_setArg_dwrt(VLX_OpBranch_ddt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr);
double VLX_IBR_ddt(VLX_OpBranch_ddt *pOp, VLX_ContribLoader *ldr);
double VLX_IBR_ddt_scale(VLX_OpBranch_ddt *pOp);
double VLX_getDefaultBranch_ddt_scale(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);

void VLX_idtSetArg2(VLX_OpBranch_idt *pOp, double x, VLX_ContribLoader *ldr);
void VLX_idtSetArg3(VLX_OpBranch_idt *pOp, double x, double ic, VLX_ContribLoader *ldr);
void VLX_idtSetArg4(VLX_OpBranch_idt *pOp, double x, double ic, double assertIc, VLX_ContribLoader *ldr);
void VLX_idtSetArgMod(VLX_OpBranch_idt *pOp, double x, double ic, double modulus, double offset, int rangeReduction,
                      VLX_ContribLoader *ldr);
void VLX_idtSetArg_dwrt(VLX_OpBranch_idt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr);
void VLX_idtSetArgIC_dwrt(VLX_OpBranch_idt *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr);
double VLX_IBR_idt(VLX_OpBranch_idt *pOp, VLX_ContribLoader *ldr);
double VLX_BR_DERIV_COEFF_idtmod(VLX_OpBranch_idt *pOp);
double VLX_DERIV_COEFF_idtmod(VLX_OpBranch_idt *pOp);

void VLX_delaySetArg(VLX_OpBranch_delay *pOp, double x, double delay, double maxDelay, VLX_ContribLoader *ldr);
void VLX_delaySetArg_dwrt(VLX_OpBranch_delay *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr);
double VLX_IBR_delay(VLX_OpBranch_delay *pOp, VLX_ContribLoader *ldr);

void VLX_transitionSetArg(VLX_OpBranch_transition *pOp, double x, double delay, double rise, double fall, double tol,
                          VLX_ContribLoader *ldr);
double VLX_VAL_transition(VLX_OpBranch_transition *pOp);
double VLX_DERIV_COEFF_transition(VLX_OpBranch_transition *pOp);
void VLX_slewSetArg(VLX_OpBranch_slew *pOp, double x, double riseRate, double fallRate, VLX_ContribLoader *ldr);
double VLX_VAL_slew(VLX_OpBranch_slew *pOp);
double VLX_DERIV_COEFF_slew(VLX_OpBranch_slew *pOp);

void VLX_lapInitArrayArg(VLX_OpBranch_lap *pOp, VLX_Array *num, VLX_Array *den);
void VLX_lapSetArg(VLX_OpBranch_lap *pOp, double x, VLX_Array *num, VLX_Array *den, VLX_ContribLoader *ldr);
void VLX_lapSetArg_dwrt(VLX_OpBranch_lap *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr);
void VLX_lapReportLinearScale(VLX_OpBranch_lap *pOp, double scale);
double VLX_IBR_lap(VLX_OpBranch_lap *pOp, VLX_ContribLoader *ldr);
void VLX_ziInitArrayArg(VLX_OpBranch_zi *pOp, VLX_Array *num, VLX_Array *den);
void VLX_ziSetArg(VLX_OpBranch_zi *pOp, double x, double period, double transition, double start,
                  VLX_ContribLoader *ldr);
void VLX_ziSetArg_dwrt(VLX_OpBranch_zi *pOp, void *pEntry, double deriv, VLX_ContribLoader *ldr);
double VLX_IBR_zi(VLX_OpBranch_zi *pOp, VLX_ContribLoader *ldr);

void *VLX_saveOpBranch(VLX_OpBranch *pOp);
void VLX_restoreOpBranch(VLX_OpBranch *pOp, void *pSaved);
/* Writes or reads what VLX_restoreOpBranch puts back, inside a save or restore of pInst. */
void VLX_serializeOpBranch(VLX_OpBranch *pOp, VLX_DeviceInst *pInst, VLX_SrlzDirE dir);

/* ---- Noise ------------------------------------------------------------------------------------ */

/* A source added to the right-hand-side slot of a contribution, with its coefficient. */
void VLX_addNoiseToPair(VLX_NoiseSrc *pSrc, void *pPair, double coeff, VLX_ContribLoader *ldr);
#define VLX_addNoise(pSrc, pPair, coeff, ldr) VLX_addNoiseToPair((pSrc), (pPair), (double)(coeff), (ldr))
void VLX_addNoiseForOp_ddt(VLX_NoiseSrc *pSrc, VLX_OpBranch_ddt *pOp, void *pPair, double coeff, VLX_ContribLoader *ldr);
void VLX_addNoiseForOp_idt(VLX_NoiseSrc *pSrc, VLX_OpBranch_idt *pOp, double coeff, VLX_ContribLoader *ldr);
void VLX_addNoiseForOp_delay(VLX_NoiseSrc *pSrc, VLX_OpBranch_delay *pOp, double coeff, VLX_ContribLoader *ldr);
void VLX_addNoiseForOp_lap(VLX_NoiseSrc *pSrc, VLX_OpBranch_lap *pOp, double coeff, VLX_ContribLoader *ldr);
void VLX_clearNoiseSrc(VLX_NoiseSrc *pSrc);
void VLX_setNoiseSrcInfo(VLX_NoiseSrc *pSrc, int kind, int flag, const char *name, VLX_DeviceInst *pInst);
double VLX_setWhiteNoisePwr(VLX_NoiseSrc *pSrc, double power);
double VLX_setFlickerNoiseExpr(VLX_NoiseSrc *pSrc, double power, double exponent);
double VLX_setNoiseTableArg(VLX_NoiseSrc *pSrc, VLX_Array *pTable);
double VLX_setNoiseTableArgs(VLX_NoiseSrc *pSrc, VLX_Array *pTable, double low, double high);
double VLX_setNoiseTableFile(VLX_NoiseSrc *pSrc, void **ppFile, const char *fileName);
void VLX_destroyNoiseTableFile(void *pFile);
void VLX_reportNoiseContrib(VLX_DeviceInst *pInst, int sourceIndex, void *pPair, void *pContext);
void VLX_reportNoiseContribForOp_ddt(VLX_OpBranch_ddt *pOp, int sourceIndex, void *pContext);
void VLX_reportNoiseContribForOp_idt(VLX_OpBranch_idt *pOp, int sourceIndex, void *pContext);
void VLX_reportNoiseContribForOp_delay(VLX_OpBranch_delay *pOp, int sourceIndex, void *pContext);
void VLX_reportNoiseContribForOp_lap(VLX_OpBranch_lap *pOp, int sourceIndex, void *pContext);
void VLX_reportNoiseContribForOp_transition(VLX_OpBranch_transition *pOp, int sourceIndex, void *pContext);
void VLX_reportNoiseContribForOp_slew(VLX_OpBranch_slew *pOp, int sourceIndex, void *pContext);
void VLX_reportStaticFlickerCoeff(VLX_DeviceInst *pInst, int sourceIndex, double exponent);
/* Where a small signal in the argument of an operator with an equation of its own (ddt, idt,
 * absdelay, laplace) enters: the right-hand-side slot of that equation and the complex factor
 * of the argument's amplitude there at angular frequency omega (for ddt j omega, for the others
 * minus the operator's transfer); 0 after an error when the operator has none there. */
int VLX_opArgumentEntry(VLX_OpBranch *pOp, double omega, void **pSlot, double *re, double *im);

/* ---- Events and last crossings ----------------------------------------------------------------- */

VLX_SimEvent *VLX_createSimEvent_cross(VLX_DeviceInst *pInst);
VLX_SimEvent *VLX_createSimEvent_above(VLX_DeviceInst *pInst);
VLX_SimEvent *VLX_createSimEvent_timer(VLX_DeviceInst *pInst);
VLX_SimEvent *VLX_createSimEvent_initial_step(VLX_DeviceInst *pInst, int numAnalyses, ...);
VLX_SimEvent *VLX_createSimEvent_final_step(VLX_DeviceInst *pInst, int numAnalyses, ...);
/* cross(expression, direction, time tolerance, expression tolerance, enable) and above (whose
 * direction is 1), then the unknowns the expression depends on, their derivatives and the
 * reserved arguments of the generated call. */
int VLX_crossEventSignal(VLX_SimEvent *pEvent, double value, double direction, double timeTol, double exprTol,
                         double enable, int numDerivs, VLX_StateVar *(*pDerivVars)[2], double *pDerivs,
                         void *pReserved1, void *pReserved2, void *pReserved3, int reserved,
                         VLX_ContribLoader *ldr);
int VLX_aboveEventSignal(VLX_SimEvent *pEvent, double value, double direction, double timeTol, double exprTol,
                         double enable, int numDerivs, VLX_StateVar *(*pDerivVars)[2], double *pDerivs,
                         void *pReserved1, void *pReserved2, void *pReserved3, int reserved,
                         VLX_ContribLoader *ldr);
/* timer(start, period, time tolerance, enable); a period of 0 fires once. */
int VLX_timerEventSignal(VLX_SimEvent *pEvent, double start, double period, double timeTol, double enable,
                         VLX_ContribLoader *ldr);
/* initial_step and final_step. */
int VLX_eventSignal(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr);
void VLX_resetSimEvent_cross(VLX_SimEvent *pEvent);
void VLX_resetSimEvent_above(VLX_SimEvent *pEvent);
void VLX_resetSimEvent_timer(VLX_SimEvent *pEvent);
void VLX_acceptSimEvent_cross(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr);
void VLX_acceptSimEvent_above(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr);
void VLX_acceptSimEvent_timer(VLX_SimEvent *pEvent, VLX_ContribLoader *ldr);
void VLX_RestoreEvents(VLX_DeviceInst *pInst, VLX_DeviceState *pState);
VLX_LastCrossing *VLX_createLastCrossing(VLX_DeviceInst *pInst);
double VLX_LastCrossingVal(VLX_LastCrossing *pLC, double value, double direction, VLX_ContribLoader *ldr);
void VLX_acceptLastCrossing(VLX_LastCrossing *pLC, VLX_ContribLoader *ldr);
void VLX_resetLastCrossing(VLX_LastCrossing *pLC);
void VLX_serializeLastCrossing(VLX_LastCrossing *pLC, VLX_DeviceInst *pInst, VLX_SrlzDirE *pDir);

/* ---- Random numbers ------------------------------------------------------------------------------ */

VLX_RandomDesc *VLX_createRandomDesc(int seedByAddress, VLX_DeviceInst *pInst);
int VLX_random(VLX_RandomDesc *pDesc, int *pSeed, int typeCode);
int VLX_random2(VLX_RandomDesc *pDesc, int seed, int typeCode);
void VLX_randomInitPoint(VLX_RandomDesc *pDesc);
void VLX_randomAcceptPoint(VLX_RandomDesc *pDesc);
void VLX_randomResetSeed(VLX_RandomDesc *pDesc);
/* Distribution calls: (descriptor, seed variable's address or seed value, the distribution's
 * parameters[, type code]). A seed variable is the state of its sequence: each call updates
 * it. A seed value starts the descriptor's own sequence at the first call after a reset. */
int VLX_dist_uniform(VLX_RandomDesc *pDesc, int *pSeed, int start, int end);
int VLX_dist2_uniform(VLX_RandomDesc *pDesc, int seed, int start, int end);
double VLX_rdist_uniform(VLX_RandomDesc *pDesc, int *pSeed, double start, double end, int typeCode);
double VLX_rdist2_uniform(VLX_RandomDesc *pDesc, int seed, double start, double end, int typeCode);
int VLX_dist_normal(VLX_RandomDesc *pDesc, int *pSeed, int mean, int deviation);
int VLX_dist2_normal(VLX_RandomDesc *pDesc, int seed, int mean, int deviation);
double VLX_rdist_normal(VLX_RandomDesc *pDesc, int *pSeed, double mean, double deviation, int typeCode);
double VLX_rdist2_normal(VLX_RandomDesc *pDesc, int seed, double mean, double deviation, int typeCode);
int VLX_dist_exponential(VLX_RandomDesc *pDesc, int *pSeed, int mean);
int VLX_dist2_exponential(VLX_RandomDesc *pDesc, int seed, int mean);
double VLX_rdist_exponential(VLX_RandomDesc *pDesc, int *pSeed, double mean, int typeCode);
double VLX_rdist2_exponential(VLX_RandomDesc *pDesc, int seed, double mean, int typeCode);
int VLX_dist_poisson(VLX_RandomDesc *pDesc, int *pSeed, int mean);
int VLX_dist2_poisson(VLX_RandomDesc *pDesc, int seed, int mean);
double VLX_rdist_poisson(VLX_RandomDesc *pDesc, int *pSeed, double mean, int typeCode);
double VLX_rdist2_poisson(VLX_RandomDesc *pDesc, int seed, double mean, int typeCode);
int VLX_dist_chi_square(VLX_RandomDesc *pDesc, int *pSeed, int degrees);
int VLX_dist2_chi_square(VLX_RandomDesc *pDesc, int seed, int degrees);
double VLX_rdist_chi_square(VLX_RandomDesc *pDesc, int *pSeed, double degrees, int typeCode);
double VLX_rdist2_chi_square(VLX_RandomDesc *pDesc, int seed, double degrees, int typeCode);
int VLX_dist_t(VLX_RandomDesc *pDesc, int *pSeed, int degrees);
int VLX_dist2_t(VLX_RandomDesc *pDesc, int seed, int degrees);
double VLX_rdist_t(VLX_RandomDesc *pDesc, int *pSeed, double degrees, int typeCode);
double VLX_rdist2_t(VLX_RandomDesc *pDesc, int seed, double degrees, int typeCode);
int VLX_dist_erlang(VLX_RandomDesc *pDesc, int *pSeed, int k, int mean);
int VLX_dist2_erlang(VLX_RandomDesc *pDesc, int seed, int k, int mean);
double VLX_rdist_erlang(VLX_RandomDesc *pDesc, int *pSeed, double k, double mean, int typeCode);
double VLX_rdist2_erlang(VLX_RandomDesc *pDesc, int seed, double k, double mean, int typeCode);

/* ---- Table models ----------------------------------------------------------------------------------- */

void *VLX_createTableModelArraySource(VLX_DeviceInst *pInst, int numInputs, int numOutputs, const char *control, ...);
void *VLX_createTableModelFileSource(VLX_DeviceInst *pInst, int numInputs, const char *control);
double VLX_callTableModel(void *pTable, const char *fileName, double *derivs, int numInputs, ...);
double VLX_scalarDerivTableModel(void *pTable, int twiceNumInputs, ...);
void VLX_destroyTableModel(void *pTable);
/* Table models and noise-table files may be shared by a clone and its source (a flat copy of
 * the private data), so destroying one only retires it; retired objects are freed here, which
 * the simulator calls once no instance that shared them is alive, and when the library unloads. */
void VLX_releaseRetiredObjects(void);

/* ---- Files, messages and text --------------------------------------------------------------------- */

int VLX_FileOpen(VLX_DeviceInst *pInst, const char *name, const char *mode, int index);
void VLX_FileClose(VLX_DeviceInst *pInst, int fd);
void VLX_FileFlush(VLX_DeviceInst *pInst, int fd);
int VLX_fgets(VLX_DeviceInst *pInst, char **pTarget, int fd);
int VLX_feof(VLX_DeviceInst *pInst, int fd);
int VLX_ferror(VLX_DeviceInst *pInst, char **pTarget, int fd);
/* $sscanf: the number of conversions stored. A format the scanner cannot read (a precision, a
 * flag, '*', a length other than the 'l' of a real, an unknown conversion) is reported on
 * standard error and the call answers -1, having read nothing. */
int VLX_sscanf(const char *source, VLX_DeviceInst *pInst, const char *format, ...);
char *VLX_ssscanf(VLX_DeviceInst *pInst, const char *format, ...);
/* One field of $fscanf: the format piece holds literal text and at most one conversion, which
 * stores through target; a failed read sets *pFail, and once it is set the later fields of the
 * call read nothing. Each answers the number of fields stored (0 or 1); a format piece the
 * scanner cannot read is reported, sets *pFail and answers -1. */
int VLX_scanSingle(int fd, VLX_DeviceInst *pInst, const char *format, void *target, int *pFail);
int VLX_scanSingleBinary(int fd, VLX_DeviceInst *pInst, const char *format, void *target, int *pFail);
int VLX_WriteMsg(MessageTypeE type, VLX_DeviceInst *pInst, const char *format, ...);
int VLX_WriteFile(int fd, VLX_DeviceInst *pInst, const char *format, ...);
void VLX_Message(VLX_SimInterface *pSimInterface, VLX_DeviceInst *pInst, int flags, MessageTypeE type,
                 const char *format, ...);
char *VLX_ConvertToBinary(int value, char *buffer, int width);
char *VLX_ConvertToUnsignedBinary(int value, char *buffer, int width);
char *VLX_ConvertToEngFormat(double value, char *buffer);
const char *VLX_GetHierName(VLX_DeviceInst *pInst);
const char *VLX_GetConfigName(VLX_DeviceInst *pInst);
void VLX_initFileDescs(VLX_DeviceInst *pInst);
void VLX_positionFileDescs(VLX_DeviceInst *pInst);
void VLX_acceptFileDescs(VLX_DeviceInst *pInst);
double VLX_system_time(double arg);
VLX_SimParam *VLX_getSimParamCallback(VLX_DeviceInst *pInst, const char *name);
VLX_SimParam *VLX_getSimParamPassThroughCallback(void);

/* ---- Device state --------------------------------------------------------------------------------- */

const char *VLX_SaveDeviceState(VLX_DeviceState *pState, VLX_DeviceInst *pInst, int *length);
int VLX_RestoreDeviceState(char *str, int length, VLX_DeviceState *pState, VLX_DeviceInst *pInst);
void VLX_FreeDeviceStateData(VLX_DeviceState *pState);
void VLX_FreeDeviceSerializer(VLX_DeviceInst *pInst);
void VLX_srlzDouble(double *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir);
void VLX_srlzInt(int *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir);
void VLX_srlzChar(char *pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir);
void VLX_srlzString(char **pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir);
void VLX_srlzArray(VLX_Array **pValue, VLX_DeviceInst *pInst, VLX_SrlzDirE dir);

#ifdef __cplusplus
}
#endif

#endif
