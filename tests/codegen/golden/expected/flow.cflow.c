/*
 * Models a two-terminal device whose current depends on V(p,q) and the integer parameters k and
 * mode, and hands its callbacks to the simulator through a module descriptor. Finalising the
 * topology allocates the private data, setting the stamp stores the right-hand-side and Jacobian
 * handles, and a load then computes the current and passes it on through those handles. The full
 * load also carries the derivative by V(p,q), while the RHS load repeats the same arithmetic
 * without it, so a change to one must be made in the other. Working values live in _RV and _IV,
 * which save and restore copy; _execInvarCode decides whether cached start values are rebuilt or
 * reused.
 */
#include "VLX_Interface.h"
#include "VLX_Version.h"
#include "VLX_SupportLib.h"


/* Finalisation and the argument wrapper call functions defined further down, so these prototypes
   have to come first. */
static double _fn__module1_poly(double _id18, int _id17, double _deriv[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static double _fnRHS__module1_poly(double _id18, int _id17, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs);
static double _fnScalarDeriv__module1_poly(double _id18, double _darg0, int _id17, double _darg1, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_initArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);
/* Indices into m_params.RP. The values are written out because they must agree with the order in
   which the parameter array is filled; the closing _CNT entry gives the number of slots. */
enum _RealParam__module1_E {
    _id2=0, /* $mfactor */ 
    _id3=1, /* instance_param $angle */
    _id6=2, /* instance_param $xposition */
    _id7=3, /* instance_param $yposition */
    _CNT_rp__module1
};

/* Indices into m_params.IP, under the same rule as the real parameters. Slot 2 bounds the summing
   loop in the loads and slot 3 selects the case that sets the multiplier. */
enum _IntParam__module1_E {
    _id4=0, /* instance_param $hflip */
    _id5=1, /* instance_param $vflip */
    _id8=2, /* k */
    _id9=3, /* mode */
    _CNT_ip__module1
};

enum _RealArrayParam__module1_E {
    _CNT_arp__module1
};

enum _IntArrayParam__module1_E {
    _CNT_aip__module1
};

enum _StringParam__module1_E {
    _CNT_sp__module1
};

/* Slots in _RV. The first four hold copies of arguments and locals of functions expanded inline in
   the loads; _id10 is the running sum and _id11 the factor it is finally multiplied by. Save and
   restore go by position, so reordering these changes the layout of a saved state. */
enum _RealVar__module1_E {
    _id23, 
    _id24, 
    _id27, 
    _id28, 
    _id10, 
    _id11, 
    _CNT_rv__module1
};

/* Slots in _IV. _id25 and _id26 are the limit and counter of the inlined polynomial, _id12 counts
   the outer loop and _id13 the fixed two-pass loop. */
enum _IntVar__module1_E {
    _id25, 
    _id26, 
    _id12, 
    _id13, 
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


/* Indices into pInst->pPorts. Voltages are taken as p minus q throughout, so swapping the two
   would flip the sign of V. */
enum _Port__module1_E {
_id0=0, /* p */
_id1=1, /* q */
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

/* Per-instance working data, allocated in finalizeAnalogTopology, reached through
   pInst->pPrivateInfo and freed in destroyInst. The values in _RV and _IV persist between loads,
   which is why each load must first reset or restore whatever it accumulates into. */
typedef struct
{
/* Set to _module1_clone at finalisation, so a holder of the private data can copy it without
   knowing its concrete type. */
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    double _RV[_CNT_rv__module1];
    int _IV[_CNT_iv__module1];

    /* Nonzero means the next load must run the bias-independent assignments and refill the caches;
       zero means it takes them from the caches. Both loads clear it as their last step. */
    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[1];
/* Handle for the Jacobian entries, filled by setAnalogStamp. It has to be in place before a full
   load passes it to pLoadDerivQuartet. */
void *_quartetArray[1];

    /* Memory states */

    /* Operator branches */

    /* Cache variables for invariance optimization */
    double _cache1__id10;
    /* Start value of the two-pass loop counter. The loop leaves the live counter at 2, so without
       this copy a later load would skip the loop altogether. */
    int _cache2__id13;

    /* Cross arg deriv info */

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* $limit() descriptors */

    /* RandDescs */
    unsigned long int _queryMask_1;

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[1];

    /* Nodal collapse indicators */
int numUniqueBranches;
} _PrivateInfo__module1;

/* Temporary image of the persistent variables, used only while a state is saved or restored. The
   caches, masks and matrix handles are left out, so a restore has to force the caches to be
   rebuilt. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */

    /* persistent variables*/
double _RV[6];
/* The literal sizes 6 and 4 must equal _CNT_rv__module1 and _CNT_iv__module1; a variable added to
   either enum also needs these sizes and the matching copy loops changed. */
int _IV[4];

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

/* Handles both directions with one body: dir is passed to each element macro, so reading and
   writing visit the fields in the same order, six doubles and then four ints. Changing that order
   makes previously saved strings unreadable. Returns dir unchanged. */
static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;

/* persistent variables */
{
int i = 0;
for(i = 0; i < 6; ++i)
VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
}
{
int i = 0;
for(i = 0; i < 4; ++i)
VLX_SRLZ_INT(pLocalState->_IV[i], pInst, dir);
}
return dir;
}

/* Holds just the closing row. registerCallbacks subtracts that row when it counts, so the module
   reports 1 - 1 = 0 output variables. */
static VLX_OutVarDesc OutVarDescArray__module1[] = {
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


/* A list ended by a null pointer; with nothing before the terminator it names no child modules. */
static const char *ChildModuleDefNames__module1[] = {
    0
};


static void _module1_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


}



/* Zeroes all six real and four integer slots. Called at finalisation and again by
   resetMemoryStates, so a reset instance starts from the same values as a new one. */
static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;
_RV[_id23] = 0;
_IV[_id25] = 0;
_IV[_id26] = 0;
_RV[_id24] = 0;
_RV[_id27] = 0;
_RV[_id28] = 0;
_RV[_id10] = 0;
_RV[_id11] = 0;
_IV[_id12] = 0;
_IV[_id13] = 0;
}



static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
/* An instance that never reached finalisation has no private data, so there is nothing to release. */
if(pPrivateInfo == 0) return;
VLX_free(pInst->pPrivateInfo);
}

/* Copies the private data by struct assignment. The copy is shallow: handle pointers, cached
   values and _execInvarCode come over as they are, so the clone carries the original's matrix
   handles until setAnalogStamp is run on it. The caller owns the returned block. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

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



/* Fetches the handles once so that loads need no matrix lookup. It writes into the private data,
   so finalisation has to come first. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;




/* One pair covers the equations at p and q, because the same current leaves one terminal and
   enters the other. */
pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], pInst->pPorts[_id1], NONLIN_DEP, pInst, pContext);


/* The port pair appears twice: once for the equations that receive the current and once for the
   voltage that controls it. One derivative value therefore serves the four entries (p,p), (p,q),
   (q,p) and (q,q). */
pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pPorts[_id1], pInst->pPorts[_id0], pInst->pPorts[_id1], DC_ENTRY, NONLIN_DEP, pInst, pContext);



}



/* Builds the private data and brings the instance to a loadable state. The order matters: the
   helpers called below read pInst->pPrivateInfo, so the block has to be attached before the first
   of them runs. Returns 1. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


pPrivateInfo->_pCloneSelf = _module1_clone;

pInst->pPrivateInfo = (void*) pPrivateInfo;

    /* Nothing is cached yet, so the first load has to compute the start values itself. */
    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

VLX_initFileDescs(pInst);
/* The mask for the "dc" analysis is formed once here; the loads AND it with the loader's current
   mask to decide whether to print. */
pPrivateInfo->_queryMask_1 = (pInst->pSimInterface->pFormAnalysisQueryMask)(pInst->pSimInterface, 1, "dc");
_module1_initPersistentVariables(pInst);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}




/* Creates no state variable for the p-q branch and only resets the count to 0; the device acts
   through its port equations alone. */
static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
}



/* Tells the simulator that p and q are joined by a DC resistive path. The hook is optional, hence
   the null test, and a branch marked in isDup is not reported again. */
static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


if (!pInst->pSimInterface->pReportTopology) return;
if (!pPrivateInfo->isDup[0])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id0], pInst->pPorts[_id1], TOPOLOGY_DC_RES, "_ub_p_q_i", pInst, pContext);
return;

}



/* Full load: evaluates the current and, beside each assignment that depends on V(p,q), its
   derivative in a matching _d_dep_0 local. For k=2, V=1 and mode 0 the sum is 1 + 2 = 3, plus 1
   gives 4, times 0.81 gives 3.24, so the current is 3.24e-3. The derivative runs 0 + 1 = 1, plus 1
   gives 2, times 0.81 gives 1.62, so the Jacobian value is 1.62e-3. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

/* Contributions are added with +=, so both accumulators must start at zero on each call. */
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
    int _rptIndx0;
/* Derivatives are locals that restart at zero on each load, unlike the values in _RV, which
   survive from the previous one. A variable that is only ever given a constant can therefore leave
   its derivative untouched. */
double _id10_d_dep_0 = 0.0;
double _id11_d_dep_0 = 0.0;
double _id23_d_dep_0 = 0.0;
double _id24_d_dep_0 = 0.0;
double _id27_d_dep_0 = 0.0;
double _id28_d_dep_0 = 0.0;
double _t0 = 0.0;
double _t0_d_dep_0 = 0.0;
double _t1 = 0.0;
double _t1_d_dep_0 = 0.0;
double _t1_dpow_df = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

/* Raised by resetMemoryStates; doAnalogInitial lowers it again, so the initial step runs once per
   reset. */
if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);



/* The sum is modified further down, so its start value has to be put back on each load. Without
   the restore in the else branch it would carry on from the previous result. */
if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

_RV[_id10] = (0);
/* --- Cache var load ---  blk:1 (a) */
pPrivateInfo->_cache1__id10 = _RV[_id10];
}
else
{
/* --- Cache var restore ---  blk:1(a) */
_RV[_id10] = pPrivateInfo->_cache1__id10;
}  /* end of _execInvarCode (blk:1(a)) */

/* Adds poly(V, i) for i = 0 to k-1, where poly(x, n) is 1 plus the sum of x^j / j for j = 1 to n.
   With k of zero or less the loop is skipped and the sum stays 0. */
_IV[_id12] = VLX_doubleToInt((0));
while((_IV[_id12]<_IP[_id8]))
{

/* The controlling voltage is itself the unknown, so its derivative is 1; every other derivative in
   this loop grows from this seed. */
_id24_d_dep_0 = 1.0;
_RV[_id24] = (VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst));

_IV[_id25] = _IV[_id12];

_IV[_id26] = (0);

/* Clears what the previous outer pass left behind. Without it the derivative of one poly expansion
   would leak into the next. */
_id23_d_dep_0 = 0.0;
_RV[_id23] = (0);

_RV[_id23] = (1.0);

_IV[_id26] = VLX_doubleToInt((1));
/* For i = 0 the body never runs and poly is just 1. The divisor starts at 1, so it cannot be zero. */
while((_IV[_id26]<=_IV[_id25]))
{

/* The third argument receives the derivative of the power by its base; multiplying by the base's
   own derivative applies the chain rule. For x=2 and j=3 the term is 8/3 and its derivative 12/3 =
   4. */
_t1 = VLX_pow(_RV[_id24], _IV[_id26], &_t1_dpow_df, NULL);
_t1_d_dep_0 = _t1_dpow_df*_id24_d_dep_0;
_t0 = (_RV[_id23] + VLX_RealChkDiv(_t1, _IV[_id26], pInst, 19, ldr, 0));
_t0_d_dep_0 = ((_id23_d_dep_0) + (VLX_RealChkDiv(_t1_d_dep_0, _IV[_id26], pInst, 19, ldr, 0)));
/* The new value and derivative are built in temporaries and stored together, so neither expression
   reads a half-updated pair. */
_id23_d_dep_0 = _t0_d_dep_0;
_RV[_id23] = _t0;

/* For-loop increment */
_IV[_id26] = VLX_doubleToInt((_IV[_id26] + (1)));
}

_t0 = (_RV[_id10] + _RV[_id23]);
_t0_d_dep_0 = ((_id10_d_dep_0) + (_id23_d_dep_0));
_id10_d_dep_0 = _t0_d_dep_0;
_RV[_id10] = _t0;

/* For-loop increment */
_IV[_id12] = VLX_doubleToInt((_IV[_id12] + (1)));
}
if(pPrivateInfo->_execInvarCode)   /* (blk:2) */
{

_IV[_id13] = (0);
/* --- Cache var load ---  blk:2 (a) */
pPrivateInfo->_cache2__id13 = _IV[_id13];
}
else
{
/* --- Cache var restore ---  blk:2(a) */
_IV[_id13] = pPrivateInfo->_cache2__id13;
}  /* end of _execInvarCode (blk:2(a)) */

/* Two passes of 0.5*V add V in total, and 1 to the derivative. */
while((_IV[_id13]<2))
{

_t0 = (_RV[_id10] + ((0.5)*(VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst))));
_t0_d_dep_0 = ((_id10_d_dep_0) + (1.0*(0.5)));
_id10_d_dep_0 = _t0_d_dep_0;
_RV[_id10] = _t0;

_IV[_id13] = (_IV[_id13] + (1));
}

/* A fixed repeat count of 2 scales the sum by 0.9 * 0.9 = 0.81. The derivative takes the same
   factor because the factor is constant. */
for(_rptIndx0 = 2; _rptIndx0 > 0; --_rptIndx0)
{

_id10_d_dep_0 = _id10_d_dep_0*(0.9);
_RV[_id10] = (_RV[_id10]*(0.9));
}
{
    int _caseVal = _IP[_id9];
if((_caseVal == 0))
{

/* A constant multiplier: its derivative keeps the initial zero, so only the sum contributes to the
   Jacobian. */
_RV[_id11] = (1e-3);

}
else if((_caseVal == 1) || (_caseVal == 2))
{

_id28_d_dep_0 = 1.0;
_RV[_id28] = (VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst));

/* Modes 1 and 2 use the running sum as an output of an inlined function, so everything accumulated
   above is discarded, and its derivative with it. The sum becomes V*V and the multiplier 2e-3 *
   2V, giving a current of 4e-3 * V^3. For V=2 that is 4 * 8e-3 = 3.2e-2. */
_id10_d_dep_0 = 0.0;
_RV[_id10] = (0);

_RV[_id27] = (0);

_t0 = (_RV[_id28]*_RV[_id28]);
_t0_d_dep_0 = ((_id28_d_dep_0)*_RV[_id28] + _RV[_id28]*(_id28_d_dep_0));
_id10_d_dep_0 = _t0_d_dep_0;
_RV[_id10] = _t0;

_id27_d_dep_0 = _id28_d_dep_0*(2);
_RV[_id27] = ((2)*_RV[_id28]);

_id11_d_dep_0 = _id27_d_dep_0*(2e-3);
_RV[_id11] = ((2e-3)*_RV[_id27]);

}
else
{

/* Any other mode picks a constant by the sign of V; V = 0 takes 1e-4. The step is not
   differentiated, so the multiplier counts as constant on either side. */
_RV[_id11] = ( (VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst)>0) ? 1e-3 : 1e-4 );

}
}

_t0 = (_RV[_id11]*_RV[_id10]);
/* Product rule. In mode 1 with V=2 this is 4e-3 * 4 + 8e-3 * 4 = 4.8e-2, which equals 12e-3 * V^2. */
_t0_d_dep_0 = ((_id11_d_dep_0)*_RV[_id10] + _RV[_id11]*(_id10_d_dep_0));
_rhsVal[0] += _t0;
_quartetVal[0] += _t0_d_dep_0;

if(( (_globalMask & pPrivateInfo->_queryMask_1) ? 1 : 0))
{

/* Reached only when the loader's mask includes the dc bit, and then only if the loader asks for
   output. The printed value is the sum before the multiplier and $mfactor; in modes 1 and 2 it is
   V*V. */
if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "acc = %lg", ((double)_RV[_id10]));
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "\n");
}
}


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Current and derivative must be scaled by the same $mfactor, or the Jacobian would no longer
   match the current being loaded. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



/* Current-only load, for when the Jacobian is not needed. It follows the full load step by step,
   shares its _RV and _IV slots and caches, and also clears _execInvarCode, so either load may come
   first after a reset. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
    int _rptIndx0;
double _id10_d_dep_0 = 0.0;
double _id11_d_dep_0 = 0.0;
double _id23_d_dep_0 = 0.0;
double _id24_d_dep_0 = 0.0;
double _id27_d_dep_0 = 0.0;
double _id28_d_dep_0 = 0.0;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);



if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

/* Location: @DIR@/flow.va [line 32] */
_RV[_id10] = 0;
/* --- Cache var load ---  blk:1 (a) */
pPrivateInfo->_cache1__id10 = _RV[_id10];
}
else
{
/* --- Cache var restore ---  blk:1(a) */
_RV[_id10] = pPrivateInfo->_cache1__id10;
}  /* end of _execInvarCode (blk:1(a)) */

_IV[_id12] = 0;
/* The inner loop restarts for each i, so the power terms evaluated number 0 + 1 + ... + (k-1); k=4
   takes 6 of them. */
while((_IV[_id12]<_IP[_id8]))
{

/* Location: @DIR@/flow.va [line 34] */
_RV[_id24] = VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst);

/* Location: @DIR@/flow.va [line 34] */
_IV[_id25] = _IV[_id12];

/* Location: @DIR@/flow.va [line 34] */
_IV[_id26] = 0;

/* Location: @DIR@/flow.va [line 16] */
_RV[_id23] = 0;

/* Location: @DIR@/flow.va [line 17] */
_RV[_id23] = 1.0;

_IV[_id26] = 1;
while((_IV[_id26]<=_IV[_id25]))
{

/* Location: @DIR@/flow.va [line 19] */
_RV[_id23] = (_RV[_id23]+VLX_RealChkDiv(VLX_pow(_RV[_id24], _IV[_id26], NULL, NULL), _IV[_id26], pInst, 19, ldr, 0));

/* For-loop increment */
_IV[_id26] = (_IV[_id26]+1);
}

/* Location: @DIR@/flow.va [line 34] */
_RV[_id10] = (_RV[_id10]+_RV[_id23]);

/* For-loop increment */
_IV[_id12] = (_IV[_id12]+1);
}
if(pPrivateInfo->_execInvarCode)   /* (blk:2) */
{

/* Location: @DIR@/flow.va [line 35] */
_IV[_id13] = 0;
/* --- Cache var load ---  blk:2 (a) */
pPrivateInfo->_cache2__id13 = _IV[_id13];
}
else
{
/* --- Cache var restore ---  blk:2(a) */
_IV[_id13] = pPrivateInfo->_cache2__id13;
}  /* end of _execInvarCode (blk:2(a)) */

while((_IV[_id13]<2))
{

/* Location: @DIR@/flow.va [line 37] */
_RV[_id10] = (_RV[_id10]+(0.5*VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst)));

/* Location: @DIR@/flow.va [line 38] */
_IV[_id13] = (_IV[_id13]+1);
}

for(_rptIndx0 = 2; _rptIndx0 > 0; --_rptIndx0)
{

/* Location: @DIR@/flow.va [line 41] */
_RV[_id10] = (_RV[_id10]*0.9);
}
{
    int _caseVal = _IP[_id9];
/* Only modes 1 and 2 overwrite the running sum; the other modes keep the value built by the loops
   above. */
if((_caseVal == 0))
{

/* Location: @DIR@/flow.va [line 43] */
_RV[_id11] = 1e-3;

}
else if((_caseVal == 1) || (_caseVal == 2))
{

/* Location: @DIR@/flow.va [line 44] */
_RV[_id28] = VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst);

/* Location: @DIR@/flow.va [line 26] */
_RV[_id10] = 0;

/* Location: @DIR@/flow.va [line 26] */
_RV[_id27] = 0;

/* Location: @DIR@/flow.va [line 27] */
_RV[_id10] = (_RV[_id28]*_RV[_id28]);

/* Location: @DIR@/flow.va [line 28] */
_RV[_id27] = (2*_RV[_id28]);

/* Location: @DIR@/flow.va [line 44] */
_RV[_id11] = (2e-3*_RV[_id27]);

}
else
{

/* Location: @DIR@/flow.va [line 45] */
_RV[_id11] = ( (VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst)>0) ? 1e-3 : 1e-4 );

}
}

/* For V=-2, k=1 and mode 3 the sum is 1 - 2 = -1, scaled to -0.81, and the multiplier is 1e-4, so
   the current is -8.1e-5. */
_rhsVal[0] += (_RV[_id11]*_RV[_id10]);

if(( (_globalMask & pPrivateInfo->_queryMask_1) ? 1 : 0))
{

if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "acc = %lg", ((double)_RV[_id10]));
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "\n");
}
}



    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;

}


/* Strobe output is produced by repeating the whole RHS load, so calling this also passes a
   right-hand-side value to ldr and rewrites the working variables. */
static void _module1_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_module1_genericAnalogLoadRHS(pInst, ldr);
}



static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
    int _rptIndx0;


}

static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Fills one output value per descriptor. The null arrays stand for variable kinds this module does
   not have, and with no output variables registered the expected entry count is 0. */
static void _module1_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RV = pPrivateInfo->_RV;
char **_SV = 0;
int *_IV = pPrivateInfo->_IV;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



/* Any nonzero force makes the next load rebuild its cached start values; zero lets it reuse them.
   The flag is normalised to 0 or 1. */
static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
pPrivateInfo->_execInvarCode = (force != 0);

}


static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


/* Returns the instance to its state before the first load: caches marked stale, working variables
   zeroed and the initial step requested again. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

pInst->needAnalogInitialLoad = 1;
}


static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
}



/* There are no initial statements to run, so lowering the request flag is the whole job; ldr is
   not used. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* Copies the working variables into a temporary image and has the support library turn it into a
   string, whose length is returned through the pointer. The image is freed only after the string
   has been built. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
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
    int i = 0;
    for(i = 0; i < 6; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}
{
    int i = 0;
    for(i = 0; i < 4; ++i)
        VLX_SAVE_ASSIGN(_IV[i]);
}

const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
return str;
}

/* Reads a saved string into a temporary image and copies it to the instance only on success. On
   VLX_ERROR the image and the state data are freed and the working variables keep their previous
   values. */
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
    int i = 0;
    for(i = 0; i < 6; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}
{
    int i = 0;
    for(i = 0; i < 4; ++i)
        VLX_SAVE_ASSIGN(_IV[i]);
}

/* Test the result before any copy back; past this point the instance's own variables are
   overwritten. */
if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
return VLX_ERROR;
}


/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 6; ++i)
        VLX_RESTORE_ASSIGN(_RV[i]);
}
{
    int i = 0;
    for(i = 0; i < 4; ++i)
        VLX_RESTORE_ASSIGN(_IV[i]);
}

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

/* Entry point for calling poly with generic parameter values. It converts the arguments to a real
   and an integer, replaces a null loader with the static-check one and tags the result as real. */
static VLX_ParamValue _fnWrap__module1_poly(VLX_ParamValue arg[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)
{
VLX_ParamValue retVal;
if(ldr == 0) ldr = &VLX_StaticCheckLoader;
retVal.paramType = VLX_REAL_PARAM;
retVal.paramVal.dval = _fnRHS__module1_poly(convToReal(arg[0], pInst), convToInt(arg[1], pInst), ldr, pInst, valuePtrs);
return retVal;
}





/* Evaluates poly with its derivative by the real argument. For x=2 and n=3 the value is 1 + 2 +
   4/2 + 8/3, about 7.667, and the derivative 1 + 2 + 4 = 7. For n below 1 it returns 1 with
   derivative 0. pInst may be null. */
static double _fn__module1_poly(double _id18, int _id17, double _deriv[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
double _id15_dx = 0.0;
double _t0 = 0.0;
double _t0_dx = 0.0;
double _t1 = 0.0;
double _t1_dpow_df = 0.0;
double _t1_dx = 0.0;
double _id15 = 0.0;
int _id16 = 0;

_id15 = (1.0);

_id16 = VLX_doubleToInt((1));
while((_id16<=_id17))
{

_t1 = VLX_pow(_id18, _id16, &_t1_dpow_df, NULL);
_t1_dx = _t1_dpow_df*1.0;
_t0 = (_id15 + VLX_RealChkDiv(_t1, _id16, pInst, 19, NULL, 0));
_t0_dx = ((_id15_dx) + (VLX_RealChkDiv(_t1_dx, _id16, pInst, 19, NULL, 0)));
_id15_dx = _t0_dx;
_id15 = _t0;

/* For-loop increment */
_id16 = VLX_doubleToInt((_id16 + (1)));
}


/* Callers that want only the value may pass null. The second entry is zero because the integer
   argument is not differentiated. */
if(_deriv != 0)
{
_deriv[0] = _id15_dx;
_deriv[1] = 0.0;
}
return _id15;
}



/* Value-only form of poly. When pInst is null the parameter arrays come from valuePtrs, which must
   then be valid. */
static double _fnRHS__module1_poly(double _id18, int _id17, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : valuePtrs->RP;
int *_IP = pInst ? pInst->m_params.IP : valuePtrs->IP;
unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
double _id15 = 0.0;
int _id16 = 0;

/* Location: @DIR@/flow.va [line 17] */
_id15 = 1.0;

_id16 = 1;
while((_id16<=_id17))
{

/* Location: @DIR@/flow.va [line 19] */
_id15 = (_id15+VLX_RealChkDiv(VLX_pow(_id18, _id16, NULL, NULL), _id16, pInst, 19, NULL, 0));

/* For-loop increment */
_id16 = (_id16+1);
}


return _id15;
}



/* Gives the total derivative of poly for an argument that itself depends on something else: the
   partial by the real argument times _darg0. The integer argument contributes nothing, so _darg1
   does not enter, and the function value is dropped. */
static double _fnScalarDeriv__module1_poly(double _id18, double _darg0, int _id17, double _darg1, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double _deriv[2];
double _derivTot = 0.0;
_fn__module1_poly(_id18, _id17, _deriv, ldr, pInst);
_derivTot += _deriv[0]*_darg0;
return _derivTot;
}



/* Each row gives a name, an argument count and a wrapper; sq2 has a null wrapper. numOfExportFuncs
   is a literal 2, so it has to change together with the rows. */
static VLX_ExportFunc _module1_ExportFuncArray[] = {
{"poly", 2, _fnWrap__module1_poly},
{"sq2", 2, 0},
};

static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


}


/* Fills the descriptor through which the simulator reaches the static functions above.
   restoreDeviceState also calls back through pForceExecInvarCode, so that entry must be set before
   a state is restored. */
static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
/* The check disappears when NDEBUG is defined, so the caller must supply a valid descriptor in any
   case. */
assert(pMD);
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
pMD->numOfExportFuncs = 2;
pMD->exportFuncArray = _module1_ExportFuncArray;
}


#if defined __cplusplus
extern "C" {
#endif

#ifndef _WIN32
/* The only function with external linkage on this platform. C linkage keeps the symbol name
   unmangled, so it can be looked up by name even when the code is built as C++. */
void registerCallbacks_cflow(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
/* Same entry point for Windows, where a DLL symbol has to be exported explicitly to be visible to
   the loading program. */
__declspec(dllexport) void registerCallbacks_cflow(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
