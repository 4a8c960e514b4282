/* Types, constants and macros of the simulator runtime that generated device models use:
 * the device instance, the loader and simulator interface with their callbacks, the module
 * descriptor, state variables and branches, arrays, analog operators and the records of
 * events, noise, parameters, output variables and saved device state. */
#ifndef VLX_INTERFACE_H
#define VLX_INTERFACE_H

#include <assert.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef M_LN10
#define M_LN10 2.30258509299404568402
#endif

/* Boltzmann's constant over the elementary charge (V/K): the thermal voltage per kelvin. */
#ifndef SORVANE_k_div_q
#define SORVANE_k_div_q (1.380649e-23 / 1.602176634e-19)
#endif

/* ---- Constants ------------------------------------------------------------------------- */

typedef enum VLX_StatusE { VLX_OK = 0, VLX_ERROR = -1 } VLX_StatusE;

typedef enum VLX_TerminateE { VLX_NO_TERMINATE = 0, VLX_FINISH = 1, VLX_STOP = 2 } VLX_TerminateE;

typedef enum VLX_BranchKindE {
    VLX_CURRENT_BRANCH = 1,
    VLX_VOLTAGE_BRANCH = 2,
    VLX_SWITCH_BRANCH = 3
} VLX_BranchKindE;

typedef enum VLX_TopologyE {
    TOPOLOGY_SWITCH = 0,
    TOPOLOGY_DC_RES = 1,
    TOPOLOGY_DC_SHORT = 2,
    TOPOLOGY_DC_OPEN = 3
} VLX_TopologyE;

/* Whether a stamp entry depends linearly on its unknown, and whether it is a DC or a
 * reactive (ddt) entry. */
typedef enum VLX_DependencyE { LIN_DEP = 0, NONLIN_DEP = 1 } VLX_DependencyE;
typedef enum VLX_EntryKindE { DC_ENTRY = 0, DDT_ENTRY = 1 } VLX_EntryKindE;

typedef enum VLX_DiscontinuityE { SWITCH_DISCONTINUITY = 1 } VLX_DiscontinuityE;

typedef enum VLX_BoundStepE { BOUND_BOUNDSTEP = 1 } VLX_BoundStepE;

typedef enum MessageTypeE {
    MessageTypeE_ERROR = 0,
    MessageTypeE_WARNING = 1,
    MessageTypeE_INFO = 2,
    MessageTypeE_DISPLAY = 3,
    MessageTypeE_STROBE = 4,
    MessageTypeE_DEBUG = 5
} MessageTypeE;

typedef enum VLX_ParamTypeE {
    VLX_INVALID_PARAM = -1,
    VLX_REAL_PARAM = 0,
    VLX_INT_PARAM = 1,
    VLX_STRING_PARAM = 2,
    VLX_ARRAY_OF_REAL_PARAM = 3,
    VLX_ARRAY_OF_INT_PARAM = 4
} VLX_ParamTypeE;

typedef enum VLX_VarTypeE {
    VLX_REAL_VAR_TYPE = 0,
    VLX_INT_VAR_TYPE = 1,
    VLX_STRING_VAR_TYPE = 2,
    VLX_ARRAY_OF_REAL_VAR_TYPE = 3,
    VLX_ARRAY_OF_INT_VAR_TYPE = 4,
    VLX_REAL_PARAM_TYPE = 5,
    VLX_INT_PARAM_TYPE = 6,
    VLX_STRING_PARAM_TYPE = 7,
    VLX_ARRAY_OF_INT_PARAM_TYPE = 8,
    VLX_ARRAY_OF_REAL_PARAM_TYPE = 9
} VLX_VarTypeE;

typedef enum VLX_OutVarKindE {
    VLX_OUT_INVALID = -1,
    VLX_OUT_REALVAR = 0,
    VLX_OUT_INTVAR = 1,
    VLX_OUT_REALVAR_ARRAY = 2,
    VLX_OUT_INTVAR_ARRAY = 3
} VLX_OutVarKindE;

typedef enum VLX_ArrayKindE { VLX_REAL_ARRAY = 0, VLX_INT_ARRAY = 1 } VLX_ArrayKindE;

typedef enum VLX_NoiseKindE {
    VLX_WHITE_NOISE_SRC = 0,
    VLX_FLICKER_NOISE_SRC = 1,
    VLX_TABLE_NOISE_SRC = 2
} VLX_NoiseKindE;

/* Direction of a device-state serialisation. */
typedef enum VLX_SrlzDirE { VLX_SRLZ_OUT = 0, VLX_SRLZ_IN = 1 } VLX_SrlzDirE;

/* ---- Analysis state ----------------------------------------------------------------------------
 *
 * The simulator tells the runtime which analysis runs, and where in it an evaluation stands,
 * through three members of the loader it hands to every load (VLX_ContribLoader::analysis, step
 * and nodeset) and through the time the loader reports (pGetTime, else its member time):
 *
 *   analysis  VLX_ANALYSIS_DC for an operating point or a DC sweep, VLX_ANALYSIS_TRAN,
 *             VLX_ANALYSIS_AC or VLX_ANALYSIS_NOISE;
 *   step      VLX_STEP_ONLY for the one point of an operating-point analysis; VLX_STEP_FIRST for
 *             the first point of an analysis of several (the operating point that starts a
 *             transient, AC or noise analysis, or the first point of a DC sweep); VLX_STEP_NEXT
 *             for a later point that is not the last; VLX_STEP_LAST for the last point;
 *   nodeset   1 while an operating point is solved with its nodesets forced.
 *
 * A loader whose three members are zero stands for a DC operating point. Every point of a DC
 * analysis and the first point of any other analysis are equilibrium ("static") points: there
 * ddt is 0, idt holds its initial condition (without one its argument is forced to zero), the
 * delay, transition and slew pass their argument on, the Laplace and z-domain filters their DC
 * gain, no cross event fires and above fires where its expression is not below zero.
 * @(initial_step) fires in every evaluation of a point whose step is ONLY or FIRST,
 * @(final_step) in every evaluation of a point whose step is ONLY or LAST, either only if the
 * analysis is one the event names. A timer fires only in a transient, at its first point at or
 * after the timer's time (its operating point at time 0 included).
 *
 * After a point has converged the simulator accepts it with the module's pTranAcceptPoint,
 * the operating point included, with the loader showing the accepted time: the analog
 * operators, events, last crossings, random sequences and memory states move from accepted
 * point to accepted point, so evaluations in between (Newton iterations, rejected steps) see
 * the state of the last accepted point. The step of a transient evaluation is the time since
 * that point. pResetMemoryStates starts an analysis over. The loader's pDoStrobe answers 1 in
 * one evaluation of each accepted point (the last, before pTranAcceptPoint): the strobes and the
 * file tasks run there, once per point.
 *
 * The operators idt, absdelay, laplace, zi and ddt have an unknown of their own (their
 * branch state variable): the stamp hands out its equation's slots, and each load loads the
 * equation, the operator's value at the time point against that unknown. ddt loads the
 * argument as a reactive right-hand side (its Jacobian entries are reactive too), which the
 * simulator integrates like any charge; its unknown is the derivative times
 * VLX_getDefaultBranch_ddt_scale.
 *
 * The analysis() query answers through two simulator callbacks: pFormAnalysisQueryMask of
 * the simulator interface turns the names of one query into a mask once, and
 * pGetAnalysisQueryMask of the loader gives the mask of the running analysis; the runtime's
 * own versions are VLX_formAnalysisQueryMask and VLX_analysisQueryMask. */

typedef enum VLX_AnalysisE {
    VLX_ANALYSIS_DC = 0,
    VLX_ANALYSIS_TRAN = 1,
    VLX_ANALYSIS_AC = 2,
    VLX_ANALYSIS_NOISE = 3
} VLX_AnalysisE;

typedef enum VLX_StepE {
    VLX_STEP_ONLY = 0,
    VLX_STEP_FIRST = 1,
    VLX_STEP_NEXT = 2,
    VLX_STEP_LAST = 3
} VLX_StepE;

/* The bits of the analysis() masks. */
typedef enum VLX_AnalysisMaskE {
    VLX_MASK_DC = 1u << 0,
    VLX_MASK_TRAN = 1u << 1,
    VLX_MASK_AC = 1u << 2,
    VLX_MASK_NOISE = 1u << 3,
    VLX_MASK_IC = 1u << 4,
    VLX_MASK_STATIC = 1u << 5,
    VLX_MASK_NODESET = 1u << 6
} VLX_AnalysisMaskE;

/* Denominator of the derivative of sqrt at zero: small, so that the derivative stands for
 * an infinite one while staying finite. */
#define VLX_INF_EXPR_VAL 1.0e-30

/* Data of the support library is linked into each model library and reached there
 * PC-relative, so objects compiled without -fPIC (position-independent executable code)
 * still link into the shared model library. */
#if defined(__GNUC__) && !defined(_WIN32)
#define VLX_LIBRARY_DATA __attribute__((visibility("hidden")))
#else
#define VLX_LIBRARY_DATA
#endif

/* Smoothing constant of comparisons (0 keeps plain comparisons) and the source-stepping
 * level of independent sources; the simulator may change both. */
extern VLX_LIBRARY_DATA double VLX_KSMOOTH;
extern VLX_LIBRARY_DATA double VLX_SOURCELEVEL;

/* ---- Forward declarations ---------------------------------------------------------------- */

typedef struct VLX_DeviceInst VLX_DeviceInst;
typedef struct VLX_ContribLoader VLX_ContribLoader;
typedef struct VLX_SimInterface VLX_SimInterface;
typedef struct VLX_ModuleDescriptor VLX_ModuleDescriptor;
typedef struct VLX_StateVar VLX_StateVar;
typedef struct VLX_BranchInfo VLX_BranchInfo;
typedef struct VLX_Array VLX_Array;
typedef struct VLX_ConcatItem VLX_ConcatItem;
typedef struct VLX_SimEvent VLX_SimEvent;
typedef struct VLX_Limexp VLX_Limexp;
typedef struct VLX_OpBranch VLX_OpBranch;
typedef struct VLX_DeviceState VLX_DeviceState;
typedef struct VLX_NoiseSrc VLX_NoiseSrc;
typedef struct VLX_ACSource VLX_ACSource;
typedef struct VLX_NoiseLoad VLX_NoiseLoad;
typedef struct VLX_AcLoad VLX_AcLoad;

/* ---- State variables, branches, vectors ------------------------------------------------- */

struct VLX_BranchInfo {
    int id;               /* unique id of the runtime branch, -1 until the model sets it */
    int is_ub;            /* 1 for an implicit (unnamed) branch between two nodes */
    const char *origName; /* declared name */
    int dupCount;         /* number of branches sharing this information */
    int kind;             /* VLX_BranchKindE */
    VLX_StateVar *pNode1;
    VLX_StateVar *pNode2;
    VLX_DeviceInst *pOwner;
};

struct VLX_StateVar {
    const char *name;
    int index;                  /* position in the simulator's solution */
    double value;               /* current solution value (potential or flow) */
    VLX_BranchInfo *pBranchInfo; /* null for a node */
    int connected;              /* for ports: connected by the instance */
};

typedef struct VLX_Vector {
    VLX_StateVar **pSVs; /* the elements, from L to R */
    int L;
    int R;
} VLX_Vector;

typedef struct StateVarPairT {
    VLX_StateVar *pSV1;
    VLX_StateVar *pSV2;
} StateVarPairT;

/* A logic value of up to 32 bits with its x/z mask. */
typedef struct LogicNumber {
    int width;
    unsigned int bits;
    unsigned int xzMask;
} LogicNumber;

/* ---- Arrays ------------------------------------------------------------------------------ */

struct VLX_Array {
    int type;          /* VLX_ArrayKindE */
    char *name;
    int size;          /* number of elements */
    union {
        struct {
            double *realData; /* type VLX_REAL_ARRAY */
            int *intData;     /* type VLX_INT_ARRAY */
        };
        /* The same storage as generated code addresses it: ->_data._pReal[i]. */
        struct {
            double *_pReal;
            int *_pInt;
        } _data;
    };
    int numDims;
    int *bounds;       /* left and right bound per dimension */
    int _contentsModified;
};

/* ---- Parameters -------------------------------------------------------------------------- */

typedef union VLX_ParamU {
    double dval;
    int ival;
    char *sval;
    VLX_Array *aval;
} VLX_ParamU;

typedef struct VLX_ParamValue {
    int paramType; /* VLX_ParamTypeE */
    VLX_ParamU paramVal;
} VLX_ParamValue;

typedef struct VLX_ParamValPtrs {
    double *RP;
    int *IP;
    char **SP;
    VLX_Array **AIP;
    VLX_Array **ARP;
} VLX_ParamValPtrs;

typedef struct VLX_ParamDesc {
    const char *name;
    int type;  /* VLX_ParamTypeE */
    int index;
} VLX_ParamDesc;

typedef struct VLX_Model {
    VLX_ParamValPtrs m_params;
} VLX_Model;

/* ---- Output variables -------------------------------------------------------------------- */

typedef struct VLX_OutVarDesc {
    const char *name;
    int kind; /* VLX_OutVarKindE */
    const char *desc;
    const char *units;
    int index;
} VLX_OutVarDesc;

typedef struct VLX_OutVal {
    const VLX_OutVarDesc *pOutVarDesc;
    union {
        double realVal;
        int intVal;
        const char *strVal;
        VLX_Array *arrayVal;
    } outVal;
} VLX_OutVal;

/* ---- Loader and simulator interface ------------------------------------------------------ */

struct VLX_ContribLoader {
    void (*pLoadRhsPair)(int count, void **pairs, double *values, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    void (*pLoadRhsPairQ)(int count, void **pairs, double *values, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    void (*pLoadDerivQuartet)(int count, void **quartets, double *values, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    void (*pLoadDerivQuartetQ)(int count, void **quartets, double *values, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    int (*pEvalOutVarBlock)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    int (*pDoNoise)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    int (*pDoStrobe)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    int (*pDoDisplay)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    void (*pDoBoundStep)(double step, int kind, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    void (*pReportDiscontinuity)(int degree, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, int kind, VLX_StateVar *pSV);
    unsigned long int (*pGetAnalysisQueryMask)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    double (*pGetTime)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    double (*pGetFreq)(VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    /* Loader state of the simulator (the stand-in keeps the time and frequency here). */
    double time;
    double freq;
    int rhsOnly;
    void *pData;
    /* The running analysis (see "Analysis state" above): VLX_AnalysisE, VLX_StepE, and 1
     * while nodesets are forced. */
    int analysis;
    int step;
    int nodeset;
    /* The small-signal loads of a noise or AC analysis (see "Noise and AC stimuli" below): each
     * noise addition of a load whose pDoNoise answers 1, and each stimulus contribution of a
     * load in an analysis the stimulus names. A loader that asks for either must take it. */
    void (*pLoadNoise)(const VLX_NoiseLoad *pNoise, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    void (*pLoadAcStim)(const VLX_AcLoad *pAc, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
};

struct VLX_SimInterface {
    double (*pGetTemperature)(VLX_DeviceInst *pInst, VLX_SimInterface *pSimInterface, void *pContext);
    void *(*pGetRhsPair)(VLX_StateVar *pSV1, VLX_StateVar *pSV2, int dep, VLX_DeviceInst *pInst, void *pContext);
    void *(*pGetRhsPairQ)(VLX_StateVar *pSV1, VLX_StateVar *pSV2, int dep, VLX_DeviceInst *pInst, void *pContext);
    void *(*pGetDerivQuartet)(VLX_StateVar *pEq1, VLX_StateVar *pEq2, VLX_StateVar *pUnk1, VLX_StateVar *pUnk2,
                              int entryKind, int dep, VLX_DeviceInst *pInst, void *pContext);
    unsigned long int (*pFormAnalysisQueryMask)(VLX_SimInterface *pSimInterface, int count, ...);
    void (*pReportTopology)(VLX_StateVar *pSV1, VLX_StateVar *pSV2, int topology, const char *branchName,
                            VLX_DeviceInst *pInst, void *pContext);
    void (*pReportDerivForCross)(VLX_SimEvent *pEvent, size_t count, ...);
    int (*pSystemRequest)(const char *request, int code, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr,
                          VLX_SimInterface *pSimInterface);
    double (*pSimProbe)(int index, const char *arg1, const char *arg2, int hasDefault, double defaultValue,
                        VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
    double temperature;
    int keepStateVarNames;
};

/* One right-hand-side or Jacobian slot that the stand-in simulator interface hands out;
 * the loader adds into its value. */
typedef struct VLX_LoadSlot {
    VLX_StateVar *pSV[4];
    int entryKind;
    int dep;
    double value;
    struct VLX_LoadSlot *pNext;
} VLX_LoadSlot;

/* ---- Analog operators, limexp, $limit, $simparam, random numbers ---------------------------- */

/* One Jacobian entry of an operator's own equation against an unknown of its argument: the
 * slot the simulator handed out, whether it is reactive, and the derivatives of the argument
 * (and of idt's initial condition) that the last evaluation reported for it. */
typedef struct VLX_OpDoublet {
    void *slot;
    int entryKind; /* VLX_EntryKindE */
    double dArg;
    double dIc;
} VLX_OpDoublet;

/* An analog operator of one instance. What moves from accepted time point to accepted time
 * point (and is saved with the device state) is the accepted part: the argument, value and
 * state at the last accepted point and the history in `mem`; the rest describes the current
 * evaluation. */
struct VLX_OpBranch {
    const char *name;
    VLX_DeviceInst *pInst;
    VLX_StateVar *_branchVar; /* the operator's own unknown */
    int kind;                 /* which operator (the runtime's numbering) */

    /* The current evaluation. */
    double time;              /* time of the evaluation */
    int isStatic;             /* an equilibrium point (see "Analysis state") */
    double arg;               /* argument: charge, integrand, input */
    double ic;                /* initial condition (idt) */
    int hasIc;
    int assertIc;             /* idt's assert argument is nonzero */
    double value;             /* the operator's value */
    double gain;              /* d(value)/d(argument) */
    int forcesArgument;       /* at equilibrium the equation forces the argument to zero (idt
                               * without an initial condition, a filter with a pole at 0) */
    double params[5];         /* delay, rise/fall times or rates, period, start, tolerance */

    /* The last accepted time point. */
    int hasAccepted;
    double tAccepted;
    double argAccepted;
    double valueAccepted;
    double state;             /* accepted integral (idt), sample index (zi) */
    double ramp[8];           /* transition: the ramp to the last target (start time, start
                               * value, target, duration), then the one before it, which holds
                               * until the last one starts */
    double *mem;              /* history: (time, value) pairs of absdelay, filter states */
    int memLen;

    /* idtmod. */
    double modulus, offset;
    int hasModulus;
    int rangeReduction;

    /* Laplace and z-domain coefficients, and the flags of the zero/pole forms. */
    VLX_Array *num, *den;
    int flags[2];
    double linearScale;
    double defaultTransition;
    int reported;             /* an error of the operator was reported */

    /* The operator's equation: right-hand sides (resistive, reactive), its diagonal entry and
     * the entries against the argument's unknowns. */
    void *rowRhs;
    void *rowRhsQ;
    void *rowDiag;
    VLX_OpDoublet *doublets;
    int numDoublets;
};

typedef VLX_OpBranch VLX_OpBranch_ddt;
typedef VLX_OpBranch VLX_OpBranch_idt;
typedef VLX_OpBranch VLX_OpBranch_delay;
typedef VLX_OpBranch VLX_OpBranch_transition;
typedef VLX_OpBranch VLX_OpBranch_slew;
typedef VLX_OpBranch VLX_OpBranch_lap;
typedef VLX_OpBranch VLX_OpBranch_zi;

struct VLX_Limexp {
    double (*pEvalFunc)(double x, VLX_Limexp *pLimexp);
    double _cacheDeriv; /* derivative factor of the last evaluation */
    int linear;
    VLX_StateVar *pSV1, *pSV2;
};

typedef struct VLX_LimitCache {
    double prevValue;
    double lastInput;
    double lastOutput;
    int limited;
} VLX_LimitCache;

typedef struct VLX_SimParam {
    double (*pGetValue)(VLX_DeviceInst *pInst, double defaultValue);
    const char *name;
} VLX_SimParam;

/* The sequence of a random-number call whose seed is not a variable (and of a call without
 * a seed): the state of the current evaluation and the state at the last accepted point. */
typedef struct VLX_RandomDesc {
    unsigned int state;
    unsigned int initState;
    unsigned int acceptedState;
    int seedByAddress;
    int seeded;
    int acceptedSeeded;
} VLX_RandomDesc;

/* last_crossing: the expression and time at the last accepted point, the crossing time it
 * answers, and what the current evaluation would accept. */
typedef struct VLX_LastCrossing {
    double prevValue;
    double lastCrossTime;
    double prevTime;
    int valid;
    double value;
    double time;
    double pendingCrossTime;
    VLX_DeviceInst *pInst;
} VLX_LastCrossing;

/* ---- Events -------------------------------------------------------------------------------- */

/* An event of one instance. cross and above compare their expression with its value at the last
 * accepted point; the timer fires at the first evaluation at or after its next
 * time; initial_step and final_step fire by the step of the running analysis. */
struct VLX_SimEvent {
    int kind;                   /* VLX_EventKindE */
    double prevValue;           /* cross, above: the expression at the last accepted point */
    double value;               /* cross, above: the expression at the current evaluation */
    int hasPrev;                /* an accepted point gave the sign */
    int fired;                  /* the current evaluation fired */
    double nextTime;            /* timer: when it fires next */
    int numAnalyses;            /* initial_step, final_step: the analyses named (0: all) */
    unsigned long analysisMask; /* their analysis() mask */
    double period;              /* timer */
    int started;                /* timer: its first time is known */
    double time;                /* time of the current evaluation */
    VLX_DeviceInst *pInst;
};

typedef enum VLX_EventKindE {
    VLX_EVENT_CROSS = 1,
    VLX_EVENT_ABOVE = 2,
    VLX_EVENT_TIMER = 3,
    VLX_EVENT_INITIAL_STEP = 4,
    VLX_EVENT_FINAL_STEP = 5
} VLX_EventKindE;

/* ---- Noise and AC stimuli ------------------------------------------------------------------ *
 *
 * A noise source holds what the model set it to in the current load: a white source its power
 * density, a flicker source its power at 1 Hz and its exponent (the density is power / f^exponent),
 * a table source its table of (frequency, power) pairs in ascending frequency, interpolated
 * linearly (flag 0) or linearly in the logarithms of both (flag 1, noise_table_log) and constant
 * beyond its ends. Each addition of a source to a right-hand side, directly or through an analog
 * operator, reaches the loader's pLoadNoise as one VLX_NoiseLoad: the source, its density at the
 * loader's frequency, the slot and the complex factor by which the source's amplitude enters
 * that slot's right-hand side (the coefficient the model passes; through an operator, times the
 * operator's small-signal transfer, into the operator's own equation). An AC stimulus holds its
 * magnitude and phase (radians); each contribution of it reaches pLoadAcStim, in an analysis the
 * stimulus names (AC when it names none), as the branch and the complex value
 * factor * magnitude * e^(j phase) that enters the branch's right-hand side. */

struct VLX_NoiseSrc {
    int kind; /* VLX_NoiseKindE */
    int flag; /* table sources: 1 for logarithmic interpolation */
    const char *name;
    double power;
    double exponent;
    VLX_Array *table;
    double low, high;     /* the declared indices of a slice of the table, when hasRange */
    int hasRange;
    void *tableFile;      /* the table read from a file */
    VLX_DeviceInst *pInst;
};

struct VLX_ACSource {
    int index;
    int numOfContribPairs;
    StateVarPairT *pContribPairs;
    double mag;
    double phase;
    double arg3, arg4;           /* the third and fourth arguments as the model passes them */
    int numAnalyses;
    const char **analyses;       /* the analyses that apply the stimulus */
    unsigned long analysisMask;  /* their analysis() mask */
    VLX_DeviceInst *pInst;
};

struct VLX_NoiseLoad {
    const VLX_NoiseSrc *pSrc;
    double freq;         /* the loader's frequency */
    double power;        /* the source's power density there */
    void *pPair;         /* the right-hand-side slot it enters */
    VLX_OpBranch *pOp;   /* the operator it passes through, null for a contribution */
    double coeff;        /* the coefficient the model passes */
    double re, im;       /* the factor of the source's amplitude in the slot's right-hand side */
};

struct VLX_AcLoad {
    const VLX_ACSource *pSource;
    VLX_StateVar *pSV1, *pSV2; /* the branch: its two nodes, or a branch variable and null */
    double factor;             /* d(contribution) / d(stimulus) */
    double re, im;             /* factor * magnitude * e^(j phase) */
};

/* ---- Time control and termination ---------------------------------------------------------- */

typedef struct VLX_TimeControlData {
    double boundStep;
    int numBreakpoints;
} VLX_TimeControlData;

typedef struct VLX_TerminateRequest {
    int type; /* VLX_TerminateE */
    int code;
    VLX_DeviceInst *pParent;
} VLX_TerminateRequest;

/* ---- Device instance ------------------------------------------------------------------------ */

struct VLX_DeviceInst {
    void *pPrivateInfo;
    VLX_SimInterface *pSimInterface;
    VLX_ModuleDescriptor *pModuleDescriptor;
    void *pContext;
    VLX_ParamValPtrs m_params;
    VLX_Model *m_model;
    unsigned char *givenFlag;
    VLX_StateVar **pPorts;
    VLX_Vector *pVectors;
    VLX_StateVar **pStateVars;
    VLX_StateVar **pRegVars;
    VLX_StateVar **netOOMR;
    double *OOMR;
    VLX_NoiseSrc *pNoiseSrcs;
    VLX_ACSource **pAC_Sources;
    VLX_SimEvent **pEvents;
    VLX_Limexp **pLimexps;
    VLX_TimeControlData *pTimeStepRequests;
    VLX_TerminateRequest *pTerminateRequest;
    int needAnalogInitialLoad;
    const char *name;
};

/* ---- Saved device state --------------------------------------------------------------------- *
 *
 * pSaveDeviceState gathers what the instance keeps between accepted points (memory states,
 * kept variables, last crossings, operator states) into a save-state structure, which
 * VLX_SaveDeviceState serialises, with the operator states and the instance's events, into a
 * text of *length bytes. The text belongs to the runtime: it stays valid until the next save of
 * the instance or pFreeDeviceSerializer. pRestoreDeviceState reads such a text back
 * (VLX_RestoreDeviceState answers VLX_ERROR for a text that is not one), so that the next load
 * after the restore equals the load after the save. */

/* The save-state structure of a module begins with its serializer. */
typedef VLX_SrlzDirE (*VLX_SerializeStateFunc)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);
typedef struct VLX_SaveStateHead {
    VLX_SerializeStateFunc pSerializePrivate;
} VLX_SaveStateHead;

struct VLX_DeviceState {
    void *pPrivateInfo;
    VLX_DeviceInst *pDevice;
    int numOfOperatorStates;
    void **pOperatorState;
    int numOfEventStates;
    void **pEventState;
};

/* ---- Exported analog functions and the module descriptor ------------------------------------ */

typedef VLX_ParamValue (*VLX_ExportFuncPtr)(VLX_ParamValue *arg, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst,
                                            VLX_ParamValPtrs *valuePtrs);

typedef struct VLX_ExportFunc {
    const char *name;
    int numOfArgs;
    VLX_ExportFuncPtr pFunc;
} VLX_ExportFunc;

struct VLX_ModuleDescriptor {
    int numOfOutVars;
    VLX_OutVarDesc *outVarDescArray;
    unsigned int nonAlgebraicContents;
    int (*pFinalizeTopology)(VLX_DeviceInst *pInst, void *pContext);
    void (*pCreateSystemStateVars)(VLX_DeviceInst *pInst, void *pContext);
    void (*pReportTopology)(VLX_DeviceInst *pInst, void *pContext);
    void (*pCreateBranches)(VLX_DeviceInst *pInst, void *pContext);
    void (*pSetStamp)(VLX_DeviceInst *pInst, void *pContext);
    void (*pExecAnalogInitial)(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
    void (*pGenLoad)(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
    void (*pGenLoadRHS)(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
    void (*pDoStrobe)(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
    void (*pSetMemoryStates)(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
    void (*pResetMemoryStates)(VLX_DeviceInst *pInst);
    void (*pTranAcceptPoint)(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
    void (*pForceExecInvarCode)(VLX_DeviceInst *pInst, int force);
    void (*pGetOutVarInfo)(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst,
                           VLX_ContribLoader *ldr);
    const char *(*pSaveDeviceState)(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length);
    int (*pRestoreDeviceState)(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length);
    void (*pFreeDeviceSerializer)(VLX_DeviceInst *pInst);
    void (*pDestroyDevice)(VLX_DeviceInst *pInst);
    size_t numOfExportFuncs;
    VLX_ExportFunc *exportFuncArray;
};

/* ---- Macros ----------------------------------------------------------------------------------- */

/* Allocation that never answers null: a failed allocation is reported and ends the run. */
#define VLX_CALLOC(type, count, pSimInterface, pInst, flags) \
    ((type *)VLX_calloc(sizeof(type), (size_t)(count), (pSimInterface), (pInst), (flags)))

#define VLX_GET_BIT_IN_POS(pos, flags) \
    ((flags) ? (((flags)[(unsigned)(pos) >> 3] >> ((unsigned)(pos) & 7u)) & 1u) : 0u)

/* Node potential: with the loader, or without it (potential form of branch accesses). */
#define VLX_V_SELECT_(a1, a2, a3, name, ...) name
#define VLX_V(...) VLX_V_SELECT_(__VA_ARGS__, VLX_probeV, VLX_probeV_noLoader, VLX_probeV_tooFew)(__VA_ARGS__)

/* Element of a vector of nodes, given the vector's id and an index in its declared range. */
#define VLX_VECTOR(id, index) VLX_vectorElement(pInst, (id), (int)(index))

#define VLX_PAIR_ASSN(pair, ...) VLX_pairAssign(&(pair), __VA_ARGS__)

#define VLX_PORT_CONNECTED(pSV) VLX_portConnected(pSV)

#define VLX_STREQ(a, b) VLX_strEqual((a), (b))

#define VLX_MIN(a, b) \
    __extension__({ __typeof__(a) vlx_min_a_ = (a); __typeof__(b) vlx_min_b_ = (b); \
                    vlx_min_a_ < vlx_min_b_ ? vlx_min_a_ : vlx_min_b_; })
#define VLX_MAX(a, b) \
    __extension__({ __typeof__(a) vlx_max_a_ = (a); __typeof__(b) vlx_max_b_ = (b); \
                    vlx_max_a_ > vlx_max_b_ ? vlx_max_a_ : vlx_max_b_; })

/* Checked and protected logarithms and square roots. */
#define VLX_CHKLOG(pInst, ldr, line, x) VLX_checkedLog((pInst), (ldr), (line), (x))
#define VLX_CHKLOG10(pInst, ldr, line, x) VLX_checkedLog10((pInst), (ldr), (line), (x))
#define VLX_CHKSQRT(pInst, ldr, line, x) VLX_checkedSqrt((pInst), (ldr), (line), (x))
#define VLX_CHKSQRTDRV(pInst, ldr, line, x) VLX_checkedSqrtDrv((pInst), (ldr), (line), (x))
#define VLX_WRAPSQRT(x) VLX_wrapSqrt(x)

/* Right-hand-side correction of a contribution that depends on $limit call number n. */
#define VLX_RHS_LIMIT_CORRECTION(n, f) ((f) * VLX_limitCorrection(pPrivateInfo->_limit_function_##n))

/* Array arguments of the Laplace and z-domain operators. */
#define analogArray(a) ((VLX_Array *)(a))

/* Argument conversions of exported analog-function wrappers. */
#define convToReal(arg, pInst) VLX_paramToReal(&(arg), (pInst))
#define convToInt(arg, pInst) VLX_paramToInt(&(arg), (pInst))
#define convToStr(arg, pInst) VLX_paramToStr(&(arg), (pInst))

/* Out-of-module parameter values. */
#define OOMR(id) (pInst->OOMR[(id)])

/* One output-variable entry, read from the locals _RV, _IV, _SV, _ARV and _AIV. */
#define VLX_FILL_OUTVAR_ENTRY(desc, val)                                                         \
    do {                                                                                         \
        (val).pOutVarDesc = &(desc);                                                             \
        (val).outVal.realVal = 0.0;                                                              \
        (void)_SV;                                                                               \
        switch ((desc).kind) {                                                                   \
        case VLX_OUT_REALVAR: (val).outVal.realVal = _RV ? (double)_RV[(desc).index] : 0.0; break; \
        case VLX_OUT_INTVAR: (val).outVal.intVal = _IV ? (int)_IV[(desc).index] : 0; break;       \
        case VLX_OUT_REALVAR_ARRAY: (val).outVal.arrayVal = _ARV ? _ARV[(desc).index] : 0; break; \
        case VLX_OUT_INTVAR_ARRAY: (val).outVal.arrayVal = _AIV ? _AIV[(desc).index] : 0; break;  \
        default: break;                                                                          \
        }                                                                                        \
    } while (0)

/* Device-state save and restore lines; pPrivateInfo, pSavePrivateInfo and pState are in scope. */
#define VLX_SAVE_ASSIGN(member) (pSavePrivateInfo->member = pPrivateInfo->member)
#define VLX_RESTORE_ASSIGN(member) (pPrivateInfo->member = pSavePrivateInfo->member)
#define VLX_SAVE_COPY_ARRAY(member) (pSavePrivateInfo->member = VLX_cloneArray(pPrivateInfo->member))
#define VLX_RESTORE_COPY_ARRAY(member) VLX_assignArray(pPrivateInfo->member, pSavePrivateInfo->member)
#define VLX_SAVE_OPBRANCH(index, kind, stateName) \
    (pState->pOperatorState[(index)] = VLX_saveOpBranch(pPrivateInfo->_##stateName))
#define VLX_RESTORE_OPBRANCH(index, kind, stateName) \
    VLX_restoreOpBranch(pPrivateInfo->_##stateName, pState->pOperatorState[(index)])
#define VLX_SAVE_LAST_CROSS(i) (pSavePrivateInfo->svlc[i] = *(pPrivateInfo->_lastcross_##i))
#define VLX_RESTORE_LAST_CROSS(i) (*(pPrivateInfo->_lastcross_##i) = pSavePrivateInfo->svlc[i])

/* Serialisation of one saved member in the direction dir. */
#define VLX_SRLZ_DOUBLE(member, pInst, dir) VLX_srlzDouble(&(member), (pInst), (dir))
#define VLX_SRLZ_INT(member, pInst, dir) VLX_srlzInt(&(member), (pInst), (dir))
#define VLX_SRLZ_CHAR(member, pInst, dir) VLX_srlzChar(&(member), (pInst), (dir))
#define VLX_SRLZ_STRING(member, pInst, dir) VLX_srlzString(&(member), (pInst), (dir))
#define VLX_SRLZ_VLX_ARRAY(member, pInst, dir) VLX_srlzArray(&(member), (pInst), (dir))

#ifdef __cplusplus
}
#endif

#endif
