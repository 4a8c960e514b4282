/* A hand-written device model in the shape of generated module text: a resistor with a
 * referenced ddt and an idt, written with every main-road call shape of the runtime
 * interface (probes, loading, loader queries, stamping, branch creation, topology report,
 * temperature, parameters, registration, system requests). It is compiled with the
 * stand-in compile command, linked with the runtime and loaded by the load test. */
#include "VLX_Interface.h"
#include "VLX_Version.h"
#include "VLX_SupportLib.h"

/* Computes the current from p to n as V/R + ddt(C*V) + idt(V) and gives it, with its derivatives,
   to a simulator through a table of callbacks. registerCallbacks_res fills that table and the
   simulator drives an instance through it. Finalizing the topology allocates the private block and
   both operators, branch creation and stamping store state variables and matrix slots, and a load
   then sends its values to those slots by position. Accepting a time point moves the operators'
   history on, and save and restore carry it through a string. A step called too early reads
   pointers that are not set yet. */
static void res_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void res_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void res_initArrayLiterals(VLX_DeviceInst *pInst);
static void res_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void res_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void res_checkVectorIndices(VLX_DeviceInst *pInst);

/* The closing name equals the number of entries before it, here 2. The order is part of the
   interface: the load host passes RP as {2.0, 1.0e-3}, so slot 0 must stay R and slot 1 must stay
   C. */
enum { _RP_R, _RP_C, _CNT_rp_res };
enum { _IP_level, _CNT_ip_res };
enum { _RV_v, _CNT_rv_res };
enum { _PORT_p, _PORT_n, _CNT_port_res };
/* Indices into pInst->pStateVars. The caller supplies that array with room for both entries, and
   res_createBranches fills it. */
enum { _SV_br, _SV_bv0, _CNT_sv_res };
enum { _VEC_bus, _CNT_vec_res };

/* Working data of one instance, reached through pInst->pPrivateInfo. res_finalizeAnalogTopology
   allocates it, res_setAnalogStamp stores the slots that later loads write to, and res_destroyInst
   frees it. */
typedef struct {
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    /* Kept here rather than in the load's locals so that the output query and the state save can
       read what the last load computed. */
    double _RV[_CNT_rv_res];
    /* Entry k receives _rhsVal[k] in res_genericAnalogLoad, so a slot added or moved here needs
       the same change in the stamp, in the value array and in the count passed to the loader. The
       quartet arrays follow the same rule. */
    void *_rhsPairArray[3];
    void *_rhsPairArrayQ[1];
    void *_quartetArray[4];
    void *_quartetArrayQ[1];
    double _systemTemp;
    unsigned long int _queryMask_0;
    void *_limit_function_0;
    void *_table_model_0;
    void *_noise_table_file_0;

    /* Operator branches */
    VLX_OpBranch_ddt *__opddt0;
    VLX_OpBranch_idt *__opidt1;
    /* Slots for the derivative of an operator's argument with respect to V(p,n). They are obtained
       while stamping and handed back to the operator with the new derivative on each load. */
    void *_dbtJ__opddt0_d__dep_0;
    void *_dbtJ__opidt1_d__dep_0;
    int numUniqueBranches;
    char isDup[2];
} _PrivateInfo_res;

typedef struct
{
/* Save and restore both point this at _serializeState_res before they call the library, which
   otherwise has no description of the fields below. */
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* persistent variables*/
double _RV[1];
} _SaveState_res;

/* One function serves both directions, chosen by dir, so the fields are written and read in the
   same order. A new persistent variable has to be added here, in _SaveState_res, and in the copy
   loops of save and restore. */
static VLX_SrlzDirE _serializeState_res(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState_res *pLocalState = (_SaveState_res *) pvLocalState;

/* persistent variables */
{
int i = 0;
for(i = 0; i < 1; ++i)
VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
}
return dir;
}

/* The last field of an entry is the variable's index in _RV. The closing VLX_OUT_INVALID entry is
   a terminator that registerCallbacks leaves out of the count. */
static VLX_OutVarDesc OutVarDescArray_res[] = {
{
"v",
VLX_OUT_REALVAR,
"voltage", "V",
_RV_v
},
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};

static const char *ChildModuleDefNames_res[] = {
    0
};

static void res_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;

(void)pPrivateInfo;
}

/* Uses the operators made by res_finalizeAnalogTopology, so it has to run after it. It also has to
   precede res_setAnalogStamp, which asks the operators for their branch variables. */
static void res_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
VLX_ddtFinalizeTopology(pPrivateInfo->__opddt0, pContext, VLX_KeepStateVarName(pInst->pSimInterface));
VLX_idtFinalizeTopology(pPrivateInfo->__opidt1, pContext, VLX_KeepStateVarName(pInst->pSimInterface));
}

/* Builds the instance's private data and operators. The order matters: the block must be attached
   to pInst before the helpers below run, since they fetch it from there, and branches do not exist
   yet, so nothing here may rely on pStateVars being filled. Returns 0. */
static int res_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_res *pPrivateInfo = VLX_CALLOC(_PrivateInfo_res, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
pInst->pPrivateInfo = (void*) pPrivateInfo;
pPrivateInfo->_systemTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pContext));
VLX_initFileDescs(pInst);
pPrivateInfo->_queryMask_0 = (pInst->pSimInterface->pFormAnalysisQueryMask)(pInst->pSimInterface, 1, "tran");
pPrivateInfo->_table_model_0 = NULL;

/* $limit function initialization */
pPrivateInfo->_limit_function_0 = VLX_createLimitCallDesc(pInst, "pnjlim", 2);

res_initVarArrays(pInst);
res_initArrayLiterals(pInst);
res_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

pPrivateInfo->__opddt0 = VLX_createOpBranch_ddt("_opddt0", pInst);

pPrivateInfo->__opidt1 = VLX_createOpBranch_idt("_opidt1", pInst);

/* The idt is told of two quantities, port p and the ddt's branch variable, which is why the ddt
   has to be created first. */
VLX_idtSetArgInfo(pPrivateInfo->__opidt1, 2, pInst->pPorts[_PORT_p], VLX_getBranchVar_ddt(pPrivateInfo->__opddt0));
/* Passing the static-check loader keeps res_staticCheck from reporting a discontinuity during
   set-up. */
res_staticCheck(pInst, &VLX_StaticCheckLoader);

(void)ldr;
return 0;
}

/* Creates the current branch br and the voltage branch bv and stores them in pStateVars, where
   stamping and loading look them up. A negative id marks a branch that has not been numbered. Such
   a branch takes the next value of numUniqueBranches, so two new branches get 0 and 1, while one
   that already has an id keeps it and does not advance the counter. */
static void res_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;

VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
pSV = VLX_CreateBranchStateVar("br", VLX_CURRENT_BRANCH, pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], pInst, pContext);
if(pSV->pBranchInfo->id < 0)
{
pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;
}
pInst->pStateVars[_SV_br] = pSV;
/* A dupCount above 1 means that the branch is shared by more than one creator, which is remembered
   for br. */
if (pSV) pPrivateInfo->isDup[0] = (pSV->pBranchInfo->dupCount > 1);
/* The index in the name comes from the integer parameter level, which is 0 in the load host. */
pSV = VLX_CreateBranchStateVar(VLX_EncodeVector( pInst, "bv", pInst->m_params.IP[_IP_level]), VLX_VOLTAGE_BRANCH, (VLX_VECTOR( _VEC_bus, 0)), 0, pInst, pContext);
if(pSV->pBranchInfo->id < 0)
{
pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;
}
pInst->pStateVars[_SV_bv0] = pSV;
}

static void res_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
(void)pPrivateInfo;
/* The callback is optional; a simulator that leaves it null gets no report. */
if (!pInst->pSimInterface->pReportTopology) return;
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], TOPOLOGY_DC_RES, "br", pInst, pContext);
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_PORT_p], 0, TOPOLOGY_DC_SHORT, VLX_EncodeVector( pInst, "bv", 0), pInst, pContext);
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_PORT_p], 0, TOPOLOGY_SWITCH, "sw", pInst, pContext);
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_PORT_p], 0, TOPOLOGY_DC_OPEN, "op", pInst, pContext);
}

/* Asks the simulator for the slots that loads will write to. The load host records slots in
   request order, so the order here fixes its indices: the two doublets are Jacobian entries 0 and
   1, _quartetArray[k] is entry k + 2, and _rhsPairArrayQ[0] is right-hand side 3. The operators'
   own equations come last. Reordering the requests breaks the host's checks. */
static void res_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
/* DDT_ENTRY makes this slot reactive: it holds C itself, 1.0e-3 in the load host both at the
   operating point and during the step, not C divided by the step. The idt's slot below is a
   DC_ENTRY, and there the host expects 0 and then -1.0e-3, the negated step. */
pPrivateInfo->_dbtJ__opddt0_d__dep_0 = VLX_getDerivDoubletOpBranch_ddt(pPrivateInfo->__opddt0, pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], DDT_ENTRY, NONLIN_DEP, pContext);
pPrivateInfo->_dbtJ__opidt1_d__dep_0 = VLX_getDerivDoubletOpBranch_idt(pPrivateInfo->__opidt1, pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], DC_ENTRY, LIN_DEP, pContext);
pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], NONLIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[1] = (pInst->pSimInterface->pGetRhsPair)(pInst->pStateVars[_SV_br], 0, LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[2] = (pInst->pSimInterface->pGetRhsPair)(pInst->netOOMR[0], 0, LIN_DEP, pInst, pContext);

pPrivateInfo->_rhsPairArrayQ[0] = (pInst->pSimInterface->pGetRhsPairQ)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], NONLIN_DEP, pInst, pContext);

pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], DC_ENTRY, NONLIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[1] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pStateVars[_SV_br], 0, pInst->pStateVars[_SV_br], 0, DC_ENTRY, LIN_DEP, pInst, pContext);
/* The operators' results are unknowns of their own, so the p-n current needs a column for each of
   them besides the one for V(p,n). */
pPrivateInfo->_quartetArray[2] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], VLX_getBranchVar_ddt(pPrivateInfo->__opddt0), 0, DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[3] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], VLX_getBranchVar_idt(pPrivateInfo->__opidt1), 0, DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArrayQ[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], DDT_ENTRY, NONLIN_DEP, pInst, pContext);

VLX_ddtSetStamp(pPrivateInfo->__opddt0, pContext);
VLX_idtSetStamp(pPrivateInfo->__opidt1, pContext);
/* Filled only when the simulator supplies AC sources; the single contribution pair sits on branch
   br. */
if (pInst->pAC_Sources)
{
pInst->pAC_Sources[0]->numOfContribPairs = 1;
pInst->pAC_Sources[0]->pContribPairs = VLX_CALLOC(StateVarPairT, 1, pInst->pSimInterface, pInst, 0);
VLX_PAIR_ASSN(pInst->pAC_Sources[0]->pContribPairs[0], pInst->pStateVars[_SV_br], 0);
}
}

/* Evaluates the model at the present voltages. It reads the probes, passes arguments and
   derivatives to the operators, builds the value arrays and sends them to the stamped slots. The
   values accumulate from zeroed locals, so the load may be repeated at one time point, as the
   host's Newton loop does. */
static void res_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
int flags[2] = {0}; /* 0: do noise, 1: do dc op */
double _rhsVal[3] = {0.0};
double _rhsValQ[1] = {0.0};
double _quartetVal[4] = {0.0};
double _quartetValQ[1] = {0.0};
double _t0, _t1, _t2, _t3, _t4, _t5;
/* Both arms give 1.0 for a finite C, for example 1.0e-3 * 0.0 + 1.0. */
double _mfactor = (VLX_GET_BIT_IN_POS(0, pInst->givenFlag)) ? pInst->m_model->m_params.RP[_RP_C] * 0.0 + 1.0 : 1.0;

flags[0] = (ldr->pDoNoise)(ldr, pInst);

flags[1] = (ldr->pEvalOutVarBlock)(ldr, pInst);

(void)_globalMask;
(void)_IP;
_t0 = VLX_V(pInst->pPorts[_PORT_p], ldr, pInst);
_t1 = VLX_V2(pInst->pPorts[_PORT_p], pInst->pPorts[_PORT_n], ldr, pInst);
_t2 = (-VLX_I(pInst->pStateVars[_SV_br], ldr, pInst));
/* The second bracket cancels, so _t3 is V(p,n) again, read through the probe form that takes no
   loader. */
_t3 = (VLX_V(pInst->pPorts[_PORT_p], pInst)-VLX_V(pInst->pPorts[_PORT_n], pInst)) + (-VLX_V(pInst->pPorts[_PORT_n], ldr, pInst)+VLX_V(pInst->pPorts[_PORT_n], ldr, pInst));
_t4 = VLX_V(pInst->netOOMR[0], ldr, pInst) + VLX_I(pInst->netOOMR[0], ldr, pInst);
_t5 = ((ldr->pGetTime)(ldr, pInst)) + ((ldr->pGetFreq)(ldr, pInst)) * 0.0;
(void)_t0; (void)_t2; (void)_t4; (void)_t5;
_RV[_RV_v] = _t1;

/* Arguments go in before VLX_IBR_ddt and VLX_IBR_idt are read below; otherwise the current would
   be formed from the operators' previous inputs. */
VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, _RP[_RP_C]*_t1, ldr);
VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, pPrivateInfo->_dbtJ__opddt0_d__dep_0, _RP[_RP_C], ldr);
VLX_idtSetArg3(pPrivateInfo->__opidt1, _t1, 0.0, ldr);
VLX_idtSetArg_dwrt(pPrivateInfo->__opidt1, pPrivateInfo->_dbtJ__opidt1_d__dep_0, 1.0, ldr);

/* In the load host's step from 1.5 V to 2.5 V in 1 ms, with R = 2 and C = 1.0e-3, the terms are
   2.5/2 = 1.25, 1.0e-3 * 1/1.0e-3 = 1.0 and 2.5 * 1.0e-3 = 0.0025, in total 2.2525. At the
   operating point only 1.5/2 = 0.75 is left. */
_rhsVal[0] += _mfactor * (_t3 / _RP[_RP_R] + VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr) + VLX_IBR_idt(pPrivateInfo->__opidt1, ldr));
_rhsVal[1] += VLX_SOURCELEVEL*(0.0);
/* The charge is loaded undivided, 1.5e-3 at 1.5 V. No step size enters here. */
_rhsValQ[0] += _RP[_RP_C]*_t1;
/* _quartetVal[1] is not touched, so the entry of branch br is loaded as 0. */
_quartetVal[0] += 1.0 / _RP[_RP_R];
_quartetVal[2] += VLX_IBR_ddt_scale(pPrivateInfo->__opddt0);
_quartetVal[3] += 1.0;
_quartetValQ[0] += _RP[_RP_C];

if((ldr->pDoStrobe)(ldr, pInst))
{
}
if (_t1 > 1.0e6)
(pInst->pSimInterface->pSystemRequest)("exit", 1, pInst, ldr, pInst->pSimInterface);

/* Loads the equations that determine the operators' own unknowns. Without them the ddt and idt
   columns stamped above would have no rows to solve for. */
VLX_ddtGenericLoad(pPrivateInfo->__opddt0, ldr);
VLX_idtGenericLoad(pPrivateInfo->__opidt1, ldr);

(ldr->pLoadRhsPair)(3, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);
(ldr->pLoadDerivQuartet)(4, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);
(ldr->pLoadDerivQuartetQ)(1, pPrivateInfo->_quartetArrayQ, _quartetValQ, ldr, pInst);
}

/* Runs the full load through a copy of the loader that drops Jacobian values, so the two paths
   cannot drift apart. The copy lives on the stack and is valid only during this call. */
static void res_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);
res_genericAnalogLoad(pInst, &rhsLdr);}

static void res_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "temperature %g", ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext)) * 0.0);
}
}

static void res_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
VLX_StateVar *pSV = pInst->pStateVars[_SV_br];
(void)pPrivateInfo;
/* The other parameter kinds, instance and model, in the shapes the storage texts take; the
 * load host gives only real and integer values. */
if (pInst->m_params.SP && pInst->m_params.AIP && pInst->m_params.ARP)
    VLX_WriteMsg(MessageTypeE_INFO, pInst, "%s %d %g", pInst->m_params.SP[0], VLX_getArrayInt(pInst->m_params.AIP[0], 0), VLX_getArrayReal(pInst->m_params.ARP[0], 0));
if (pInst->m_model->m_params.SP && pInst->m_model->m_params.AIP && pInst->m_model->m_params.ARP)
    VLX_WriteMsg(MessageTypeE_INFO, pInst, "%s %d %d %g", pInst->m_model->m_params.SP[0], pInst->m_model->m_params.IP[_IP_level], VLX_getArrayInt(pInst->m_model->m_params.AIP[0], 0), VLX_getArrayReal(pInst->m_model->m_params.ARP[0], 0));
/* The null test on pSV matters because this check also runs from res_finalizeAnalogTopology,
   before the branches are created. */
if (ldr && ldr != &VLX_StaticCheckLoader && pSV)
    ldr->pReportDiscontinuity(0, ldr, pInst, SWITCH_DISCONTINUITY, pSV);
}

static void res_initArrayLiterals(VLX_DeviceInst *pInst) { (void)pInst; }
static void res_destroyArrayLiterals(VLX_DeviceInst *pInst) { (void)pInst; }

static void res_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
(void)pContext;
if (!pInst->pVectors) return;
/* The bounds 0 and 1 give 1 + |1 - 0| = 2 pointers. L and R below must stay in agreement with this
   size. */
pInst->pVectors[_VEC_bus].pSVs = VLX_CALLOC( VLX_StateVar *, 1 + abs(1 - 0), pInst->pSimInterface, pInst, 0);
pInst->pVectors[_VEC_bus].L = 0;
pInst->pVectors[_VEC_bus].R = 1;
}

static void res_checkVectorIndices(VLX_DeviceInst *pInst)
{
VLX_VectorCheck( pInst, "bus", _VEC_bus, 0);
}

/* Copies output values by the index in each descriptor. Only _RV points at storage, since the sole
   output is real; an integer, string or array output would need its own array in place of the null
   ones. The result is what the last load left in _RV, so a load has to come first. */
static void res_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
double *_RV = pPrivateInfo->_RV;
int *_IV = 0;
char **_SV = 0;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
(void)ldr;
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}

static void res_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
(void)pInst; (void)force;
}

static void res_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
(void)pPrivateInfo; (void)ldr;
}

/* Drops the operators' history and raises the flag that res_doAnalogInitial clears, marking the
   initial block as due again. */
static void res_resetMemoryStates(VLX_DeviceInst *pInst)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
VLX_ddtReset(pPrivateInfo->__opddt0);
VLX_idtReset(pPrivateInfo->__opidt1);
pInst->needAnalogInitialLoad = 1;
}

/* Commits the present point to the operators' history. Call it once per accepted time point, after
   the final load; the loads of a Newton iteration must not be followed by it one by one. */
static void res_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
VLX_ddtAcceptTimePoint(pPrivateInfo->__opddt0, ldr);
VLX_idtAcceptTimePoint(pPrivateInfo->__opidt1, ldr);
res_setMemoryStates(pInst, ldr);
}

/* Clears pending time-step and termination requests. Both pointers are optional. */
static void res_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
(void)ldr;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

pInst->needAnalogInitialLoad = 0;
}

/* Copies _RV and both operators into temporary containers, has the library turn them into a string
   and frees the containers. The string is returned with its size in *length. Operator positions, 0
   for the ddt and 1 for the idt, must match those in res_restoreDeviceState. */
static const char* res_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
_SaveState_res *pSavePrivateInfo = VLX_CALLOC(_SaveState_res, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState_res;

pState->pDevice = pInst;

pState->numOfOperatorStates = 2;

pState->pOperatorState = VLX_CALLOC(void *, 2, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}
VLX_SAVE_OPBRANCH(0, ddt, _opddt0);
VLX_SAVE_OPBRANCH(1, idt, _opidt1);

const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
VLX_free(pState->pOperatorState);
return str;
}

/* Sets the containers up exactly as the save does, lets the library read the string into them and
   then copies the values back to the instance. Needs pInst->pModuleDescriptor, through which it
   finally forces the invariant code to run again. */
static int res_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
_SaveState_res *pSavePrivateInfo = VLX_CALLOC(_SaveState_res, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState_res;

pState->pDevice = pInst;

pState->numOfOperatorStates = 2;

pState->pOperatorState = VLX_CALLOC(void *, 2, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}
VLX_SAVE_OPBRANCH(0, ddt, _opddt0);
VLX_SAVE_OPBRANCH(1, idt, _opidt1);

/* On failure the containers are released and the function leaves before the copy-back below. */
if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
return VLX_ERROR;
}


/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_RESTORE_ASSIGN(_RV[i]);
}
VLX_RESTORE_OPBRANCH(0, ddt, _opddt0);
VLX_RESTORE_OPBRANCH(1, idt, _opidt1);

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

/* The operators are reachable only through the private block, so they are destroyed before it is
   freed. pInst itself stays with the caller. */
static void
res_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo_res *pPrivateInfo = (_PrivateInfo_res *)pInst->pPrivateInfo;
 VLX_destroyOpBranch_ddt(pPrivateInfo->__opddt0);
 VLX_destroyOpBranch_idt(pPrivateInfo->__opidt1);
VLX_destroyTableModel( pPrivateInfo->_table_model_0);
VLX_destroyNoiseTableFile( pPrivateInfo->_noise_table_file_0);
VLX_free(pInst->pPrivateInfo);
}

static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
assert(pMD);
/* Two array entries less the terminator give 1, the count the load host insists on. */
pMD->numOfOutVars = sizeof(OutVarDescArray_res)/sizeof(VLX_OutVarDesc)-1;
pMD->outVarDescArray = OutVarDescArray_res;
pMD->nonAlgebraicContents = 1024;
pMD->pFinalizeTopology = res_finalizeAnalogTopology;
pMD->pCreateSystemStateVars = res_createSystemStateVars;
pMD->pReportTopology = res_reportTopology;
pMD->pCreateBranches = res_createBranches;
pMD->pSetStamp = res_setAnalogStamp;
pMD->pExecAnalogInitial = res_doAnalogInitial;
pMD->pGenLoad = res_genericAnalogLoad;
pMD->pGenLoadRHS = res_genericAnalogLoadRHS;
pMD->pDoStrobe = res_doAnalogStrobe;
pMD->pSetMemoryStates = res_setMemoryStates;
pMD->pResetMemoryStates = res_resetMemoryStates;
pMD->pTranAcceptPoint = res_tranAcceptPoint;
pMD->pForceExecInvarCode = res_forceExecInvarCode;
pMD->pGetOutVarInfo = res_getOutVarInfo;
pMD->pSaveDeviceState = res_saveDeviceState;
pMD->pRestoreDeviceState = res_restoreDeviceState;
pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;
pMD->pDestroyDevice = res_destroyInst;
(void)ChildModuleDefNames_res;
(void)res_destroyArrayLiterals;
(void)res_checkVectorIndices;
(void)res_initVectorData;
}


#if defined __cplusplus
extern "C" {
#endif

#ifndef _WIN32
/* The load host looks this symbol up as registerCallbacks_ followed by the module name. It
   therefore must not be static, and extern "C" keeps a C++ compiler from mangling it. */
void registerCallbacks_res(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
__declspec(dllexport) void registerCallbacks_res(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
