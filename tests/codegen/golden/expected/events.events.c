/*
 * Simulates a two-port device whose output port is driven to a smoothed on/off level, plus small
 * terms from the time integral of the input voltage and from a count of timer ticks. Topology
 * creation allocates the private data, events and operators; branch creation and stamping then
 * fetch the matrix locations that the load functions fill. A load starts from the last accepted
 * memory states, lets events change the working copies in _IV, and builds the residuals from them.
 * Only acceptance of a time point copies the working values back, so a load can be repeated for
 * the same point. Reset, cloning and save/restore work on the same private structure, and
 * registerCallbacks makes the functions reachable through the module descriptor.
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
/* These values index m_params.RP, so their order must match the way the parameter array is filled.
   The last entry is the array length, here 7. */
enum _RealParam__module1_E {
    _id2=0, /* $mfactor */ 
    _id3=1, /* instance_param $angle */
    _id6=2, /* instance_param $xposition */
    _id7=3, /* instance_param $yposition */
    _id9=4, /* period */
    _id10=5, /* tr */
    _id8=6, /* vth */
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
    _id13, 
    _CNT_rv__module1
};

/* _id11 is the on/off level set by the two crossing events, and _id12 is the tick count raised by
   the timer event. Both index _IV and have an accepted twin in the _mem_ fields. */
enum _IntVar__module1_E {
    _id11, 
    _id12, 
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
_id0=0, /* in */
_id1=1, /* out */
_CNT_port__module1
};


/* Index into pInst->pStateVars. The single entry is the voltage branch from the output port to
   ground, whose state variable also serves as the row of the branch equation. */
enum _LocalStateVar__module1_E {

    /* Internal nodes */

    /* Branches */
    _id15,  /* VoltageBranch for _ub_out__gnd */
_CNT_locsv__module1
};


enum _Vector__module1_E {
/* Port vectors */
/* Internal node vectors */
/* Branch vectors */
/* Reg vectors */
_CNT_vec__module1
};

/* Per-instance working data, owned by pInst->pPrivateInfo and released in _module1_destroyInst. A
   plain structure copy also copies the operator pointers, so a copy is valid only after these are
   replaced, as _module1_clone does. */
typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    double _RV[_CNT_rv__module1];
    int _IV[_CNT_iv__module1];

    /* Set to 1 by topology creation and by reset, and cleared at the end of both load functions. */
    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[2];
/* Slot 0 is the branch equation against the integral, slot 1 the output port equation against the
   branch current, and slot 2 the branch equation against the output voltage. The indices must
   agree with _quartetVal in the full load. */
void *_quartetArray[3];

    /* Memory states */
    int _mem__id11;
    /* The _mem_ fields hold the values of the last accepted time point, while _IV holds those of
       the evaluation in progress. */
    int _mem__id12;

    /* Operator branches */
    VLX_OpBranch_idt *__opidt1;
    VLX_OpBranch_transition *__optransition0;

    /* Cache variables for invariance optimization */
    void *_dbtJ__opidt1_d__dep_0;

    /* Cross arg deriv info */
    double crossArgDeriv_1[1];
    /* One node pair for each derivative of the crossing expression. The second node is 0, meaning
       ground, because the expression uses the input port voltage alone. */
    VLX_StateVar *crossArgDerivVars_1[1][2];
    unsigned int crossArgDerivIndex_1[1];
    double crossArgDeriv_2[1];
    VLX_StateVar *crossArgDerivVars_2[1][2];
    unsigned int crossArgDerivIndex_2[1];

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* $limit() descriptors */

    /* RandDescs */

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[2];

    /* Nodal collapse indicators */
int numUniqueBranches;
} _PrivateInfo__module1;

/* Flat image of the state that has to survive a save and restore. It exists only while one of
   those two functions runs, and its array sizes must follow _CNT_rv__module1 and _CNT_iv__module1. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */
    int _mem__id11;
    int _mem__id12;

    /* persistent variables*/
double _RV[1];
int _IV[2];

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

/* One routine handles both directions, with dir passed on to the macros. Sharing the sequence
   keeps writing and reading in step; changing the order or number of fields makes earlier saved
   data unreadable. */
static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;
VLX_SRLZ_INT(pLocalState->_mem__id11, pInst, dir);
VLX_SRLZ_INT(pLocalState->_mem__id12, pInst, dir);

/* persistent variables */
{
int i = 0;
for(i = 0; i < 1; ++i)
VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
}
{
int i = 0;
for(i = 0; i < 2; ++i)
VLX_SRLZ_INT(pLocalState->_IV[i], pInst, dir);
}
return dir;
}

/* The only entry is the terminator, which registerCallbacks subtracts when it computes the number
   of output variables. */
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
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


}



/* Clears the working values only; callers zero the _mem_ copies themselves. pInst->pPrivateInfo
   must already be set. */
static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;
_RV[_id13] = 0;
_IV[_id11] = 0;
_IV[_id12] = 0;
}



static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
/* Nothing was allocated if topology creation never ran for this instance, so there is nothing to
   release. */
if(pPrivateInfo == 0) return;
 /* The operators go first because their only pointers here are stored in the structure that is
    freed last. */
 VLX_destroyOpBranch_idt(pPrivateInfo->__opidt1);
 VLX_destroyOpBranch_transition(pPrivateInfo->__optransition0);
VLX_ReleaseBranchStateVars(pInst);
VLX_free(pInst->pPrivateInfo);
}

/* Starts from a shallow copy and then gives the clone operators of its own. The result is returned
   and not attached to pCloneInst here. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

/* Without these two replacements both instances would point at the same operators, and destroying
   both instances would release them twice. */
pClone->__opidt1 = VLX_OpClone_idt(pOrig->__opidt1, pCloneInst);
pClone->__optransition0 = VLX_OpClone_transition(pOrig->__optransition0, pCloneInst);
pClone->numUniqueBranches = pOrig->numUniqueBranches;

{
int i;
for(i = 0; i < 2; ++i)
{
pClone->isDup[i] = pOrig->isDup[i];
}
}
return pClone;
}



/* Looks up the matrix and right-hand-side locations once, so that loads can write through stored
   pointers. The branch state variable and both operators must exist by now. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;




/* Location for the derivative of the integral's argument with respect to the input port voltage;
   the full load writes 1.0 there. */
pPrivateInfo->_dbtJ__opidt1_d__dep_0 = VLX_getDerivDoubletOpBranch_idt(pPrivateInfo->__opidt1, pInst->pPorts[_id0], 0, DC_ENTRY, LIN_DEP, pContext);
/* Pair 0 is the branch equation and pair 1 the current balance at the output port, the same order
   as _rhsVal. */
pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pStateVars[_id15], 0, LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[1] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id1], 0, LIN_DEP, pInst, pContext);


/* The first variable selects the equation and the second the unknown. The integral enters as the
   operator's own branch variable, so the output depends on the input through that variable and not
   directly. */
pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pStateVars[_id15], 0, VLX_getBranchVar_idt(pPrivateInfo->__opidt1), 0, DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[2] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pStateVars[_id15], 0, pInst->pPorts[_id1], 0, DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[1] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id1], 0, pInst->pStateVars[_id15], 0, DC_ENTRY, LIN_DEP, pInst, pContext);

VLX_idtSetStamp(pPrivateInfo->__opidt1, pContext);
VLX_transitionSetStamp(pPrivateInfo->__optransition0, pContext);
pPrivateInfo->crossArgDerivVars_1[0][0] = pInst->pPorts[_id0];
pPrivateInfo->crossArgDerivVars_1[0][1] = 0;
/* The callback is optional, so the simulator interface may leave it null. Events 1 and 2 are the
   rising and falling crossings, and each reports one dependency. */
if(pInst->pSimInterface->pReportDerivForCross)
    (pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[1], 1, pPrivateInfo->crossArgDerivVars_1);
pPrivateInfo->crossArgDerivVars_2[0][0] = pInst->pPorts[_id0];
pPrivateInfo->crossArgDerivVars_2[0][1] = 0;
if(pInst->pSimInterface->pReportDerivForCross)
    (pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[2], 1, pPrivateInfo->crossArgDerivVars_2);


}



/* Builds the instance in a fixed order: private data first, then events, cleared variables,
   operators and finally the operator's argument information. Returns 1. */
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

/* Has to come before the helper calls below, because they reach the private data through pInst. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

pPrivateInfo->__opidt1 = 0;
pPrivateInfo->__optransition0 = 0;
/* The slot numbers are fixed: 0 initial step, 1 rising crossing, 2 falling crossing, 3 timer, 4
   final step. The load, reset and accept functions address events by these numbers. */
pInst->pEvents[0] = VLX_createSimEvent_initial_step(pInst, 0);
pInst->pEvents[1] = VLX_createSimEvent_cross(pInst);
pInst->pEvents[2] = VLX_createSimEvent_cross(pInst);
pInst->pEvents[3] = VLX_createSimEvent_timer(pInst);
pInst->pEvents[4] = VLX_createSimEvent_final_step(pInst, 0);
VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
pPrivateInfo->_mem__id11 = 0;
pPrivateInfo->_mem__id12 = 0;
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

pPrivateInfo->__opidt1 = VLX_createOpBranch_idt("_opidt1", pInst);

pPrivateInfo->__optransition0 = VLX_createOpBranch_transition("_optransition0", pInst, 0);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


/* Declares that the integral's argument depends on one variable, the input port voltage. */
VLX_idtSetArgInfo(pPrivateInfo->__opidt1, 1, pInst->pPorts[_id0]);
return 1;
}




/* Lets each operator complete its own topology. It needs the operators made by
   _module1_finalizeAnalogTopology. */
static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
VLX_idtFinalizeTopology(pPrivateInfo->__opidt1, pContext, VLX_KeepStateVarName(pInst->pSimInterface));

VLX_transitionFinalizeTopology(pPrivateInfo->__optransition0, pContext, VLX_KeepStateVarName(pInst->pSimInterface));

}




static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
pSV = VLX_CreateBranchStateVar("_ub_out__gnd_i", VLX_VOLTAGE_BRANCH, pInst->pPorts[_id1], 0, pInst, pContext);
/* A negative id means the branch has not been numbered yet. A new one receives id 0 and
   numUniqueBranches becomes 1; one that already has an id keeps it and the count stays 0. */
if(pSV->pBranchInfo->id < 0)
{
pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;
}
/* More than one user of the branch marks it as a duplicate. Topology reporting and the intrinsic
   branch terms in the loads are then skipped for this instance. */
if (pSV) pPrivateInfo->isDup[1] = (pSV->pBranchInfo->dupCount > 1);
pInst->pStateVars[_id15] = pSV;
}



/* Tells the simulator that the output port is tied to ground by a voltage branch, which is a short
   for DC topology purposes. Nothing is reported when the callback is absent or the branch is a
   duplicate. */
static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


if (!pInst->pSimInterface->pReportTopology) return;
if (!pPrivateInfo->isDup[1])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id1], 0, TOPOLOGY_DC_SHORT, "_ub_out__gnd_i", pInst, pContext);
return;

}



/* Full load: computes residuals and derivatives together. Events are evaluated before the
   operators, since the transition's argument depends on the level the events have just set. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[2];
double _quartetVal[3];
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 3; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


int _evt0 = 0;
int _evt1 = 0;
int _evt2 = 0;
int _evt3 = 0;
int _evt4 = 0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

/* Restarting from accepted values keeps repeated loads from piling up. With an accepted count of 3
   and a timer signal, every load of that point yields 4, not 4, 5, 6; acceptance then stores 4. */
_IV[_id11] = pPrivateInfo->_mem__id11;
_IV[_id12] = pPrivateInfo->_mem__id12;


_evt0 = VLX_eventSignal(pInst->pEvents[0], ldr);
if(_evt0 )
{

_IV[_id11] = (0);

_IV[_id12] = (0);

}
/* The crossing expression is the input voltage minus _RP[_id8], so its derivative with respect to
   that voltage is 1. */
pPrivateInfo->crossArgDeriv_1[0] = 1.0;
/* Direction 1 selects rising crossings. With a threshold of 0.5, an input going from 0.4 to 0.6
   moves the expression from -0.1 to 0.1 and the level becomes 1. */
_evt1 = VLX_crossEventSignal(pInst->pEvents[1], ((VLX_V(pInst->pPorts[_id0], ldr, pInst)) - _RP[_id8]), 1, 0, 0, 1.0, 1, pPrivateInfo->crossArgDerivVars_1, pPrivateInfo->crossArgDeriv_1, 0, 0, 0, -1, ldr);
if(_evt1 )
{

_IV[_id11] = (1);

}
pPrivateInfo->crossArgDeriv_2[0] = 1.0;
/* Direction -1 selects falling crossings of the same expression. This block runs second, so it
   decides the level if both events signal in one evaluation. */
_evt2 = VLX_crossEventSignal(pInst->pEvents[2], ((VLX_V(pInst->pPorts[_id0], ldr, pInst)) - _RP[_id8]), (-1), 0, 0, 1.0, 1, pPrivateInfo->crossArgDerivVars_2, pPrivateInfo->crossArgDeriv_2, 0, 0, 0, -1, ldr);
if(_evt2 )
{

_IV[_id11] = (0);

}
/* The timer starts at time 0 and repeats with period _RP[_id9]. */
_evt3 = VLX_timerEventSignal(pInst->pEvents[3], (0), _RP[_id9], 0, 1.0, ldr);
if(_evt3 )
{

_IV[_id12] = (_IV[_id12] + (1));

}

/* The level is turned into exactly 1.0 or 0.0 and ramped by the operator, with no delay and with
   _RP[_id10] used for both edges. The argument must be set before the value is read on the next
   line. */
VLX_transitionSetArg(pPrivateInfo->__optransition0, ( _IV[_id11] ? 1.0 : 0.0 ), 0, _RP[_id10], _RP[_id10], 0.0, ldr);
_RV[_id13] = VLX_VAL_transition(pPrivateInfo->__optransition0);

/* The integral has initial value 0. Its argument and the matching derivative must be set before
   its value is used. */
VLX_idtSetArg3(pPrivateInfo->__opidt1, (VLX_V(pInst->pPorts[_id0], ldr, pInst)), (0), ldr);
VLX_idtSetArg_dwrt(pPrivateInfo->__opidt1, pPrivateInfo->_dbtJ__opidt1_d__dep_0, 1.0, ldr);
/* For example, a settled level of 1, an integral of 0.002 and 5 ticks give 1 + 0.000002 + 0.000005
   = 1.000007. */
_rhsVal[0] += ((_RV[_id13] + ((1e-3)*VLX_IBR_idt(pPrivateInfo->__opidt1, ldr))) + ((1e-6)*_IV[_id12]));
/* Derivative of the line above with respect to the integral, so the factor must stay equal to the
   one used there. The tick count is changed by events alone and has no matrix entry. */
_quartetVal[0] += 1.0*(1e-3);
_evt4 = VLX_eventSignal(pInst->pEvents[4], ldr);
if(_evt4 )
{

/* The loader decides whether messages are due, so the final-step text need not appear on every
   evaluation. The count printed includes a tick raised in this same evaluation. */
if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "ticks %d", (_IV[_id12]));
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "\n");
}

}


    /* ===== Load code for intrinsic branches ==== */
if (!pPrivateInfo->isDup[1])
{
/* The branch current is added to the output port's balance, with derivative 1. */
_rhsVal[1] += VLX_I(pInst->pStateVars[_id15], ldr, pInst);
_quartetVal[1] += 1.0;
/* Subtracting the output voltage completes the branch equation: the residual is zero when that
   voltage equals the value accumulated above. */
_rhsVal[0] -= VLX_V2(pInst->pPorts[_id1], 0, ldr, pInst);
_quartetVal[2] -= 1.0;
}

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Residuals and derivatives need the same factor to stay consistent. With a factor of 2 the port
   sees twice the branch current, while the branch equation is doubled as a whole and still gives
   the same output voltage. */
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 3; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(2, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(3, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */
VLX_idtGenericLoad(pPrivateInfo->__opidt1, ldr);
/* The operators load their own equations last, after their arguments for this evaluation have been
   set. */
VLX_transitionGenericLoad(pPrivateInfo->__optransition0, ldr);


    pPrivateInfo->_execInvarCode = 0;
}



/* Residual-only counterpart of _module1_genericAnalogLoad. Events, operators and contributions
   must be kept the same in both, or the residual would no longer match the derivatives from the
   full load. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


int _i;

double _rhsVal[2];
double _quartetVal[3];
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 3; ++_i) _quartetVal[_i] = 0.0;

int _evt0 = 0;
int _evt1 = 0;
int _evt2 = 0;
int _evt3 = 0;
int _evt4 = 0;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_IV[_id11] = pPrivateInfo->_mem__id11;
_IV[_id12] = pPrivateInfo->_mem__id12;


_evt0 = VLX_eventSignal(pInst->pEvents[0], ldr);
if( _evt0 )
{

/* Location: @DIR@/events.va [line 14] */
_IV[_id11] = 0;

/* Location: @DIR@/events.va [line 15] */
_IV[_id12] = 0;

}
/* No derivative information is passed here, so the derivative count is 0 and both array arguments
   are null; the expression and direction match the full load. */
_evt1 = VLX_crossEventSignal(pInst->pEvents[1], (VLX_V(pInst->pPorts[_id0], ldr, pInst)-_RP[_id8]), 1, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr);
if( _evt1 )
{

/* Location: @DIR@/events.va [line 17] */
_IV[_id11] = 1;

}
_evt2 = VLX_crossEventSignal(pInst->pEvents[2], (VLX_V(pInst->pPorts[_id0], ldr, pInst)-_RP[_id8]), (-1), 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr);
if( _evt2 )
{

/* Location: @DIR@/events.va [line 18] */
_IV[_id11] = 0;

}
_evt3 = VLX_timerEventSignal(pInst->pEvents[3], 0, _RP[_id9], 0, 1.0, ldr);
if( _evt3 )
{

/* Location: @DIR@/events.va [line 19] */
_IV[_id12] = (_IV[_id12]+1);

}

/* Location: @DIR@/events.va [line 20] */
VLX_transitionSetArg(pPrivateInfo->__optransition0, ( _IV[_id11] ? 1.0 : 0.0 ), 0, _RP[_id10], _RP[_id10], 0.0, ldr);
_RV[_id13] = VLX_VAL_transition(pPrivateInfo->__optransition0);

VLX_idtSetArg3(pPrivateInfo->__opidt1, VLX_V(pInst->pPorts[_id0], ldr, pInst), 0, ldr);
/* The 1e-3 factor needs no derivative entry here, but must agree with the one in the full load. */
_rhsVal[0] += ((_RV[_id13]+(1e-3*VLX_IBR_idt(pPrivateInfo->__opidt1, ldr)))+(1e-6*_IV[_id12]));
_evt4 = VLX_eventSignal(pInst->pEvents[4], ldr);
if( _evt4 )
{

if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "ticks %d", (_IV[_id12]));
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "\n");
}

}



    /* ===== Load code for intrinsic branches ==== */
if (!pPrivateInfo->isDup[1])
{
_rhsVal[1] += VLX_I(pInst->pStateVars[_id15], ldr, pInst);
_rhsVal[0] -= VLX_V2(pInst->pPorts[_id1], 0, ldr, pInst);
}

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Only the residuals are scaled, as no derivatives are loaded from this function. */
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(2, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);


    /* Operator branch load */
VLX_idtGenericLoadRHS(pPrivateInfo->__opidt1, ldr);
VLX_transitionGenericLoadRHS(pPrivateInfo->__optransition0, ldr);


    pPrivateInfo->_execInvarCode = 0;

}


/* Runs a whole residual load to bring variables and events up to date before printing. It
   therefore changes _IV and writes residuals through ldr as well. */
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


int _evt0 = 0;
int _evt1 = 0;
int _evt2 = 0;
int _evt3 = 0;
int _evt4 = 0;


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
/* Null because the module has no string variables; the two array tables below are null for the
   same reason. */
char **_SV = 0;
int *_IV = pPrivateInfo->_IV;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
/* Normalises the argument to 0 or 1, so a force value of 5 is stored as 1. */
pPrivateInfo->_execInvarCode = (force != 0);

}


/* Commits the working values as the new starting point for later loads. It must follow a load of
   the point being accepted, since it takes whatever _IV holds. */
static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
pPrivateInfo->_mem__id11 = pPrivateInfo->_IV[_id11];
pPrivateInfo->_mem__id12 = pPrivateInfo->_IV[_id12];
}


/* Returns an existing instance to its starting state without rebuilding topology. Accepted and
   working values are both cleared, since the next load copies the former over the latter. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
pPrivateInfo->_mem__id11 = 0;
pPrivateInfo->_mem__id12 = 0;
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

/* Only the crossing and timer events are reset here, together with the operators; the initial-step
   and final-step events are left alone. */
VLX_resetSimEvent_cross(pInst->pEvents[1]);
VLX_resetSimEvent_cross(pInst->pEvents[2]);
VLX_resetSimEvent_timer(pInst->pEvents[3]);
VLX_idtReset(pPrivateInfo->__opidt1);
VLX_transitionReset(pPrivateInfo->__optransition0);
/* Makes the next load call _module1_doAnalogInitial, which clears the flag again. */
pInst->needAnalogInitialLoad = 1;
}


/* Called once a time point is final. The memory states, both operators and the crossing and timer
   events all move forward together, so that they describe the same point. */
static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
VLX_idtAcceptTimePoint(pPrivateInfo->__opidt1, ldr);
VLX_transitionAcceptTimePoint(pPrivateInfo->__optransition0, ldr);
VLX_acceptSimEvent_cross(pInst->pEvents[1], ldr);
VLX_acceptSimEvent_cross(pInst->pEvents[2], ldr);
VLX_acceptSimEvent_timer(pInst->pEvents[3], ldr);
}



static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* Gathers the state in temporary storage, has the library turn it into a string and frees the
   storage. The string is returned to the caller, with its size passed to the library through
   length. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
/* Gives the library the routine for the private part, whose layout only this module knows. */
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

/* Both counts must match the allocations below and the slot numbers in use: operator slots 0 and
   1, and event slots 0 to 4. */
pState->numOfOperatorStates = 2;

pState->pOperatorState = VLX_CALLOC(void *, 2, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 5;

pState->pEventState = VLX_CALLOC(void *, 5, pInst->pSimInterface, pInst, 0);

/* The macro receives only a field name, so it relies on local variables of this function and their
   names must be kept. */
VLX_SAVE_ASSIGN(_mem__id11);
VLX_SAVE_ASSIGN(_mem__id12);

/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}
{
    int i = 0;
    for(i = 0; i < 2; ++i)
        VLX_SAVE_ASSIGN(_IV[i]);
}
/* Transition takes slot 0 and the integral slot 1. The restore function has to use the same
   assignment, or each operator would receive the other's state. */
VLX_SAVE_OPBRANCH(0, transition, _optransition0);
VLX_SAVE_OPBRANCH(1, idt, _opidt1);

const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
VLX_free(pState->pOperatorState);
VLX_free(pState->pEventState);
return str;
}

/* Prepares the same containers as the save function, reads the string into them and then copies
   the result to the instance. Returns VLX_OK or VLX_ERROR. */
static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 2;

pState->pOperatorState = VLX_CALLOC(void *, 2, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 5;

pState->pEventState = VLX_CALLOC(void *, 5, pInst->pSimInterface, pInst, 0);

/* Fills the image with the current values first; the restore call below then works on a fully
   populated structure. */
VLX_SAVE_ASSIGN(_mem__id11);
VLX_SAVE_ASSIGN(_mem__id12);

/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}
{
    int i = 0;
    for(i = 0; i < 2; ++i)
        VLX_SAVE_ASSIGN(_IV[i]);
}
VLX_SAVE_OPBRANCH(0, transition, _optransition0);
VLX_SAVE_OPBRANCH(1, idt, _opidt1);

/* On failure the temporary storage is released and the function returns before the restore macros
   below have run. */
if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
VLX_free(pState->pEventState);
return VLX_ERROR;
}

/* Accepted values and working values are both restored, so the next load starts from the saved
   count and level. */
VLX_RESTORE_ASSIGN(_mem__id11);
VLX_RESTORE_ASSIGN(_mem__id12);

/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_RESTORE_ASSIGN(_RV[i]);
}
{
    int i = 0;
    for(i = 0; i < 2; ++i)
        VLX_RESTORE_ASSIGN(_IV[i]);
}
VLX_RESTORE_OPBRANCH(0, transition, _optransition0);
VLX_RESTORE_OPBRANCH(1, idt, _opidt1);

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
/* Called while the operator and event arrays still exist; the arrays themselves are freed
   afterwards. */
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
VLX_free(pState->pEventState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


}


/* Fills the descriptor through which the simulator calls this module. The functions are static, so
   these pointers are their way out of the translation unit. */
static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
assert(pMD);
/* The terminator is not counted: one entry minus one gives 0 output variables. */
pMD->numOfOutVars = sizeof(OutVarDescArray__module1)/sizeof(VLX_OutVarDesc)-1;
pMD->outVarDescArray = OutVarDescArray__module1;
pMD->nonAlgebraicContents = 1091;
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
/* Exported entry point with C linkage, so the symbol name is the same whether this is built as C
   or C++. It wraps the static function of the shorter name. */
void registerCallbacks_events(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
/* On Windows the symbol must be exported explicitly to be found in the DLL. */
__declspec(dllexport) void registerCallbacks_events(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
