/*
 * Models a two-terminal device for a circuit simulator: a linear resistance between ports p and n,
 * with four noise sources and an AC stimulus across the same pair. The simulator reaches the code
 * through function pointers that registerCallbacks stores in a module descriptor. Finalizing the
 * topology builds the private block and its sources, stamping then obtains the right-hand-side and
 * derivative handles, and the load routines write values through those handles, so these steps
 * must run in that order. The routines share the private block behind pInst->pPrivateInfo and read
 * parameters from pInst->m_params. Save, restore, reset and clone work on that same block.
 */
#include "VLX_Interface.h"
#include "VLX_Version.h"
#include "VLX_SupportLib.h"


static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_initArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);
/* Slots of m_params.RP. The number in a name is not its slot: _RP[_id8] reads element 7, the
   resistance r, and _RP[_id2] reads element 0, the multiplicity. */
enum _RealParam__module1_E {
    _id2=0, /* $mfactor */ 
    _id3=1, /* instance_param $angle */
    _id6=2, /* instance_param $xposition */
    _id7=3, /* instance_param $yposition */
    _id10=4, /* af */
    _id9=5, /* kf */
    _id11=6, /* mag */
    _id8=7, /* r */
    _CNT_rp__module1
};

enum _IntParam__module1_E {
    _id4=0, /* instance_param $hflip */
    _id5=1, /* instance_param $vflip */
    _CNT_ip__module1
};

/* In this and the later enums with no other enumerator, the _CNT_ constant is 0, which states that
   the module has nothing of that kind. */
enum _RealArrayParam__module1_E {
    _CNT_arp__module1
};

enum _IntArrayParam__module1_E {
    _CNT_aip__module1
};

enum _StringParam__module1_E {
    _CNT_sp__module1
};

/* _id12 is slot 0, so the count is 1 and sizes _RV in the private block. The saved-state struct
   and its loops use a literal 1, so a further variable means changing those as well. */
enum _RealVar__module1_E {
    _id12, 
    _CNT_rv__module1
};

enum _IntVar__module1_E {
    _CNT_iv__module1
};

enum _GenVar__module1_E {
    _CNT_gv__module1
};

enum _StringVar__module1_E {
    _CNT_sv__module1
};

enum _RegVar__module1_E {
    _CNT_reg__module1
};

enum _ArrayRealVar__module1_E {
    _CNT_arv__module1
};

enum _ArrayIntVar__module1_E {
    _CNT_aiv__module1
};

enum _DigVar__module1_E {
    _CNT_dig__module1
};


/* Indexes into pInst->pPorts. Voltages are taken as V(p) minus V(n), so a positive current flows
   from p to n. */
enum _Port__module1_E {
_id0=0, /* p */
_id1=1, /* n */
_CNT_port__module1
};


enum _LocalStateVar__module1_E {

    /* Internal nodes */

    /* Branches */
_CNT_locsv__module1
};


enum _Vector__module1_E {
/* Port vectors */
/* Internal node vectors */
/* Branch vectors */
/* Reg vectors */
_CNT_vec__module1
};

typedef struct
{
/* Set while the topology is finalized. The struct copy in _module1_clone carries it over, so a
   clone can itself be cloned. */
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    /* Holds the current of one device, before multiplicity is applied. The noise expressions rely
       on that. */
    double _RV[_CNT_rv__module1];

    /* Raised at setup, on a temperature change, on reset and after a restore; both load routines
       lower it at their end. */
    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[1];
/* Handles obtained while stamping. Each load passes them beside a value array, so element i here
   must belong to element i there. */
void *_quartetArray[1];
    /* Owned by this block: created at finalization, duplicated for a clone and freed when the
       instance is destroyed. */
    VLX_Array *_arrayLit0;

    /* Memory states */

    /* Operator branches */

    /* Cache variables for invariance optimization */

    /* Cross arg deriv info */

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* $limit() descriptors */

    /* RandDescs */

    double _systemTemp;

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[1];

    /* Nodal collapse indicators */
int numUniqueBranches;
} _PrivateInfo__module1;

/* Staging copy of the persistent values, placed between the live instance and the serializer. It
   exists just for the duration of one save or restore call. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */

    /* persistent variables*/
double _RV[1];

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

/* One routine serves both directions, with dir passed on to the macro, so the order of fields
   written and read cannot drift apart. */
static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;

/* persistent variables */
{
int i = 0;
for(i = 0; i < 1; ++i)
VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
}
return dir;
}

/* Holds a lone terminator entry. registerCallbacks subtracts it from the array length, so the
   published number of output variables is 0. */
static VLX_OutVarDesc OutVarDescArray__module1[] = {
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


static const char *ChildModuleDefNames__module1[] = {
    0
};


/* Needs _arrayLit0 to exist and pInst->pPrivateInfo to be set, because the literal values are
   written through both. */
static void _module1_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


_module1_initArrayLiterals(pInst);
}



/* Runs at setup and again on reset, so a restarted analysis does not begin with the current left
   by the previous one. */
static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
_RV[_id12] = 0;
}



static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
/* The array cleanup below dereferences the private block, so an instance that has none must leave
   here. */
if(pPrivateInfo == 0) return;
/* Comes before the block is freed, since the pointer to the array is stored inside that block. */
_module1_destroyArrayLiterals(pInst);
VLX_free(pInst->pPrivateInfo);
}

/* Starts from a plain struct copy, which brings over scalars, the stored current and the stamp
   handles, and then replaces the one pointer that the block owns. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

/* After the struct copy both blocks point at the same array. Without a separate copy, destroying
   the original and the clone would free it twice. */
pClone->_arrayLit0 = VLX_cloneArray(pOrig->_arrayLit0);
pClone->numUniqueBranches = pOrig->numUniqueBranches;

{
int i;
for(i = 0; i < 1; ++i)
{
pClone->isDup[i] = pOrig->isDup[i];
}
}
return pClone;
}



/* Requires finalization to have run, as it writes into the AC source created there. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;




/* A single p-n pair is enough: the resistor current and the four noise sources all use this
   handle. */
pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], pInst->pPorts[_id1], LIN_DEP, pInst, pContext);


/* The current depends on V(p)-V(n) and enters the equations of both ports, so its derivative
   touches four matrix positions, with p and n as rows and as columns. */
pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pPorts[_id1], pInst->pPorts[_id0], pInst->pPorts[_id1], DC_ENTRY, LIN_DEP, pInst, pContext);

/* The count must equal the number of pairs allocated on the next line. */
pInst->pAC_Sources[0]->numOfContribPairs = 1;
pInst->pAC_Sources[0]->pContribPairs = VLX_CALLOC(StateVarPairT, 1, pInst->pSimInterface, pInst, 0);
VLX_PAIR_ASSN(pInst->pAC_Sources[0]->pContribPairs[0], pInst->pPorts[_id0], pInst->pPorts[_id1]);

/* Index 2 is the flicker source, and 1.0 is the same exponent that the load routine passes with
   the flicker expression. */
VLX_reportStaticFlickerCoeff(pInst, 2, 1.0);
/* Indexes 0 to 3 follow the order in which the sources are set up during finalization. They report
   the same handle because they sit in parallel. */
VLX_reportNoiseContrib(pInst, 0, pPrivateInfo->_rhsPairArray[0], pContext);
VLX_reportNoiseContrib(pInst, 1, pPrivateInfo->_rhsPairArray[0], pContext);
VLX_reportNoiseContrib(pInst, 2, pPrivateInfo->_rhsPairArray[0], pContext);
VLX_reportNoiseContrib(pInst, 3, pPrivateInfo->_rhsPairArray[0], pContext);

}



/* Builds the per-instance state. The helpers it calls find the block through pInst, so the order
   of the steps below matters. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Must precede the helper calls below, which dereference pInst->pPrivateInfo. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_execInvarCode = 1;

    /* Gives the load routines a first value to compare with when they look for a temperature
       change. */
    pPrivateInfo->_systemTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pContext));
/* Created before the variable arrays are initialized, because that step sets the bounds and
   contents of this array. */
pPrivateInfo->_arrayLit0 = VLX_createArray(VLX_REAL_ARRAY, "_arrayLit0", pInst->pSimInterface);

_module1_initVarArrays(pInst);

/* These slot numbers are a contract with the stamping and load code: 0 thermal, 1 shot, 2 flicker,
   3 table. */
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[0]), VLX_WHITE_NOISE_SRC, 0, "thermal", pInst);
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[1]), VLX_WHITE_NOISE_SRC, 0, "shot", pInst);
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[2]), VLX_FLICKER_NOISE_SRC, 0, "flicker", pInst);
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[3]), VLX_TABLE_NOISE_SRC, 0, "table", pInst);
pInst->pAC_Sources[0] = VLX_create_acStim(pInst, 0, 1, "ac");
VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


/* The effect here is to clear needAnalogInitialLoad, so the first load does not repeat the initial
   step unless the flag is raised again. */
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




/* Has nothing to create: there are no internal nodes or branch unknowns, so the equations use the
   port voltages alone. */
static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}




static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


VLX_StateVar *pSV;
/* Stays zero because no branch unknown is created for the p-n path. */
pPrivateInfo->numUniqueBranches = 0;
}



static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


/* The topology callback is optional for the simulator, so a null pointer ends the routine before
   the call. */
if (!pInst->pSimInterface->pReportTopology) return;
/* The p-n path is reported as a resistive DC connection unless it is marked as a duplicate. */
if (!pPrivateInfo->isDup[0])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id0], pInst->pPorts[_id1], TOPOLOGY_DC_RES, "_ub_p_n_i", pInst, pContext);
return;

}



/* Full load: computes the current, its derivative, the noise powers and the AC stimulus at the
   present bias, then hands the sums to the loader. Keep its current equation in step with
   genericAnalogLoadRHS. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

/* Contributions are accumulated with +=, so both sums have to start from zero on each call. */
double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

/* Old noise powers are dropped only when the loader is doing noise; other passes leave the sources
   alone. */
if((ldr->pDoNoise)(ldr, pInst))
{
for(_i = 0; _i < 4; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));
}
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


double _id12_d_dep_0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

/* The initial step lowers this flag itself, so it runs once after each reset and not on every
   load. */
if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);



{
    /* Temperature may differ between loads, so it is read again here, ahead of the thermal noise
       formula that uses the stored value. */
    double newTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext));
    if(newTemp != pPrivateInfo->_systemTemp) pPrivateInfo->_execInvarCode = 1;
    pPrivateInfo->_systemTemp = newTemp;
}


/* The derivative of V/r with respect to V is 1/r: with r = 1000 the conductance is 0.001. The
   division goes through a checking helper because r is a parameter and could be zero. */
_id12_d_dep_0 = VLX_RealChkDiv(1.0, _RP[_id8], pInst, 13, ldr, 0);
/* With V(p) = 2, V(n) = 1 and r = 1000 this gives 0.001. It must be computed before the shot and
   flicker terms, which read it. */
_RV[_id12] = VLX_RealChkDiv((VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)), _RP[_id8], pInst, 13, ldr, 0);

_rhsVal[0] += _RV[_id12];
_quartetVal[0] += _id12_d_dep_0;

/* Noise has no large-signal value, so it adds zero to the current. Its real effect goes through
   the noise source below. */
_rhsVal[0] += 0;
if((ldr->pDoNoise)(ldr, pInst))
{
/* Thermal noise power 4kT/r. At 300 K and r = 1000 it is about 1.657e-23. */
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), VLX_RealChkDiv(((4*1.3806503e-23)*(pPrivateInfo->_systemTemp)), _RP[_id8], pInst, 15, ldr, 0));
/* The gain is an amplitude, so sqrt(m) raises the power by m, as for m uncorrelated devices in
   parallel: m = 4 gives a gain of 2. The multiplicity block at the end does not touch noise, so
   the factor has to be applied here. */
VLX_addNoise(&(pInst->pNoiseSrcs[0]), pPrivateInfo->_rhsPairArray[0]/*(p, n): pInst->pPorts[_id0], pInst->pPorts[_id1]*/, (sqrt(_RP[_id2]))*(1.0), ldr);
}

_rhsVal[0] += 0;
if((ldr->pDoNoise)(ldr, pInst))
{
/* Shot noise power 2q|I|, about 3.204e-22 for a current of 0.001. The absolute value keeps the
   power from going negative when the current reverses. */
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[1]), ((2*1.602176462e-19)*fabs(_RV[_id12])));
VLX_addNoise(&(pInst->pNoiseSrcs[1]), pPrivateInfo->_rhsPairArray[0]/*(p, n): pInst->pPorts[_id0], pInst->pPorts[_id1]*/, (sqrt(_RP[_id2]))*(1.0), ldr);
}

_rhsVal[0] += 0;
if((ldr->pDoNoise)(ldr, pInst))
{
/* Flicker power is kf*|I|^af at a frequency exponent of 1.0. For kf = 1e-12, af = 2 and I = 0.001
   it is 1e-18. Taking fabs also keeps a fractional af defined for reverse current. */
VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[2]), (_RP[_id9]*VLX_pow(fabs(_RV[_id12]), _RP[_id10], NULL, NULL)), 1.0);
VLX_addNoise(&(pInst->pNoiseSrcs[2]), pPrivateInfo->_rhsPairArray[0]/*(p, n): pInst->pPorts[_id0], pInst->pPorts[_id1]*/, (sqrt(_RP[_id2]))*(1.0), ldr);
}

_rhsVal[0] += 0;
if((ldr->pDoNoise)(ldr, pInst))
{
/* Uses the four-element literal filled in by initArrayLiterals, so the table does not change with
   bias or temperature. */
VLX_setNoiseTableArg(&(pInst->pNoiseSrcs[3]), pPrivateInfo->_arrayLit0);
VLX_addNoise(&(pInst->pNoiseSrcs[3]), pPrivateInfo->_rhsPairArray[0]/*(p, n): pInst->pPorts[_id0], pInst->pPorts[_id1]*/, (sqrt(_RP[_id2]))*(1.0), ldr);
}

/* The mag parameter is handed to the source before acContrib adds that source across p and n. The
   large-signal sum gets zero for it. */
VLX_set_acStim(pInst->pAC_Sources[0], _RP[_id11], 0, 0, -1.23e100);
_rhsVal[0] += 0;
VLX_acContrib(pInst->pAC_Sources[0], pInst->pPorts[_id0], pInst->pPorts[_id1], 1.0, ldr);


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Scales current and conductance together so that they stay consistent: with m = 3, 0.001 becomes
   0.003 in both. _RV keeps the value for one device. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



/* Lighter variant that reloads the right-hand side but not the derivative, which for this linear
   device does not depend on bias. Noise powers are set only in the full load. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

if((ldr->pDoNoise)(ldr, pInst))
{
for(_i = 0; _i < 4; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));
}
double _id12_d_dep_0 = 0.0;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);



{
    /* Same temperature tracking as in the full load, so whichever routine runs next compares
       against the latest value. */
    double newTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext));
    if(newTemp != pPrivateInfo->_systemTemp) pPrivateInfo->_execInvarCode = 1;
    pPrivateInfo->_systemTemp = newTemp;
}


/* Location: @DIR@/noise.va [line 13] */
_RV[_id12] = VLX_RealChkDiv(VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst), _RP[_id8], pInst, 13, ldr, 0);

_rhsVal[0] += _RV[_id12];

/* The five zero terms here stand for the four noise sources and the AC stimulus, none of which has
   a large-signal value. */
_rhsVal[0] += 0;

_rhsVal[0] += 0;

_rhsVal[0] += 0;

_rhsVal[0] += 0;

_rhsVal[0] += 0;
VLX_acContrib(pInst->pAC_Sources[0], pInst->pPorts[_id0], pInst->pPorts[_id1], 1.0, ldr);



    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Only the current is scaled, as this routine computes no derivative. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;

}


/* The module has no strobe work, but the empty function still gives the descriptor slot a valid
   target. */
static void _module1_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{

}



static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;




}



static void _module1_initArrayLiterals(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
/* Bounds are inclusive, so 0 to 3 makes four elements and must agree with the count of 4 below. */
VLX_setArrayBounds(pPrivateInfo->_arrayLit0, 0, 3);
/* The values are frequency and power pairs: 1e-20 at 1.0 and 1e-22 at 1e6. */
VLX_initRealArray(pPrivateInfo->_arrayLit0, 4, (double)1.0, (double)1e-20, (double)1e6, (double)1e-22);
}



/* Leaves the pointer in the block unchanged, so the block must not be used for loads afterwards.
   destroyInst frees it straight after this call. */
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


VLX_freeArray(pPrivateInfo->_arrayLit0);
}

static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



static void _module1_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RV = pPrivateInfo->_RV;
/* Variable kinds that the module lacks get null arrays, in line with the zero counts in the enums
   above. */
char **_SV = 0;
int *_IV = 0;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
/* With zero entries the loop does not run and pOutVal is left untouched. */
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
/* Any non-zero argument is stored as 1, so the flag holds just 0 or 1. */
pPrivateInfo->_execInvarCode = (force != 0);

}


static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


/* Returns the instance to its state before the first load, but keeps the private block, handles
   and sources in place. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

/* Makes the next load run the analog initial step, which lowers the flag again. */
pInst->needAnalogInitialLoad = 1;
}


/* An accepted time point has no history to record here; the call goes to setMemoryStates, which
   changes nothing. */
static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
}



static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
/* Lowering the flag is the whole job, since the module has no initial statements. If it stayed
   set, each load would call this routine again. */
pInst->needAnalogInitialLoad = 0;

}

/* Copies the persistent values into a staging struct, has them serialized to a string, and passes
   the string and its length back to the caller. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
/* Set before the serializer is called, so that the library can process this module's own fields
   without knowing their layout. */
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

/* Operators and events have no state in this module, so both counts are zero. */
pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* persistent variables */
{
    int i = 0;
    /* There is no local _RV in this function: the argument is a member name that the macro
       completes with a struct. */
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}

const char *str = VLX_SaveDeviceState(pState, pInst, length);
/* The staging struct is released only after the string has been built from it. */
VLX_free(pState->pPrivateInfo);
return str;
}

/* Mirrors the save: builds the same staging struct, fills it from the string, and then copies it
   into the live instance. */
static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* persistent variables */
{
    /* The staging struct starts out with the instance's current values, before the string is read. */
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}

/* On failure the staging struct and state data are released and the error is returned before
   anything is copied back, so this routine leaves the live current as it was. */
if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
return VLX_ERROR;
}


/* persistent variables */
{
    /* Reached only after a successful read. The copy must happen before the staging struct is
       freed below. */
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_RESTORE_ASSIGN(_RV[i]);
}

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

/* No ports, nodes or branches are vectors in this module, so there are no indices to check. */
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


}


/* Connects the simulator to the static functions above. A new callback has no effect until it is
   assigned here. */
static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
assert(pMD);
/* One array element minus the terminator gives 0 output variables. */
pMD->numOfOutVars = sizeof(OutVarDescArray__module1)/sizeof(VLX_OutVarDesc)-1;
pMD->outVarDescArray = OutVarDescArray__module1;
pMD->nonAlgebraicContents = 0;
pMD->pFinalizeTopology = _module1_finalizeAnalogTopology;
pMD->pCreateSystemStateVars = _module1_createSystemStateVars;
pMD->pReportTopology = _module1_reportTopology;
pMD->pCreateBranches = _module1_createBranches;
pMD->pSetStamp = _module1_setAnalogStamp;
pMD->pExecAnalogInitial = _module1_doAnalogInitial;
pMD->pGenLoad = _module1_genericAnalogLoad;
pMD->pGenLoadRHS = _module1_genericAnalogLoadRHS;
pMD->pDoStrobe = _module1_doAnalogStrobe;
pMD->pSetMemoryStates = _module1_setMemoryStates;
pMD->pResetMemoryStates = _module1_resetMemoryStates;
pMD->pTranAcceptPoint = _module1_tranAcceptPoint;
pMD->pForceExecInvarCode = _module1_forceExecInvarCode;
pMD->pGetOutVarInfo = _module1_getOutVarInfo;
pMD->pSaveDeviceState = _module1_saveDeviceState;
pMD->pRestoreDeviceState = _module1_restoreDeviceState;
pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;
pMD->pDestroyDevice = _module1_destroyInst;
}


#if defined __cplusplus
extern "C" {
#endif

#ifndef _WIN32
/* Public entry point. It carries the module name and C linkage, so it can be looked up by a plain
   symbol name, while the static registerCallbacks stays private to this source. */
void registerCallbacks_noisy(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
/* On Windows a DLL does not export a function by default, so the symbol has to be marked to be
   visible to the loading program. */
__declspec(dllexport) void registerCallbacks_noisy(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
