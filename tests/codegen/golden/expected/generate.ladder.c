/*
 * Implements the simulator callbacks for a chain of four equal resistive segments across the five
 * nodes of vector x, closed by a zero-volt branch from x[4] to port q. registerCallbacks hands the
 * routines to the simulator through a module descriptor. Setup attaches a private block to the
 * instance, creates the voltage branch and then fetches matrix and right-hand-side handles, which
 * need that branch to exist. The load routines add contributions into local arrays and pass them
 * on together with the handles, so the indices of both must agree. Reset and restore raise flags
 * that a later load lowers.
 */
#include "VLX_Interface.h"
#include "VLX_Version.h"
#include "VLX_SupportLib.h"


static void _module2_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module2_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module2_initArrayLiterals(VLX_DeviceInst *pInst);
static void _module2_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void _module2_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void _module2_checkVectorIndices(VLX_DeviceInst *pInst);
/* Slots in m_params.RP. The numbers are array indices, so they must agree with the parameter
   layout, and the count stays last: after _id20=4 it becomes 5. */
enum _RealParam__module2_E {
    _id13=0, /* $mfactor */ 
    _id14=1, /* instance_param $angle */
    _id17=2, /* instance_param $xposition */
    _id18=3, /* instance_param $yposition */
    _id20=4, /* rtot */
    _CNT_rp__module2
};

enum _IntParam__module2_E {
    _id15=0, /* instance_param $hflip */
    _id16=1, /* instance_param $vflip */
    _CNT_ip__module2
};

enum _RealArrayParam__module2_E {
    _CNT_arp__module2
};

enum _IntArrayParam__module2_E {
    _CNT_aip__module2
};

enum _StringParam__module2_E {
    _CNT_sp__module2
};

enum _RealVar__module2_E {
    _CNT_rv__module2
};

enum _IntVar__module2_E {
    _CNT_iv__module2
};

/* _id21 takes index 0, which makes the count 1 and gives _GV one element. */
enum _GenVar__module2_E {
    _id21, 
    _CNT_gv__module2
};

enum _StringVar__module2_E {
    _CNT_sv__module2
};

enum _RegVar__module2_E {
    _CNT_reg__module2
};

enum _ArrayRealVar__module2_E {
    _CNT_arv__module2
};

enum _ArrayIntVar__module2_E {
    _CNT_aiv__module2
};

enum _DigVar__module2_E {
    _CNT_dig__module2
};


enum _Port__module2_E {
_id11=0, /* p */
_id12=1, /* q */
_CNT_port__module2
};


enum _LocalStateVar__module2_E {

    /* Internal nodes */

    /* Branches */
    _id26,  /* VoltageBranch for _ub_2i4x_q */
_CNT_locsv__module2
};


enum _Vector__module2_E {
/* Port vectors */
/* Internal node vectors */
    _id19=0, /* x */
/* Branch vectors */
/* Reg vectors */
_CNT_vec__module2
};

/* Per-instance working data, held in pInst->pPrivateInfo as a void pointer and freed in
   destroyInst. Clone copies it by plain assignment, so a new member that owns memory would be
   shared by two instances unless clone duplicates it. */
typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    int _GV[_CNT_gv__module2];

    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[6];
/* Slot k here, and in _rhsPairArray, belongs to slot k of the local value arrays in the load
   routines. Slots 0 to 3 are the segments; 4 and 5 serve the voltage branch. */
void *_quartetArray[6];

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
char isDup[5];

    /* Nodal collapse indicators */
int numUniqueBranches;
} _PrivateInfo__module2;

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
} _SaveState__module2;

/* There is no private state to transfer, so dir is returned unchanged and no data is touched. */
static VLX_SrlzDirE _serializeState__module2(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module2 *pLocalState = (_SaveState__module2 *) pvLocalState;

/* persistent variables */
return dir;
}

/* The VLX_OUT_INVALID entry is an end marker, which registerCallbacks subtracts from the count. */
static VLX_OutVarDesc OutVarDescArray__module2[] = {
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


static const char *ChildModuleDefNames__module2[] = {
"rsec",
    0
};


static void _module2_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;

VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


}



static void _module2_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Does nothing when no private block is attached. Otherwise the branch state variables made by
   createBranches are released before the block is freed. */
static void
_module2_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
int i;
if(pPrivateInfo == 0) return;
VLX_ReleaseBranchStateVars(pInst);
VLX_free(pInst->pPrivateInfo);
}

/* Returns a new block and leaves attaching it to pCloneInst to the caller. The handle arrays are
   copied as plain pointers, so the clone keeps the original's handles until setAnalogStamp runs
   for it. */
static void *_module2_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module2 *pOrig = (_PrivateInfo__module2 *)pvOrig;
_PrivateInfo__module2 *pClone = VLX_CALLOC(_PrivateInfo__module2, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

pClone->numUniqueBranches = pOrig->numUniqueBranches;

{
int i;
for(i = 0; i < 5; ++i)
{
pClone->isDup[i] = pOrig->isDup[i];
}
}
return pClone;
}



/* Must run after createBranches, because pStateVars[_id26] is passed as the unknown for the branch
   current. The contributions are linear in the unknowns and LIN_DEP is passed for each handle; a
   nonlinear term would call for another look at that argument. */
static void _module2_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;




pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)((VLX_VECTOR( _id19, 0)), (VLX_VECTOR( _id19, 1)), LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[1] = (pInst->pSimInterface->pGetRhsPair)((VLX_VECTOR( _id19, 1)), (VLX_VECTOR( _id19, 2)), LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[2] = (pInst->pSimInterface->pGetRhsPair)((VLX_VECTOR( _id19, 2)), (VLX_VECTOR( _id19, 3)), LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[3] = (pInst->pSimInterface->pGetRhsPair)((VLX_VECTOR( _id19, 3)), (VLX_VECTOR( _id19, 4)), LIN_DEP, pInst, pContext);
/* Slot 5 is the node pair that receives the branch current, slot 4 the branch's own equation.
   Swapping the two would put the current into the voltage equation. */
pPrivateInfo->_rhsPairArray[5] = (pInst->pSimInterface->pGetRhsPair)((VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[4] = (pInst->pSimInterface->pGetRhsPair)(pInst->pStateVars[_id26], 0, LIN_DEP, pInst, pContext);


/* The first two arguments are rows, the next two columns. For a segment both pairs are the same
   nodes, so one derivative g serves four positions: +g on the diagonal and -g across. */
pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)((VLX_VECTOR( _id19, 0)), (VLX_VECTOR( _id19, 1)), (VLX_VECTOR( _id19, 0)), (VLX_VECTOR( _id19, 1)), DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[1] = (pInst->pSimInterface->pGetDerivQuartet)((VLX_VECTOR( _id19, 1)), (VLX_VECTOR( _id19, 2)), (VLX_VECTOR( _id19, 1)), (VLX_VECTOR( _id19, 2)), DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[2] = (pInst->pSimInterface->pGetDerivQuartet)((VLX_VECTOR( _id19, 2)), (VLX_VECTOR( _id19, 3)), (VLX_VECTOR( _id19, 2)), (VLX_VECTOR( _id19, 3)), DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[3] = (pInst->pSimInterface->pGetDerivQuartet)((VLX_VECTOR( _id19, 3)), (VLX_VECTOR( _id19, 4)), (VLX_VECTOR( _id19, 3)), (VLX_VECTOR( _id19, 4)), DC_ENTRY, LIN_DEP, pInst, pContext);
/* Node rows against the branch current. Slot 5 is the mirror case: the branch row against the
   voltages of x[4] and q. */
pPrivateInfo->_quartetArray[4] = (pInst->pSimInterface->pGetDerivQuartet)((VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], pInst->pStateVars[_id26], 0, DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[5] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pStateVars[_id26], 0, (VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], DC_ENTRY, LIN_DEP, pInst, pContext);



}



/* The block is stored in pInst before the helpers run, since they fetch it from there. The initial
   and static-check steps get VLX_StaticCheckLoader because this callback receives no loader of its
   own. */
static int _module2_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module2 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module2, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


pPrivateInfo->_pCloneSelf = _module2_clone;

pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_execInvarCode = 1;

_module2_initVarArrays(pInst);

VLX_initFileDescs(pInst);
_module2_initPersistentVariables(pInst);
_module2_initVectorData(pInst, pContext);
_module2_checkVectorIndices( pInst );


/* Also clears needAnalogInitialLoad, so the loads skip this step until the flag is raised again. */
_module2_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module2_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




static void _module2_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
}




/* Records the branch in pStateVars, where the stamp and load routines look it up. Only isDup[4] is
   set here; entries 0 to 3 keep their value from allocation or cloning. */
static void _module2_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
pSV = VLX_CreateBranchStateVar("_ub_2i4x_q_i", VLX_VOLTAGE_BRANCH, (VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], pInst, pContext);
if(pSV->pBranchInfo->id < 0)
{
/* A negative id marks a branch without a number. It gets 0 here and the count becomes 1; a branch
   that already has an id keeps it and leaves the count at 0. */
pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;
}
/* A dupCount of 1 gives 0, and this instance loads the branch; 2 gives 1, and the loads and the
   topology report pass over it. */
if (pSV) pPrivateInfo->isDup[4] = (pSV->pBranchInfo->dupCount > 1);
pInst->pStateVars[_id26] = pSV;
}



/* Describes the DC connections as four resistive links and one short. The interface may leave
   pReportTopology null, hence the early return. It reads isDup[4], so createBranches has to come
   first. */
static void _module2_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


if (!pInst->pSimInterface->pReportTopology) return;
if (!pPrivateInfo->isDup[0])
(pInst->pSimInterface->pReportTopology)((VLX_VECTOR( _id19, 0)), (VLX_VECTOR( _id19, 1)), TOPOLOGY_DC_RES, "_ub_2i0x_2i1x_i", pInst, pContext);
if (!pPrivateInfo->isDup[1])
(pInst->pSimInterface->pReportTopology)((VLX_VECTOR( _id19, 1)), (VLX_VECTOR( _id19, 2)), TOPOLOGY_DC_RES, "_ub_2i1x_2i2x_i", pInst, pContext);
if (!pPrivateInfo->isDup[2])
(pInst->pSimInterface->pReportTopology)((VLX_VECTOR( _id19, 2)), (VLX_VECTOR( _id19, 3)), TOPOLOGY_DC_RES, "_ub_2i2x_2i3x_i", pInst, pContext);
if (!pPrivateInfo->isDup[3])
(pInst->pSimInterface->pReportTopology)((VLX_VECTOR( _id19, 3)), (VLX_VECTOR( _id19, 4)), TOPOLOGY_DC_RES, "_ub_2i3x_2i4x_i", pInst, pContext);
if (!pPrivateInfo->isDup[4])
(pInst->pSimInterface->pReportTopology)((VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], TOPOLOGY_DC_SHORT, "_ub_2i4x_q_i", pInst, pContext);
return;

}



/* Full load: residuals and derivatives. The arrays start at zero because contributions are added
   with +=, and the entries skipped for a duplicate branch are still passed on, as zeros. */
static void _module2_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[6];
double _quartetVal[6];
for(_i = 0; _i < 6; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 6; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;



if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module2_doAnalogInitial(pInst, &VLX_StaticCheckLoader);





/* A segment has a quarter of the total resistance, so its current is V * 4 / rtot. With rtot =
   1000 and 0.5 between the nodes this adds 0.002, and the derivative below is 4 / 1000 = 0.004. */
_rhsVal[0] += VLX_RealChkDiv(((VLX_V((VLX_VECTOR( _id19, 0)), ldr, pInst)-VLX_V((VLX_VECTOR( _id19, 1)), ldr, pInst))*(4)), _RP[_id20], pInst, 20, ldr, 0);
_quartetVal[0] += VLX_RealChkDiv(1.0*(4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[1] += VLX_RealChkDiv(((VLX_V((VLX_VECTOR( _id19, 1)), ldr, pInst)-VLX_V((VLX_VECTOR( _id19, 2)), ldr, pInst))*(4)), _RP[_id20], pInst, 20, ldr, 0);
_quartetVal[1] += VLX_RealChkDiv(1.0*(4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[2] += VLX_RealChkDiv(((VLX_V((VLX_VECTOR( _id19, 2)), ldr, pInst)-VLX_V((VLX_VECTOR( _id19, 3)), ldr, pInst))*(4)), _RP[_id20], pInst, 20, ldr, 0);
_quartetVal[2] += VLX_RealChkDiv(1.0*(4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[3] += VLX_RealChkDiv(((VLX_V((VLX_VECTOR( _id19, 3)), ldr, pInst)-VLX_V((VLX_VECTOR( _id19, 4)), ldr, pInst))*(4)), _RP[_id20], pInst, 20, ldr, 0);
_quartetVal[3] += VLX_RealChkDiv(1.0*(4), _RP[_id20], pInst, 20, ldr, 0);

/* The contributed voltage is 0; the actual voltage is subtracted further down, so the entry ends
   as target minus actual. */
_rhsVal[4] += (0);


    /* ===== Load code for intrinsic branches ==== */
if (!pPrivateInfo->isDup[4])
{
/* The branch current is an unknown of its own. It enters the equations of x[4] and q directly,
   hence the derivative of 1. */
_rhsVal[5] += VLX_I(pInst->pStateVars[_id26], ldr, pInst);
_quartetVal[4] += 1.0;
/* Leaves 0 - V(x[4], q), which vanishes when both nodes are equal. With x[4] at 0.3 and q at 0.1
   the entry is -0.2; the derivative of -1 carries the same sign. */
_rhsVal[4] -= VLX_V2((VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], ldr, pInst);
_quartetVal[5] -= 1.0;
}

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id13] != 1.0)
{
/* Residuals and derivatives need the same factor, or they would no longer describe the same
   equations. A factor of 3 turns 0.002 into 0.006 and 0.004 into 0.012. Scaling the branch
   equation does not move its solution at 0 volts. */
for(_i = 0; _i < 6; ++_i) _rhsVal[_i] *= _RP[_id13];
for(_i = 0; _i < 6; ++_i) _quartetVal[_i] *= _RP[_id13];
}
(ldr->pLoadRhsPair)(6, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(6, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



/* Residual-only variant of genericAnalogLoad that passes no derivatives on. Its expressions must
   give the same values as the full load, so a change to one routine has to be made in the other. */
static void _module2_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


int _i;

double _rhsVal[6];
double _quartetVal[6];
for(_i = 0; _i < 6; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 6; ++_i) _quartetVal[_i] = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module2_doAnalogInitial(pInst, &VLX_StaticCheckLoader);





_rhsVal[0] += VLX_RealChkDiv((VLX_V2((VLX_VECTOR( _id19, 0)), (VLX_VECTOR( _id19, 1)), ldr, pInst)*4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[1] += VLX_RealChkDiv((VLX_V2((VLX_VECTOR( _id19, 1)), (VLX_VECTOR( _id19, 2)), ldr, pInst)*4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[2] += VLX_RealChkDiv((VLX_V2((VLX_VECTOR( _id19, 2)), (VLX_VECTOR( _id19, 3)), ldr, pInst)*4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[3] += VLX_RealChkDiv((VLX_V2((VLX_VECTOR( _id19, 3)), (VLX_VECTOR( _id19, 4)), ldr, pInst)*4), _RP[_id20], pInst, 20, ldr, 0);

_rhsVal[4] += 0;



    /* ===== Load code for intrinsic branches ==== */
if (!pPrivateInfo->isDup[4])
{
_rhsVal[5] += VLX_I(pInst->pStateVars[_id26], ldr, pInst);
_rhsVal[4] -= VLX_V2((VLX_VECTOR( _id19, 4)), pInst->pPorts[_id12], ldr, pInst);
}

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id13] != 1.0)
{
for(_i = 0; _i < 6; ++_i) _rhsVal[_i] *= _RP[_id13];
}
(ldr->pLoadRhsPair)(6, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;

}


static void _module2_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{

}



/* Puts the genvar back to 0. The private block must be attached already, because _GV lies inside
   it. */
static void _module2_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


_GV[_id21] = 0;


}

static void _module2_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Both pDesc and pOutVal must hold at least numOfEntries elements. The variable tables are null,
   in line with the zero variable counts above, and with the registered count of 0 the loop does
   not run. */
static void _module2_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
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



static void _module2_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
pPrivateInfo->_execInvarCode = (force != 0);

}


static void _module2_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
}


/* Raises both flags, so the next load runs doAnalogInitial again before it evaluates the branches. */
static void _module2_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_module2_forceExecInvarCode(pInst, 1);
_module2_initPersistentVariables(pInst);

pInst->needAnalogInitialLoad = 1;
}


static void _module2_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
_module2_setMemoryStates(pInst, ldr);
}



/* Lowers the flag that the loads test, so one raise leads to one run. */
static void _module2_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* The library's string goes to the caller without being freed here. pState points to the temporary
   block during the save, so the block is freed only after the string has been obtained. */
static const char* _module2_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
_SaveState__module2 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module2, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module2;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* persistent variables */

const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
return str;
}

/* Sets up the same kind of temporary block as the save, so both directions go through the same
   serializer callback. */
static int _module2_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
_SaveState__module2 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module2, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module2;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* persistent variables */

if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
/* A failed restore releases its temporary data and returns before events are restored or the flag
   is raised. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
return VLX_ERROR;
}


/* persistent variables */

VLX_RestoreEvents(pInst, pState);
/* Freed only now because VLX_RestoreEvents still works from pState. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

static void _module2_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module2 *pPrivateInfo = (_PrivateInfo__module2 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
int *_GV = pPrivateInfo->_GV;


}


/* Static linkage lets another module's source use the same function name; the exported wrapper has
   its own. pMD must not be null, which the assert checks only while NDEBUG is undefined. */
static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
assert(pMD);
/* One array element minus the end marker gives 0. An entry added before the marker is counted
   without a change here. */
pMD->numOfOutVars = sizeof(OutVarDescArray__module2)/sizeof(VLX_OutVarDesc)-1;
pMD->outVarDescArray = OutVarDescArray__module2;
pMD->nonAlgebraicContents = 0;
pMD->pFinalizeTopology = _module2_finalizeAnalogTopology;
pMD->pCreateSystemStateVars = _module2_createSystemStateVars;
pMD->pReportTopology = _module2_reportTopology;
pMD->pCreateBranches = _module2_createBranches;
pMD->pSetStamp = _module2_setAnalogStamp;
pMD->pExecAnalogInitial = _module2_doAnalogInitial;
pMD->pGenLoad = _module2_genericAnalogLoad;
pMD->pGenLoadRHS = _module2_genericAnalogLoadRHS;
pMD->pDoStrobe = _module2_doAnalogStrobe;
pMD->pSetMemoryStates = _module2_setMemoryStates;
pMD->pResetMemoryStates = _module2_resetMemoryStates;
pMD->pTranAcceptPoint = _module2_tranAcceptPoint;
pMD->pForceExecInvarCode = _module2_forceExecInvarCode;
pMD->pGetOutVarInfo = _module2_getOutVarInfo;
pMD->pSaveDeviceState = _module2_saveDeviceState;
pMD->pRestoreDeviceState = _module2_restoreDeviceState;
pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;
pMD->pDestroyDevice = _module2_destroyInst;
}


#if defined __cplusplus
extern "C" {
#endif

#ifndef _WIN32
/* C linkage keeps the name unmangled in a C++ build, so it can be looked up as written. */
void registerCallbacks_ladder(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
__declspec(dllexport) void registerCallbacks_ladder(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
