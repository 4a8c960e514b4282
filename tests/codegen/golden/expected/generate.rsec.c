/*
 * Implements the simulator callbacks for a two-port element between a and b: a resistance r in
 * parallel with a capacitance c. The current is split in two, with V / r going through the plain
 * arrays and the charge c * V through the arrays ending in Q, whose time derivative is left to the
 * simulator. Setup attaches a private block and fetches one handle per array; the loads then fill
 * matching local arrays and pass them on. Since both terms act directly on the port nodes, no
 * extra branch unknown is created. Save and restore carry one operator state for the time
 * derivative.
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
/* Indices into m_params.RP. Here c sits at 4 and r at 5, so the order must not be taken from the
   identifier numbers. */
enum _RealParam__module1_E {
    _id2=0, /* $mfactor */ 
    _id3=1, /* instance_param $angle */
    _id6=2, /* instance_param $xposition */
    _id7=3, /* instance_param $yposition */
    _id9=4, /* c */
    _id8=5, /* r */
    _CNT_rp__module1
};

enum _IntParam__module1_E {
    _id4=0, /* instance_param $hflip */
    _id5=1, /* instance_param $vflip */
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

enum _RealVar__module1_E {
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


enum _Port__module1_E {
_id0=0, /* a */
_id1=1, /* b */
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

/* Allocated in finalizeAnalogTopology and released in destroyInst. It holds handles and flags but
   no solution values, which the loads read afresh on each call. */
typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);


    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[1];
/* The Q arrays hold handles for charge and its derivative. They are separate from the plain ones
   because the simulator has to differentiate their content over time, while the resistive current
   is used as it stands. */
void *_rhsPairArrayQ[1];
void *_quartetArray[1];
void *_quartetArrayQ[1];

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

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[1];

    /* Nodal collapse indicators */
int numUniqueBranches;
} _PrivateInfo__module1;

/* Lives only for the length of one save or restore call and brings the serializer callback to the
   library. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */

    /* persistent variables*/

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

/* The operator state is counted in VLX_DeviceState rather than kept in this struct, so nothing is
   left to transfer here. */
static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;

/* persistent variables */
return dir;
}

/* Holds just the end marker, so the module offers no output variables. */
static VLX_OutVarDesc OutVarDescArray__module1[] = {
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


static const char *ChildModuleDefNames__module1[] = {
    0
};


static void _module1_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


}



static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Returns early if setup did not attach a block. No branch state variables are created for this
   module, so the private block is the one thing to free. */
static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
if(pPrivateInfo == 0) return;
VLX_free(pInst->pPrivateInfo);
}

/* The struct assignment brings over flags, counts and handles alike. The handles were fetched for
   pOrigInst, so the clone needs its own setAnalogStamp call to get entries for its own nodes. */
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



/* Fetches four handles for the same node pair. They differ in kind: resistive or charge on the
   right-hand side, and DC_ENTRY or DDT_ENTRY in the matrix. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;




pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], pInst->pPorts[_id1], LIN_DEP, pInst, pContext);

pPrivateInfo->_rhsPairArrayQ[0] = (pInst->pSimInterface->pGetRhsPairQ)(pInst->pPorts[_id0], pInst->pPorts[_id1], LIN_DEP, pInst, pContext);

pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pPorts[_id1], pInst->pPorts[_id0], pInst->pPorts[_id1], DC_ENTRY, LIN_DEP, pInst, pContext);

/* Same rows and columns as the resistive entry; DDT_ENTRY alone marks it as the derivative of a
   charge. With DC_ENTRY the capacitance would be taken for a conductance. */
pPrivateInfo->_quartetArrayQ[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pPorts[_id1], pInst->pPorts[_id0], pInst->pPorts[_id1], DDT_ENTRY, LIN_DEP, pInst, pContext);


}



/* Order matters: the block is attached to pInst first, the helpers that look it up follow, and the
   initial step clears needAnalogInitialLoad at the end. The return value is 1 on each call. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


pPrivateInfo->_pCloneSelf = _module1_clone;

pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

VLX_initFileDescs(pInst);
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




/* Resets the count and adds no branch, because the current is an explicit function of the port
   voltages. isDup[0] is not set here and keeps its value from allocation or cloning. */
static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
}



/* Reports one resistive link from a to b. The capacitance adds no DC path of its own, so there is
   no second report for it. */
static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


if (!pInst->pSimInterface->pReportTopology) return;
if (!pPrivateInfo->isDup[0])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id0], pInst->pPorts[_id1], TOPOLOGY_DC_RES, "_ub_a_b_i", pInst, pContext);
return;

}



/* Full load: evaluates current, charge and the derivatives of both by the port voltage, then
   passes one value of each kind to the loader. The four local arrays line up with the four handle
   arrays. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _rhsValQ[1];
double _quartetVal[1];
double _quartetValQ[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


/* Names ending in _d_dep_0 are derivatives by V(a, b); those ending in _d_opddt0 are derivatives
   by the time-derivative operator's result. */
double _Q_opddt0 = 0.0;
double _Q_opddt0_d_dep_0 = 0.0;
double _t0 = 0.0;
double _t0_d_dep_0 = 0.0;
double _t0_d_opddt0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




/* The operand of the time derivative is the plain voltage; c is applied later as a factor. That is
   valid because c is a parameter and does not change with the solution. */
_Q_opddt0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst));
_Q_opddt0_d_dep_0 = 1.0;
/* Resistive part only. The time derivative counts as 0 here, so c drops out of this value and
   comes back through the charge. With a at 2, b at 0.5 and r = 1000, this is 1.5 / 1000 = 0.0015,
   and the derivative below is 0.001. */
_t0 = (VLX_RealChkDiv((VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)), _RP[_id8], pInst, 9, ldr, 0) + (_RP[_id9]*0));
_t0_d_dep_0 = ((VLX_RealChkDiv(1.0, _RP[_id8], pInst, 9, ldr, 0)));
/* The current contains c times the operator's result, so its derivative by that result is c. */
_t0_d_opddt0 = ((1.0*_RP[_id9]));
_rhsVal[0] += _t0;
_quartetVal[0] += _t0_d_dep_0;
/* The chain rule gives the charge as V * c and its derivative as c. For V = 1.5 and c = 1e-6 the
   entries are 1.5e-6 and 1e-6. */
_rhsValQ[0] += _Q_opddt0*_t0_d_opddt0;
_quartetValQ[0] += _Q_opddt0_d_dep_0*_t0_d_opddt0;


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Current, charge and both derivatives take the same factor, as for that many elements in
   parallel. With a factor of 2 the current 0.0015 becomes 0.003 and the charge 1.5e-6 becomes
   3e-6. Leaving one out would break the match between residual and matrix. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);
(ldr->pLoadDerivQuartetQ)(1, pPrivateInfo->_quartetArrayQ, _quartetValQ, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



/* Evaluates current and charge without passing derivatives on. It must stay in step with
   genericAnalogLoad: a term added there but not here would make the two loads describe different
   elements. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


int _i;

double _rhsVal[1];
double _rhsValQ[1];
double _quartetVal[1];
double _quartetValQ[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] = 0.0;

double _Q_opddt0 = 0.0;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




_Q_opddt0 = VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst);
/* The term c * 0 again stands for the time derivative in the resistive part; the next line
   supplies the capacitive part as a charge. */
_rhsVal[0] += (VLX_RealChkDiv(VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst), _RP[_id8], pInst, 9, ldr, 0)+(_RP[_id9]*0));
_rhsValQ[0] += _Q_opddt0*(_RP[_id9]*1.0);



    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* The residuals need the factor here as well, so that they agree with derivatives the full load
   has scaled. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;

}


static void _module1_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{

}



static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;




}

static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Handles numOfEntries pairs, so the caller must supply arrays of at least that length. Zero
   entries leave pOutVal untouched. */
static void _module1_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RV = 0;
char **_SV = 0;
int *_IV = 0;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



/* Stores 0 or 1 whatever nonzero value comes in. */
static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
pPrivateInfo->_execInvarCode = (force != 0);

}


static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


/* Prepares for a new run: the invariant-code flag goes to 1 and the next load calls
   doAnalogInitial once before evaluating. */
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



/* Clearing the flag is the whole step, and it keeps later loads from calling this again. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* Collects the instance state into pState, lets the library turn it into a string and returns that
   string to the caller, who also gets the length through the pointer passed on. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

/* One operator state, for the time derivative of V(a, b). The count and the size of the pointer
   array below must change together if another operator is added. */
pState->numOfOperatorStates = 1;

pState->pOperatorState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */

const char *str = VLX_SaveDeviceState(pState, pInst, length);
/* Both helper arrays are reachable from pState while the library builds the string, so they are
   released only afterwards. */
VLX_free(pState->pPrivateInfo);
VLX_free(pState->pOperatorState);
return str;
}

/* Prepares pState with the same operator and event counts as the save, since the string was
   written for that shape. Returns VLX_OK or VLX_ERROR. */
static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 1;

pState->pOperatorState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */

if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
/* The error path frees the same three items as the success path, but restores no events and leaves
   the flag alone. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
return VLX_ERROR;
}


/* persistent variables */

VLX_RestoreEvents(pInst, pState);
/* Cleanup waits until the events have been restored from pState. The flag is raised last, so the
   next load starts from the restored state with _execInvarCode at 1. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


}


/* Connects the routines above to the descriptor; the simulator reaches them through these
   pointers, which is why they can all be static. pMD must point to a valid descriptor. */
static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
assert(pMD);
/* The subtraction removes the end marker: 1 - 1 = 0 output variables. */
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
/* Its name carries the module name, so it does not clash with other modules' entry points when
   they are linked together. */
void registerCallbacks_rsec(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
/* Windows needs the explicit export for the function to be visible outside the DLL. */
__declspec(dllexport) void registerCallbacks_rsec(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
