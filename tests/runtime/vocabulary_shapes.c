/* The runtime calls of generated module text beyond the main road, each in the shape the
 * generator writes it: arrays, bits, logic and strings, messages and files, events, noise,
 * AC stimuli, analog operators, limiting, random numbers, table models, memory states and
 * device state. Compiled with the stand-in compile command and checked by the vocabulary check. */
#include "VLX_Interface.h"
#include "VLX_Version.h"
#include "VLX_SupportLib.h"

/* Walks one module instance through the callbacks a VLX_ModuleDescriptor holds;
   registerCallbacks_shp, the one function here with external linkage, installs them.
   shp_finalizeAnalogTopology allocates the private block and hangs it on pInst->pPrivateInfo,
   where stamping, load, accept, reset, save and destroy fetch it, so it has to run first. Stamping
   obtains derivative handles that the load then passes to the operators. The load works on current
   values, the accept step moves them into the _mem_ fields, and save and restore carry those
   through a separate _SaveState_shp. The paramset functions near the end stand apart: they work on
   value arrays from their caller and use no instance. */
static double __sExpMax = 5.5406223843935098e+34; 

/* In these enums the last name doubles as the number of slots, because counting starts at 0:
   _ARV_a is 0, so _CNT_arv_shp is 1. A new slot must go before the _CNT_ name, or the arrays sized
   by it come out too short. */
enum { _ARV_a, _CNT_arv_shp };
enum { _AIV_b, _CNT_aiv_shp };
enum { _IV_k, _CNT_iv_shp };
enum { _VEC_bus, _CNT_vec_shp };

/* Per-instance working state. Fields without the _mem_ prefix are what the load computes with,
   while the _mem_ fields hold what was last accepted. A pointer added here also needs a decision
   in shp_clone and shp_destroyInst, since neither handles new fields by itself. */
typedef struct {
    VLX_Array *_ARV[_CNT_arv_shp];
    VLX_Array *_AIV[_CNT_aiv_shp];
    int _IV[_CNT_iv_shp];
    char *_SV[1];
    VLX_Array *_arrayLit0;
    /* Accepted contents of array a. shp_tranAcceptPoint copies into it and the end of
       shp_genericAnalogLoad copies back out of it, so the two arrays must keep compatible shapes. */
    VLX_Array *_mem_a;
    char *_mem_s;
    double _mem_x;
    void *_limit_function_0;
    void *_table_model_0;
    void *_noise_table_file_0;
    /* One cache shared by the fet and pnj limiting calls and by the correction term that follows
       them in the load. */
    VLX_LimitCache _limitCache[1];
    VLX_RandomDesc *_randDesc0;
    /* Created during finalization, read by the load, and advanced only when a time point is
       accepted. */
    VLX_LastCrossing *_lastcross_0;
    VLX_SimParam* _sim_param_0;
    double crossArgDeriv_0[1];
    VLX_StateVar *crossArgDerivVars_0[1][2];
    unsigned int crossArgDerivIndex_0[1];
    char *branchFlow;
    char *_mem_branchFlow;

    /* Operator branches */
    VLX_OpBranch_ddt *__opddt0;
    VLX_OpBranch_idt *__opidt1;
    VLX_OpBranch_delay *__opdelay2;
    VLX_OpBranch_transition *__optransition3;
    VLX_OpBranch_slew *__opslew4;
    VLX_OpBranch_lap *__oplap5;
    VLX_OpBranch_zi *__opzi6;
    void *_dbtJ__opddt0_d__dep_0;
    void *_dbtJ__opidt1_d__dep_0;
    /* The delay, lap and zi handles are fetched in shp_setAnalogStamp and handed to the matching
       _dwrt calls in the load, so stamping has to come before the first load. */
    void *_dbtJ__opdelay2_d__dep_0;
    void *_dbtJ__oplap5_d__dep_0;
    void *_dbtJ__opzi6_d__dep_0;
    void *_rhsPairArray[1];
} _PrivateInfo_shp;

/* Holds only what goes into a saved state. Its member names repeat those of _PrivateInfo_shp
   because the save and restore macros are given a single member name and use it for both
   structures; renaming a member on one side breaks them. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */
    VLX_Array *_mem_a;
    char *_mem_s;
    double _mem_x;
    char *_mem_branchFlow;
    double _RV[1];
    int _IV[1];

    /* Last crossing ops */
VLX_LastCrossing svlc[1];
} _SaveState_shp;

/* The bare function body, shared by the export wrapper and the limiting wrapper below so that both
   evaluate the same expression. */
static double _fnRHS_shp_f(double x, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)
{
(void)ldr; (void)pInst; (void)valuePtrs;
return x;
}

/* Adapts _fnRHS_shp_f to the tagged-value signature of the export table. It reads only arg[0], in
   line with the argument count of 1 in the "f" entry, converts it to real first, and tags the
   result as real. */
static VLX_ParamValue _fnWrap_shp_f(VLX_ParamValue arg[1], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)
{
VLX_ParamValue retVal;
/* A caller may pass no loader; the static check loader then stands in, so the function body
   receives a non-null pointer. */
if(ldr == 0) ldr = &VLX_StaticCheckLoader;
retVal.paramType = VLX_REAL_PARAM;
retVal.paramVal.dval = _fnRHS_shp_f(convToReal(arg[0], pInst), ldr, pInst, valuePtrs);
return retVal;
}

/* Evaluates the function at the previous limited value held in the descriptor, not at x, then
   records x together with the result for the next call. With a previous value of 0.5 and x at 0.8
   it returns 0.5, since the function is the identity, and stores the pair 0.8 and 0.5. */
static double _limitWrapper_fnRHS_shp_f(double x, void *_pLimitDesc, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
/* This read must come before VLX_setLimitState, which writes to the same descriptor. */
double _limited_value_ = _fnRHS_shp_f(VLX_getPrevLimitVal(_pLimitDesc), ldr, pInst, 0);
VLX_setLimitState(x, _limited_value_, _pLimitDesc);
return _limited_value_;
}

/* The table has no end marker, so its length is known only from numOfExportFuncs, set to 2 in
   registerCallbacks_shp; change both together. The "g" entry carries a null function pointer where
   "f" has its wrapper. */
static VLX_ExportFunc shp_ExportFuncArray[] = {
{"f", 1, _fnWrap_shp_f},
{"g", 2, 0},
};

/* One function serves whichever direction dir names, so the order of the calls is the layout of
   the stored state. Adding, removing or moving a field makes previously saved strings unreadable
   by the new sequence. */
static VLX_SrlzDirE _serializeState_shp(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState_shp *pLocalState = (_SaveState_shp *)pvLocalState;
VLX_SRLZ_VLX_ARRAY(pLocalState->_mem_a, pInst, dir);
VLX_SRLZ_STRING(pLocalState->_mem_s, pInst, dir);
VLX_SRLZ_DOUBLE(pLocalState->_mem_x, pInst, dir);
{
int i = 0;
for(i = 0; i < 1; ++i)
VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
}
{
int i = 0;
for(i = 0; i < 1; ++i)
VLX_SRLZ_INT(pLocalState->_IV[i], pInst, dir);
}
/* Goes through the pointer to its first element, so the save structure needs a real buffer here
   before serialization starts. */
VLX_SRLZ_CHAR(pLocalState->_mem_branchFlow[0], pInst, dir);
/* Takes the address of dir, so the call can change the direction, and the function returns
   whatever dir holds afterwards. */
VLX_serializeLastCrossing(&(pLocalState->svlc[0]), pInst, &dir);
return dir;
}

/* Gathers the state into temporary blocks, lets VLX_SaveDeviceState turn them into a string, then
   frees the blocks. The string goes to the caller, with its size passed back through length. */
static const char* shp_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
_SaveState_shp *pSavePrivateInfo = VLX_CALLOC(_SaveState_shp, 1, pInst->pSimInterface, pInst, 0);
/* The serializer reads element 0 of this buffer, so a null pointer here would be dereferenced. */
pSavePrivateInfo->_mem_branchFlow = VLX_CALLOC( char,1, pInst->pSimInterface, pInst, 0);
/* Must be set before VLX_SaveDeviceState is called, because this pointer is the way from the
   generic code to the layout of this module's private data. */
pSavePrivateInfo->pSerializePrivate = _serializeState_shp;
/* The macros receive only a member name or a slot number and take the rest from the surrounding
   scope, so the local names pPrivateInfo and pSavePrivateInfo cannot be changed freely. */
VLX_SAVE_COPY_ARRAY(_mem_a);
VLX_SAVE_ASSIGN(_mem_s);
VLX_SAVE_ASSIGN(_mem_x);
VLX_SAVE_LAST_CROSS(0);
pState->pPrivateInfo = pSavePrivateInfo;

/* This count has to equal the number of entries allocated for pOperatorState just below and the
   number of slots filled by VLX_SAVE_OPBRANCH. */
pState->numOfOperatorStates = 1;

pState->pOperatorState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);
VLX_SAVE_OPBRANCH(0, ddt, _opddt0);

pState->numOfEventStates = 1;

pState->pEventState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);
const char *str = VLX_SaveDeviceState(pState, pInst, length);
/* The temporaries can go only now, after the string has been built from them. */
VLX_free(pState->pPrivateInfo);
VLX_free(pState->pOperatorState);
VLX_free(pState->pEventState);
return str;
}

/* Reverses shp_saveDeviceState: decode the string into pState, copy the values into the instance,
   then release the temporary state. It ends by calling the module's pForceExecInvarCode with 1,
   and returns VLX_OK. */
static int shp_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
_SaveState_shp *pSavePrivateInfo = (_SaveState_shp *)pState->pPrivateInfo;
/* A string that cannot be decoded ends the restore here, before the macros below copy anything
   into the private data. */
if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
return VLX_ERROR;

VLX_RESTORE_COPY_ARRAY(_mem_a);
VLX_RESTORE_ASSIGN(_mem_s);
VLX_RESTORE_ASSIGN(_mem_x);
VLX_RESTORE_LAST_CROSS(0);
VLX_RESTORE_OPBRANCH(0, ddt, _opddt0);
VLX_RestoreEvents(pInst, pState);
/* Freed only after the copy macros and VLX_RestoreEvents have finished with the decoded state. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

/* Builds everything the other callbacks expect to find: private block, arrays, events, operators
   and limiting data. The order matters in places, because later calls take earlier objects as
   arguments. It returns 0 on each path that reaches the end. */
static int shp_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_shp *pPrivateInfo = VLX_CALLOC(_PrivateInfo_shp, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
/* These aliases point into the private block, so storing through _ARV or _AIV fills the instance's
   own slots. */
VLX_Array **_ARV = pPrivateInfo->_ARV;
VLX_Array **_AIV = pPrivateInfo->_AIV;
pInst->pPrivateInfo = (void*) pPrivateInfo;
pPrivateInfo->_arrayLit0 = VLX_createArray(VLX_REAL_ARRAY, "_arrayLit0", pInst->pSimInterface);
_ARV[_ARV_a] = VLX_createArrayVar(VLX_REAL_ARRAY, "a", pInst->pSimInterface);
VLX_setArrayBoundLists(_ARV[_ARV_a], 2,0,3,1,0);
pPrivateInfo->_mem_a = VLX_createArray(VLX_REAL_ARRAY, "_mem_a", pInst->pSimInterface);
/* Done after the bounds of a have been set, so the remembered copy is taken from an array that
   already has its shape. */
VLX_assignArray(pPrivateInfo->_mem_a, _ARV[_ARV_a]);
_AIV[_AIV_b] = VLX_createArray(VLX_INT_ARRAY, "b", pInst->pSimInterface);
VLX_setArrayBounds(_AIV[_AIV_b], 0, 2);
/* The count comes before the values and must match them: bounds 0 to 2 give three elements, hence
   3. */
VLX_initIntArray(_AIV[_AIV_b], 3, (int)1, (int)2, (int)3);
/* In each replicate call the first number is the repeat count and the second the number of items
   that follow. Here 1.5 is followed by 2.0 repeated three times, giving 1.5, 2.0, 2.0, 2.0. */
VLX_initRealArrayByConcat(pPrivateInfo->_arrayLit0, VLX_RealReplicate(pInst, 1, 2, VLX_Real(pInst, (1.5)), VLX_RealReplicate(pInst, 1, 1, VLX_RealReplicate(pInst, 3, 1, VLX_Real(pInst, (2.0))))));
VLX_initAndSetBoundsOfIntArrayByConcat(_AIV[_AIV_b], VLX_IntReplicate(pInst, 1, 1, VLX_Int(pInst, (int)(4.0))));
/* Replaces the contents with two values, 1.0 and 0. The casts fix the type of each value, which
   matters wherever a variable argument list is read, since an int 0 is not converted to double
   there. */
VLX_initRealArray(pPrivateInfo->_arrayLit0, 2, (double)1.0, (double) 0);
pInst->pLimexps[0] = VLX_createLimexp(pInst, 1, pInst->pPorts[0], 0);
pInst->pLimexps[1] = VLX_createLimexp(pInst, 0, 0, 0);
pPrivateInfo->_lastcross_0 = VLX_createLastCrossing(pInst);
pPrivateInfo->_randDesc0 = VLX_createRandomDesc(1, pInst);
pInst->pAC_Sources[0] = VLX_create_acStim(pInst, 0, 1, "ac");
/* The event slots are fixed by position: 0 cross, 1 above, 2 timer, 3 initial step, 4 final step.
   The load, accept and reset functions use the same numbers, so a new event belongs at the end. */
pInst->pEvents[0] = VLX_createSimEvent_cross(pInst);
pInst->pEvents[1] = VLX_createSimEvent_above(pInst);
pInst->pEvents[2] = VLX_createSimEvent_timer(pInst);
/* The 2 tells how many analysis names follow; the final step below passes 0 and names none. */
pInst->pEvents[3] = VLX_createSimEvent_initial_step(pInst, 2, "dc", "tran");
pInst->pEvents[4] = VLX_createSimEvent_final_step(pInst, 0);
VLX_initFileDescs(pInst);
pPrivateInfo->_table_model_0 = NULL;
VLX_CheckBranchBounds( pInst, "bb", 0, 3, "bus", 3, 0);

/* query simulator for $simparam callback support */
pPrivateInfo->_sim_param_0= VLX_getSimParamCallback(pInst, "gmin");
/* The simulator may not know the parameter, in which case the query gives null. The load calls
   pGetValue through this pointer without testing it, so something must be installed here. */
if(!pPrivateInfo->_sim_param_0)
{
    /* A default has been specified so we provide a pass through callback */
    pPrivateInfo->_sim_param_0= VLX_getSimParamPassThroughCallback();
}
/* Reached with a null pointer only if the pass-through callback was not available either; the
   instance then reports an error and asks the simulator to exit. */
if(!pPrivateInfo->_sim_param_0)
{
    char buf[1024];
    sprintf(buf, "The environment parameter '%s' is not supported by the simulator and no default value was passed to $simparam()", "gmin");
    VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, buf);
    (pInst->pSimInterface->pSystemRequest)("exit", 1, pInst, 0, pInst->pSimInterface);
}

/* $limit function initialization */
pPrivateInfo->_limit_function_0 = VLX_createLimitCallDesc(pInst, (char *)0, 0);

pPrivateInfo->branchFlow = VLX_CALLOC( char, 1, pInst->pSimInterface, pInst, 0);

pPrivateInfo->_mem_branchFlow = VLX_CALLOC( char, 1, pInst->pSimInterface, pInst, 0);
/* The current and the remembered flow flag start out equal, both at 1. */
pPrivateInfo->branchFlow[0] = 1;
pPrivateInfo->_mem_branchFlow[0] = 1;

pPrivateInfo->__opddt0 = VLX_createOpBranch_ddt("_opddt0", pInst);

pPrivateInfo->__opidt1 = VLX_createOpBranch_idt("_opidt1", pInst);

pPrivateInfo->__opdelay2 = VLX_createOpBranch_delay("_opdelay2", pInst);

pPrivateInfo->__optransition3 = VLX_createOpBranch_transition("_optransition3", pInst, 1e-09);

pPrivateInfo->__opslew4 = VLX_createOpBranch_slew("_opslew4", pInst);

pPrivateInfo->__oplap5 = VLX_createOpBranch_lap("_oplap5", pInst, 1, 1);

pPrivateInfo->__opzi6 = VLX_createOpBranch_zi("_opzi6", pInst, 0, 1, 0);
/* The first object is destroyed before its pointer is overwritten; otherwise nothing would refer
   to it any more and it could not be released. */
VLX_destroyOpBranch_zi(pPrivateInfo->__opzi6);
pPrivateInfo->__opzi6 = VLX_createOpBranch_zi("_opzi6", pInst, 0, 1);

/* Needs both the lap operator and _arrayLit0, so it has to stay below the creation of each. */
VLX_lapInitArrayArg(pPrivateInfo->__oplap5, 0, analogArray(pPrivateInfo->_arrayLit0));
VLX_ziInitArrayArg(pPrivateInfo->__opzi6, analogArray(_ARV[_ARV_a]), analogArray(0));
/* The 2 counts the two variables that follow. The second is the branch variable of the ddt
   operator, so that operator must already exist. */
VLX_idtSetArgInfo(pPrivateInfo->__opidt1, 2, pInst->pPorts[0], VLX_getBranchVar_ddt(pPrivateInfo->__opddt0));
(void)ldr;
return 0;
}

/* Reacts to a change of a branch's flow type: reports a discontinuity where needed, then tests
   which branch it was given. Neither test has a body, so the report is the one direct effect. pSV
   must be non-null and carry its branch information. */
static void shp_changeFlow(VLX_StateVar *pSV, int flow, int zeroDerivs,
double *_rhsVal, double *_quartetVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
VLX_BranchInfo *pBI = pSV->pBranchInfo;
(void)pPrivateInfo; (void)zeroDerivs; (void)_rhsVal; (void)_quartetVal;
/* Only a flow other than 1 is reported. The load passes 1, so its call does not reach the report. */
if (flow != 1)
ldr->pReportDiscontinuity(0, ldr, pInst, SWITCH_DISCONTINUITY, pSV);
/* The name is compared only when is_ub is zero. "sw" has to match the name under which
   shp_createBranches creates the switch branch. */
if(!pBI->is_ub && !strcmp(pBI->origName, "sw"))
{
}
if(VLX_UBranchMatch(pBI,pInst->pPorts[0], 0))
{
}
}

/* Evaluates the module once for the current solution. It computes the expressions first, then
   handles files and messages, events, noise and AC sources, and finally feeds and loads the analog
   operators. The temporaries _t0 to _t6 pass results from one section to the next, so moving a
   section changes the inputs of those after it. */
static void shp_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
char **_SP = pInst ? pInst->m_params.SP : 0;
VLX_Array **_ARP = pInst ? pInst->m_params.ARP : 0;
VLX_Array **_AIP = pInst ? pInst->m_params.AIP : 0;
int *_IV = pPrivateInfo->_IV;
char **_SV = pPrivateInfo->_SV;
VLX_Array **_ARV = pPrivateInfo->_ARV;
VLX_Array **_AIV = pPrivateInfo->_AIV;
unsigned long int _globalMask = ldr ? (ldr->pGetAnalysisQueryMask)(ldr, pInst) : 0;
int _scanFail;
int _i;
int isLimited = 0;
double _rhsVal[1] = {0.0};
double _quartetVal[1] = {0.0};
double argData[2] = {0.0};
double realVars[4] = {0.0};
double _t0, _t1, _t2, _t3, _t4, _t5, _t6;
double _t0_d_dep_0, _t1_dpow_df = 0.0, _t1_dpow_dg = 0.0;
LogicNumber _lg;
VLX_StateVar *pSV = pInst->pStateVars[0];

/* Uses the same pDoNoise test as the noise section further down, and clears the source before that
   section writes to it. */
if((ldr->pDoNoise)(ldr, pInst))
{
for(_i = 0; _i < 1; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));
}
(void)_globalMask; (void)_SP; (void)_ARP; (void)_AIP;

/* expressions */
_t0 = VLX_RealChkDiv(VLX_V(pInst->pPorts[0], ldr, pInst), _RP[0], pInst, 12, ldr, 1);
/* Both operands are integers, so the quotient is truncated before it is stored as a double: with a
   divisor of 2 the result is 3, not 3.5. A zero divisor never reaches the division and goes to
   VLX_IntDivByZero instead. */
_t0 = ( (_IV[_IV_k]!= 0.0) ? (7 / _IV[_IV_k]) : VLX_IntDivByZero(7, pInst, 13, NULL, 0 ) );
/* The plain log has no check of its own, so its argument is held at 1e-300 or above. For _t0 equal
   to 0 this gives about -690.8 instead of minus infinity. */
_t0 = VLX_CHKLOG(pInst, ldr, 14, _t0) + VLX_CHKLOG10(pInst, ldr, 15, _t0) + VLX_CHKSQRT(pInst, ldr, 16, _t0) + VLX_CHKSQRTDRV(pInst, ldr, 17, _t0) + VLX_WRAPSQRT(_t0) + log(VLX_MAX(_t0, 1e-300)) + M_LN10;
/* The first power also delivers its partial derivatives through the two pointers. The second has
   constant operands and no derivatives to deliver, so it passes NULL; its value is 32. */
_t1 = VLX_pow(_t0, 2.5, &_t1_dpow_df, &_t1_dpow_dg) + (int)VLX_pow(2, 5, NULL, NULL) + VLX_intPow(_t0, 3) + VLX_LIMEXP(_t0, 0);
{ /* exp with max limit protection */ 
    double exp_deriv = 0.0; 
    _t2 = VLX_exp_FP_deriv(_t1, &exp_deriv);
    /* Chain rule: the derivative of the exponential times the derivative of its argument, which is
       the factor 1.0 here. */
    _t0_d_dep_0 = exp_deriv*(1.0);
} /* end of exp with max limit protection */ 
{ /* linearized exp */ 
    double exp_deriv = 0.0; 
    /* The limit 80 and __sExpMax belong together, since e to the power 80 is about 5.54e34.
       Changing one without the other would leave a jump where the exponential turns into a
       straight line. */
    _t3 = VLX_linExp_deriv(_t1, &exp_deriv, 80, __sExpMax);
} /* end of linearized exp */ 
_t3 += VLX_exp_FP(_t1) + VLX_linExp(_t1, 80, __sExpMax) + VLX_softExp(_t1, &realVars[0]) + (pInst->pLimexps[0]->pEvalFunc)(_t1, pInst->pLimexps[0]) * (pInst->pLimexps[0]->_cacheDeriv);
_t3 += VLX_hypotDeriv(_t1*1.0, _t2) + VLX_MIN(VLX_flowAbsTol(pInst->pStateVars[0]), VLX_potentialAbsTol(pInst->pPorts[0]));
_t3 += (VLX_KSMOOTH > 0) ? 0.5*(1.0 + tanh(VLX_KSMOOTH*(_t1-_t2))) : (_t1 < _t2);
_t4 = VLX_callLimitFunction(ldr, pPrivateInfo->_limit_function_0, _t1, (double)0.1, (double)0.5) + VLX_callFetLimitFunction(&pPrivateInfo->_limitCache[0], _t1, (double)1.0) + VLX_callPnjLimitFunction(&pPrivateInfo->_limitCache[0], _t1, (double)0.025, (double)0.6);
/* Must follow the limiting calls above, because the correction term is worked out from the
   _limitCache entry they use. */
_rhsVal[0] += VLX_RHS_LIMIT_CORRECTION(0, _t0) + VLX_calcBuiltinLimitCorrTerm(&pPrivateInfo->_limitCache[0], _t0, &isLimited);
_t5 = VLX_random(pPrivateInfo->_randDesc0, &(_IV[_IV_k]), 0) + VLX_random2(pPrivateInfo->_randDesc0, 5, 1) + VLX_random(pPrivateInfo->_randDesc0, 0, 0);
_t5 += VLX_dist_uniform(pPrivateInfo->_randDesc0, &(_IV[_IV_k]), 0, 10) + VLX_rdist_normal(pPrivateInfo->_randDesc0, &(_IV[_IV_k]), 0.0, 1.0, 1) + VLX_rdist2_exponential(pPrivateInfo->_randDesc0, 3, 1.0, 0) + VLX_dist2_poisson(pPrivateInfo->_randDesc0, 3, 2);
_t5 += VLX_LastCrossingVal(pPrivateInfo->_lastcross_0, _t1, 1, ldr) + VLX_system_time(0.0) + pPrivateInfo->_sim_param_0->pGetValue(pInst, 0.0) + pInst->pSimInterface->pSimProbe(0, "x1", "gm", 1, 0.0, ldr, pInst);
{
    /* One derivative slot for the single table input passed below; a table with more inputs needs
       a longer array. */
    double _drv[1];
    _t6 = VLX_callTableModel(pPrivateInfo->_table_model_0, "t.tbl", _drv, 1, (double)_t1);
}
_t6 += VLX_scalarDerivTableModel(pPrivateInfo->_table_model_0, 2, (double)_t1, (double)1.0);

/* arrays, bits, logic and strings */
VLX_setArrayReal(_ARV[_ARV_a], VLX_getArrayIndex(_ARV[_ARV_a], 0, 2, 1, 0), _t0);
(*VLX_realRef(_ARV[_ARV_a], VLX_getArrayIndex_1(_ARV[_ARV_a], 1))) = (_t1);
_t6 += VLX_getArrayReal(_ARV[_ARV_a], VLX_getArrayIndex_1(_ARV[_ARV_a], 1)) + VLX_getArrayInt(_AIV[_AIV_b], VLX_getArrayIndex_1(_AIV[_AIV_b], 0)) + VLX_getArrayIntGeneric(_AIV[_AIV_b],0, 1, 2);
VLX_setArrayInt(_AIV[_AIV_b], VLX_getArrayIndex_1(_AIV[_AIV_b], 1), VLX_doubleToInt(_t6));
VLX_setArrayIntGeneric(_AIV[_AIV_b],3,0, 1, 2);
VLX_resetArray(_ARV[_ARV_a]);
VLX_setBits( pInst, &_IV[_IV_k], VLX_doubleToInt(_t0), 0, 1, 3);
_IV[_IV_k] = VLX_extractBits( pInst, _IV[_IV_k], 0, 1, 2) + VLX_BitwiseConcatenate(pInst, 2, 1, VLX_BitwiseConcatenate(pInst, 1, VLX_BitwiseReplicate(pInst, 3, 1)));
_lg = VLX_initLogic( 4,10,1 );
_t6 += (VLX_compareLogic(_lg, VLX_initLogic( 4,10,0 ), 0)) + (!VLX_compareLogInt(_lg,_IV[_IV_k], 0));
{
    /* The case selector is evaluated once into _caseVal, so each label is compared with the same
       value even if the selector expression has side effects. */
    LogicNumber _caseVal = VLX_initLogic( 2,1,0 );
    if( (VLX_compareLogic(_caseVal, VLX_initLogic( 2,1,0 ), 2 )) || (VLX_compareLogInt(_caseVal, 1,0)))
    {
    }
}
{
    int _caseVal = _IV[_IV_k];
    if((VLX_compareLogInt( VLX_initLogic( 2,1,2 ), _caseVal,1)))
    {
    }
}
/* The nested calls work from the inside out: "b" twice gives "bb", and joining it to "a" gives
   "abb". The comparison with "ab" on the next statement therefore sees two different strings. */
VLX_StringAssign(&(_SV[0]), VLX_StringConcatenate(pInst, 2, "a", VLX_StringConcatenate(pInst, 1, VLX_StringReplicate(pInst, 2, "b"))), pInst);
_t6 += VLX_STREQ(_SV[0], "ab") + VLX_rfc_len(pInst, _SV[0]) + VLX_rfc_atoi(pInst, _SV[0]) + VLX_rfc_atoreal(pInst, VLX_rfc_substr(pInst, _SV[0], 0, VLX_doubleToInt(1.0)));
/* Cleared before the scans, which receive its address and can set it. */
_scanFail = 0;
VLX_StringAssign(&(_SV[0]), VLX_ssscanf( pInst, "%lg" , (_t0)), pInst);
_t6 += VLX_sscanf(_SV[0], pInst, "%d" , &(_IV[_IV_k])) +VLX_scanSingle(1, pInst, "%d", (void *) &(_IV[_IV_k]), &_scanFail)+VLX_scanSingleBinary(1, pInst, "%b", (void *) VLX_charFromInt(&(_IV[_IV_k])), &_scanFail) + (double)*VLX_intRef(_AIV[_AIV_b],VLX_getArrayIndex_1(_AIV[_AIV_b], 0));

/* files and messages */
_IV[_IV_k] = (VLX_FileOpen(pInst, "out.txt", "w", 0));
_IV[_IV_k] += VLX_feof(pInst, _IV[_IV_k]) + VLX_ferror(pInst, &(_SV[0]), _IV[_IV_k]) + VLX_fgets(pInst, &(_SV[0]), _IV[_IV_k]);
if((ldr->pDoDisplay)(ldr, pInst))
{
    char _tmpBinBuf0[1100];
    char _tmpEngBuf0[100];
    VLX_WriteMsg(MessageTypeE_DISPLAY, pInst, "%s %s %s %s %s", VLX_GetHierName(pInst), VLX_GetConfigName(pInst), VLX_ConvertToUnsignedBinary(_IV[_IV_k], _tmpBinBuf0, 4), VLX_ConvertToBinary(_IV[_IV_k], _tmpBinBuf0, 8), VLX_ConvertToEngFormat(_t0, _tmpEngBuf0));
    VLX_WriteMsg(MessageTypeE_INFO, pInst, "\n");
    VLX_WriteMsg(MessageTypeE_WARNING, pInst, "w");
    VLX_WriteMsg(MessageTypeE_DEBUG, pInst, "d");
    VLX_WriteMsg(MessageTypeE_STROBE, pInst, "s");
    VLX_WriteFile(_IV[_IV_k], pInst, "%g", _t0);
    VLX_WriteString(&(_SV[0]), pInst, "%d", _IV[_IV_k]);
    VLX_WriteMsg(MessageTypeE_ERROR, pInst, "e");
    (pInst->pSimInterface->pSystemRequest)("exit", 1, pInst, ldr, pInst->pSimInterface);
}
if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_FileClose(pInst, _IV[_IV_k]);
}
if((ldr->pDoStrobe)(ldr, pInst))
{
    VLX_FileFlush(pInst, 2147483647);
}
(ldr->pDoBoundStep)(1e-9, BOUND_BOUNDSTEP, ldr, pInst);
(ldr->pReportDiscontinuity)(0, ldr, pInst, 0, NULL);
pInst->pTerminateRequest = VLX_GetTerminateRequest(pInst);
/* The request may be null, so its fields are filled in only after this test. */
if(pInst->pTerminateRequest)
{
pInst->pTerminateRequest->type = VLX_FINISH;
pInst->pTerminateRequest->code = 1;
pInst->pTerminateRequest->pParent = pInst;
}
/* Acts on the same request as the block above and changes only the type, so a request leaves here
   as VLX_STOP with code 1 and this instance as its parent. */
if (pInst->pTerminateRequest) pInst->pTerminateRequest->type = VLX_STOP;

/* events */
pPrivateInfo->crossArgDeriv_0[0] = 1.0;
/* The simulator may leave this callback null, so it is tested before the call. */
if(pInst->pSimInterface->pReportDerivForCross)
    (pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[0], 1, pPrivateInfo->crossArgDerivVars_0, pPrivateInfo->crossArgDeriv_0);
/* The second form is called only when the first returns zero, because || stops at the first true
   operand. The same holds for the above, timer and initial step signals further down. */
if(VLX_crossEventSignal(pInst->pEvents[0], _t1, 0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr) || VLX_crossEventSignal(pInst->pEvents[0], _t1, 1, 0, 0, 1.0, 1, pPrivateInfo->crossArgDerivVars_0, pPrivateInfo->crossArgDeriv_0, 0, 0, 0, -1, ldr))
{
}
if(VLX_aboveEventSignal(pInst->pEvents[1], _t1, 1.0, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr) || VLX_timerEventSignal(pInst->pEvents[2], 0.0, 1e-3, 0, 1.0, ldr) || VLX_eventSignal(pInst->pEvents[3], ldr))
{
}

/* noise */
if((ldr->pDoNoise)(ldr, pInst))
{
/* This is 4kT at 300 K for a unit conductance, about 1.66e-20. Slot 0 is declared as the white
   source "thermal" in shp_setAnalogStamp. */
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), 4.0*1.38e-23*300.0);
VLX_addNoise(&(pInst->pNoiseSrcs[0]), pPrivateInfo->_rhsPairArray[0]/*I(p,n): pInst->pPorts[0], pInst->pPorts[1]*/, (1.0)*(1.0), ldr);
VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[1]), 1e-20, 1.0);
VLX_addNoise(&(pInst->pNoiseSrcs[1]), pPrivateInfo->_rhsPairArray[0], 1.0*(argData[1]), ldr);
VLX_setNoiseTableArg(&(pInst->pNoiseSrcs[2]), _ARV[_ARV_a]);
VLX_setNoiseTableArgs(&(pInst->pNoiseSrcs[2]), _ARV[_ARV_a], 1.0, 1e6);
/* The handle is passed by address so that the call can store the loaded table in the private
   block; shp_destroyInst later passes it to VLX_destroyNoiseTableFile. */
VLX_setNoiseTableFile(&(pInst->pNoiseSrcs[2]), &(pPrivateInfo->_noise_table_file_0), "noise.tbl" );
VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__opddt0, 0, 1.0, ldr );
VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__opddt0, pPrivateInfo->_rhsPairArray[0], 1.0*_quartetVal[0], ldr);
VLX_addNoiseForOp_idt(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__opidt1, 1.0, ldr );
VLX_addNoiseForOp_delay(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__opdelay2, 1.0, ldr );
VLX_addNoiseForOp_lap(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__oplap5, 1.0, ldr );
}

/* AC stimuli */
VLX_set_acStim(pInst->pAC_Sources[0], 1.0, 0, 0, -1.23e100);
VLX_acContrib(pInst->pAC_Sources[0], pInst->pStateVars[0], 0, 1.0, ldr);

/* analog operators */
VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, _t1, ldr);
/* The operators follow one pattern: give the argument, give its derivative where a handle exists,
   read the result, and load last. Reading before the argument is set would give a result for an
   earlier input. */
VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, pPrivateInfo->_dbtJ__opddt0_d__dep_0, 1.0, ldr);
_t6 += VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr) * VLX_IBR_ddt_scale(pPrivateInfo->__opddt0);
argData[0] = 1.0 / VLX_getDefaultBranch_ddt_scale(pInst, ldr);
VLX_idtSetArg2(pPrivateInfo->__opidt1, _t1, ldr);
VLX_idtSetArg3(pPrivateInfo->__opidt1, _t1, 0.0, ldr);
VLX_idtSetArg4(pPrivateInfo->__opidt1, _t1, 0.0, 1, ldr);
VLX_idtSetArgMod(pPrivateInfo->__opidt1, _t1, 0.0, 1.0, 0, 0, ldr);
VLX_idtSetArg_dwrt(pPrivateInfo->__opidt1, pPrivateInfo->_dbtJ__opidt1_d__dep_0, 1.0, ldr);
VLX_idtSetArgIC_dwrt(pPrivateInfo->__opidt1, pPrivateInfo->_dbtJ__opidt1_d__dep_0, 0.0, ldr);
_t6 += VLX_IBR_idt(pPrivateInfo->__opidt1, ldr) + VLX_BR_DERIV_COEFF_idtmod(pPrivateInfo->__opidt1) + ((1.0)*VLX_DERIV_COEFF_idtmod(pPrivateInfo->__opidt1));
VLX_delaySetArg(pPrivateInfo->__opdelay2,_t1, 1e-9, 0.0, ldr);
VLX_delaySetArg_dwrt(pPrivateInfo->__opdelay2, pPrivateInfo->_dbtJ__opdelay2_d__dep_0, 1.0, ldr);
_t6 += VLX_IBR_delay(pPrivateInfo->__opdelay2, ldr);
VLX_transitionSetArg(pPrivateInfo->__optransition3, _t1, 0.0, 1e-09, 1e-09, 0.0, ldr);
_t6 += VLX_VAL_transition(pPrivateInfo->__optransition3) + ((1.0)*VLX_DERIV_COEFF_transition(pPrivateInfo->__optransition3));
/* The rising limit is positive and the falling limit negative. At 1e6 per second an input step of
   1 needs one microsecond to come through. */
VLX_slewSetArg(pPrivateInfo->__opslew4, _t1, 1e6, -1e6, ldr);
_t6 += VLX_VAL_slew(pPrivateInfo->__opslew4) + ((1.0)*VLX_DERIV_COEFF_slew(pPrivateInfo->__opslew4));
VLX_lapSetArg(pPrivateInfo->__oplap5, _t1, 0, pPrivateInfo->_arrayLit0, ldr);
VLX_lapSetArg_dwrt(pPrivateInfo->__oplap5, pPrivateInfo->_dbtJ__oplap5_d__dep_0, 1.0, ldr);
VLX_lapReportLinearScale(pPrivateInfo->__oplap5, 2.0);
_t6 += VLX_IBR_lap(pPrivateInfo->__oplap5, ldr);
/* The sample period is 1e-6 seconds, followed by a transition time and a first sample time of
   zero. */
VLX_ziSetArg(pPrivateInfo->__opzi6, _t1, 1e-6, 0.0, 0.0, ldr);
VLX_ziSetArg_dwrt(pPrivateInfo->__opzi6, pPrivateInfo->_dbtJ__opzi6_d__dep_0, 1.0, ldr);
_t6 += VLX_IBR_zi(pPrivateInfo->__opzi6, ldr);
/* The loads come after the last argument call of each operator, so what is loaded reflects the
   values of this pass. */
VLX_ddtGenericLoad(pPrivateInfo->__opddt0, ldr);
VLX_ddtGenericLoadRHS(pPrivateInfo->__opddt0, ldr);
VLX_idtGenericLoad(pPrivateInfo->__opidt1, ldr);
VLX_delayGenericLoad(pPrivateInfo->__opdelay2, ldr);
VLX_transitionGenericLoad(pPrivateInfo->__optransition3, ldr);
VLX_slewGenericLoad(pPrivateInfo->__opslew4, ldr);
VLX_lapGenericLoad(pPrivateInfo->__oplap5, ldr);
VLX_ziGenericLoad(pPrivateInfo->__opzi6, ldr);
shp_changeFlow(pSV, 1, 1, _rhsVal, _quartetVal, pInst, ldr);
/* _rhsVal is a local array and is not passed on after this point, so the sum does not leave the
   function. */
_rhsVal[0] += _t2 + _t3 + _t4 + _t5 + _t6 + _t0_d_dep_0 + _t1_dpow_df + _t1_dpow_dg + realVars[1] + VLX_SOURCELEVEL*(1.0) + VLX_GET_BIT_IN_POS(2, pInst->givenFlag) + VLX_PORT_CONNECTED(pInst->pPorts[0]) + OOMR(0) + pInst->OOMR[0];
/* Shows a bus element chosen by a constant and one chosen at run time; _IV[_IV_k] must then hold a
   valid element number. */
_rhsVal[0] += VLX_V(VLX_VECTOR( _VEC_bus, 1), ldr, pInst) + VLX_V((VLX_VECTOR( _VEC_bus, _IV[_IV_k])), ldr, pInst) + VLX_I(pPrivateInfo->__opddt0->_branchVar, ldr,pInst) + VLX_I(VLX_getBranchVar_idt(pPrivateInfo->__opidt1), ldr, pInst);
/* Changes made to array a during this load are undone by copying the accepted contents back, so
   repeated loads at one time point start from the same data. */
if(pPrivateInfo->_ARV[_ARV_a]->_contentsModified)
{
VLX_assignArray(pPrivateInfo->_ARV[_ARV_a], pPrivateInfo->_mem_a);
/* Cleared after the copy, so the flag ends at 0 whatever the copy does to it. */
pPrivateInfo->_ARV[_ARV_a]->_contentsModified = 0;
}
}

/* Runs once a time point is settled and makes its results permanent: strings and arrays go into
   the _mem_ fields, then operators, events and the crossing record accept the point. */
static void shp_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
VLX_StringAssign(&(pPrivateInfo->_mem_s), pPrivateInfo->_SV[0], pInst);
/* Copies in the opposite direction to the end of the load, and only when the array is marked as
   changed. */
if(pPrivateInfo->_ARV[_ARV_a]->_contentsModified) VLX_assignArray(pPrivateInfo->_mem_a, pPrivateInfo->_ARV[_ARV_a]);
VLX_randomAcceptPoint(pPrivateInfo->_randDesc0);
VLX_acceptSimEvent_above(pInst->pEvents[1], ldr);
VLX_acceptFileDescs(pInst);
VLX_ddtAcceptTimePoint(pPrivateInfo->__opddt0, ldr);
VLX_idtAcceptTimePoint(pPrivateInfo->__opidt1, ldr);
VLX_delayAcceptTimePoint(pPrivateInfo->__opdelay2, ldr);
VLX_transitionAcceptTimePoint(pPrivateInfo->__optransition3, ldr);
VLX_slewAcceptTimePoint(pPrivateInfo->__opslew4, ldr);
VLX_lapAcceptTimePoint(pPrivateInfo->__oplap5, ldr);
VLX_ziAcceptTimePoint(pPrivateInfo->__opzi6, ldr);
VLX_acceptSimEvent_cross(pInst->pEvents[0], ldr);
VLX_acceptSimEvent_timer(pInst->pEvents[2], ldr);
VLX_acceptLastCrossing(pPrivateInfo->_lastcross_0, ldr);
/* Prepares the random descriptor for the next point, so it stays after VLX_randomAcceptPoint has
   closed the current one. */
VLX_randomInitPoint(pPrivateInfo->_randDesc0);
VLX_positionFileDescs(pInst);
}

/* Puts arrays, events, operators and the random seed back to their starting state for a new run.
   An operator or event with memory that is added elsewhere needs a line here too, or it carries
   old history into the next analysis. */
static void shp_resetMemoryStates(VLX_DeviceInst *pInst)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
VLX_initRealArrayByConcat(pPrivateInfo->_mem_a, VLX_RealReplicate(pInst, 1, 1, VLX_Real(pInst, (0.0))));
VLX_resetArray(pPrivateInfo->_mem_a);
VLX_resetSimEvent_cross(pInst->pEvents[0]);
VLX_resetSimEvent_above(pInst->pEvents[1]);
VLX_resetSimEvent_timer(pInst->pEvents[2]);
VLX_resetLastCrossing(pPrivateInfo->_lastcross_0);
VLX_ddtReset(pPrivateInfo->__opddt0);
VLX_idtReset(pPrivateInfo->__opidt1);
VLX_delayReset(pPrivateInfo->__opdelay2);
VLX_transitionReset(pPrivateInfo->__optransition3);
VLX_slewReset(pPrivateInfo->__opslew4);
VLX_lapReset(pPrivateInfo->__oplap5);
VLX_ziReset(pPrivateInfo->__opzi6);
VLX_randomResetSeed(pPrivateInfo->_randDesc0);
/* Raised after everything has been reset, to ask for an initial load from the fresh state. */
pInst->needAnalogInitialLoad = 1;
}

/* Collects the matrix handles for the operators and declares the noise sources. The operators must
   already have been created, and the handles must be stored before a load uses them. */
static void shp_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
pPrivateInfo->_dbtJ__opdelay2_d__dep_0 = VLX_getDerivDoubletOpBranch_delay(pPrivateInfo->__opdelay2, pInst->pPorts[0], 0, DC_ENTRY, LIN_DEP, pContext);
pPrivateInfo->_dbtJ__oplap5_d__dep_0 = VLX_getDerivDoubletOpBranch_lap(pPrivateInfo->__oplap5, pInst->pPorts[0], 0, DC_ENTRY, LIN_DEP, pContext);
pPrivateInfo->_dbtJ__opzi6_d__dep_0 = VLX_getDerivDoubletOpBranch_zi(pPrivateInfo->__opzi6, pInst->pPorts[0], 0, DC_ENTRY, LIN_DEP, pContext);
(void)VLX_getDerivDoubletOpBranch_transition; (void)VLX_getDerivDoubletOpBranch_slew;
VLX_delaySetStamp(pPrivateInfo->__opdelay2, pContext);
VLX_transitionSetStamp(pPrivateInfo->__optransition3, pContext);
VLX_slewSetStamp(pPrivateInfo->__opslew4, pContext);
VLX_lapSetStamp(pPrivateInfo->__oplap5, pContext);
VLX_ziSetStamp(pPrivateInfo->__opzi6, pContext);
/* The slot numbers tie each source to its kind: 0 white, 1 flicker, 2 table. The load addresses
   them by the same numbers, so the two places must change together. */
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[0]), VLX_WHITE_NOISE_SRC, 0, "thermal", pInst);
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[1]), VLX_FLICKER_NOISE_SRC, 0, 0, pInst);
VLX_setNoiseSrcInfo(&(pInst->pNoiseSrcs[2]), VLX_TABLE_NOISE_SRC, 1, 0, pInst);

VLX_reportStaticFlickerCoeff(pInst, 1, 1.0);
VLX_reportNoiseContrib(pInst, 0, pPrivateInfo->_rhsPairArray[0], pContext);
VLX_reportNoiseContribForOp_ddt(pPrivateInfo->__opddt0, 0, pContext);
VLX_reportNoiseContribForOp_idt(pPrivateInfo->__opidt1, 0, pContext);
VLX_reportNoiseContribForOp_delay(pPrivateInfo->__opdelay2, 0, pContext);
VLX_reportNoiseContribForOp_lap(pPrivateInfo->__oplap5, 0, pContext);
}

/* Copies the whole structure first and then replaces the strings, array a and the operators with
   copies of their own. After the structure copy a pointer field still refers to the original's
   object, so a field the clone must own needs its own line. The result is returned, not attached
   to pCloneInst here. */
static void *shp_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo_shp *pOrig = (_PrivateInfo_shp *)pvOrig;
_PrivateInfo_shp *pClone = VLX_CALLOC(_PrivateInfo_shp, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;
pClone->_SV[0] = VLX_strdup(pOrig->_SV[0], pOrigInst->pSimInterface, pOrigInst);

pClone->_ARV[0] = VLX_cloneArray(pOrig->_ARV[0]);
pClone->_mem_s = VLX_strdup(pOrig->_mem_s, pOrigInst->pSimInterface, pOrigInst);
/* Operators are cloned against pCloneInst, so that they belong to the new instance rather than to
   the original. */
pClone->__opddt0 = VLX_OpClone_ddt(pOrig->__opddt0, pCloneInst);
pClone->__opidt1 = VLX_OpClone_idt(pOrig->__opidt1, pCloneInst);
pClone->__opdelay2 = VLX_OpClone_delay(pOrig->__opdelay2, pCloneInst);
pClone->__optransition3 = VLX_OpClone_transition(pOrig->__optransition3, pCloneInst);
pClone->__opslew4 = VLX_OpClone_slew(pOrig->__opslew4, pCloneInst);
pClone->__oplap5 = VLX_OpClone_lap(pOrig->__oplap5, pCloneInst);
pClone->__opzi6 = VLX_OpClone_zi(pOrig->__opzi6, pCloneInst);
    *(pClone->_randDesc0) = *(pOrig->_randDesc0);
return pClone;
}

static void
shp_destroyInst(VLX_DeviceInst *pInst)
{
/* The members are reached through this block, so they are released first and the block itself
   last. */
_PrivateInfo_shp *pPrivateInfo = (_PrivateInfo_shp *)pInst->pPrivateInfo;
 VLX_destroyOpBranch_ddt(pPrivateInfo->__opddt0);
 VLX_destroyOpBranch_idt(pPrivateInfo->__opidt1);
 VLX_destroyOpBranch_delay(pPrivateInfo->__opdelay2);
 VLX_destroyOpBranch_transition(pPrivateInfo->__optransition3);
 VLX_destroyOpBranch_slew(pPrivateInfo->__opslew4);
 VLX_destroyOpBranch_lap(pPrivateInfo->__oplap5);
 VLX_destroyOpBranch_zi(pPrivateInfo->__opzi6);
VLX_free(pPrivateInfo->branchFlow);
VLX_free(pPrivateInfo->_mem_branchFlow);
VLX_destroyTableModel( pPrivateInfo->_table_model_0);
VLX_destroyNoiseTableFile( pPrivateInfo->_noise_table_file_0);
VLX_freeArray(pPrivateInfo->_arrayLit0);
VLX_free(pInst->pPrivateInfo);
}

/* Creates the module's branches and does not use the private block. The returned state variables
   are not kept here. */
static void shp_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
VLX_StateVar *pSV;
pSV = VLX_CreateBranchStateVar("sw", VLX_SWITCH_BRANCH, pInst->pPorts[0], 0, pInst, pContext);
/* The branch name is built from "bb" and index 2, and its first node is element 2 of the bus, so
   the two indices should stay equal. */
pSV = VLX_CreateBranchStateVar(VLX_EncodeVector( pInst, "bb", 2), VLX_VOLTAGE_BRANCH, (VLX_VECTOR( _VEC_bus, 2)), 0, pInst, pContext);
(void)pSV;
}

/* A section that a later step of the generator writes: its body is a seam. */
static const char* shp_seamedSaveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
(void)pInst; (void)pState; (void)length;
VLX_notYetGenerated("The device-state save function");
}

/* Has nothing to recompute, but must stay registered: shp_restoreDeviceState calls it through the
   descriptor without testing the pointer. */
static void shp_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
(void)pInst; (void)force;
}

/* Paramset text. */
enum { _INP_mfactor, _CNT_inprm_ps1 };
enum { _OUTP_p, _CNT_outprm_ps1 };
enum { enum_v, _CNT_outvar_ps1 };

/* The entry with a null name closes the list, so new parameters go before it, each with its number
   from the enum. */
static VLX_ParamDesc _InputParams_ps1[] = {
    { "$mfactor", 
      VLX_REAL_PARAM,
      _INP_mfactor
    },
    { 0, VLX_INVALID_PARAM, 0 }
};


static VLX_ParamDesc _OutputParams_ps1[] = {
    { "p", 
      VLX_INT_PARAM,
      _OUTP_p
    },
    { 0, VLX_INVALID_PARAM, 0 }
};


/* Ends with an entry that has a null name and index -1; keep it last. */
static VLX_OutVarDesc _OutputVars_ps1[] = {
{
"v",
VLX_OUT_REALVAR,
0, 0,
enum_v
},
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


/* Sorts the given input values into slots by parameter number, then computes the output parameters
   from them. The two range-error pointers are not used, so null is accepted for both. */
static void evalParamset_ps1(int numOfInputParams, int inputParamIndex[], VLX_ParamU inputParamVal[], VLX_ParamU outputParamVals[], int *pRangeErrIndex, VLX_ParamU *pRangeErrVal, VLX_SimInterface *pSimInterface, void* pContext)
{
int k;
/* The extra element keeps the arrays at a legal size even for a paramset with no parameters, where
   the count would be 0. */
unsigned char _gvn[_CNT_inprm_ps1+1];
VLX_ParamU _inp[_CNT_inprm_ps1+1];

(void)pRangeErrIndex; (void)pRangeErrVal;
/* Value k belongs to parameter inputParamIndex[k], so the inputs may come in any order. The loop
   bounds k but not the index, which the caller must keep within the arrays. */
for(k = 0; k < numOfInputParams && k < _CNT_inprm_ps1; ++k) { _gvn[inputParamIndex[k]] = 1; _inp[inputParamIndex[k]] = inputParamVal[k]; }
if(!_gvn[_INP_mfactor]) _inp[_INP_mfactor].dval = 1.0;
/* With a multiplier of 2 and a temperature of 300.15 the product is 600.3, which is stored as the
   integer 600. */
outputParamVals[_OUTP_p].ival = VLX_doubleToInt(_inp[_INP_mfactor].dval * ((pSimInterface->pGetTemperature)(0, pSimInterface, pContext)));
}

/* Fills one output variable record with its description and value. The value comes from
   importedModuleVars[0], so the caller must supply at least one element; the evaluated output
   parameters stay local. */
static void computeParamsetOutVar_ps1(int numOfInputParams, int inputParamIndex[], VLX_ParamU inputParamVal[], double importedModuleVars[], VLX_OutVal *pOutVal, VLX_SimInterface *pSimInterface, void* pContext)
{
VLX_ParamU outputParamVals[_CNT_outprm_ps1];
double v = importedModuleVars[0];
evalParamset_ps1(numOfInputParams, inputParamIndex, inputParamVal, outputParamVals, 0, 0, pSimInterface, pContext);

pOutVal[enum_v].pOutVarDesc = &(_OutputVars_ps1[enum_v]);
pOutVal[enum_v].outVal.realVal = v;
(void)_OutputParams_ps1;
}

/* Connects the module to the runtime by filling the descriptor; it must run before the runtime
   calls through any of these pointers. */
void registerCallbacks_shp(VLX_ModuleDescriptor* pMD)
{
pMD->pFinalizeTopology = shp_finalizeAnalogTopology;
pMD->pCreateBranches = shp_createBranches;
pMD->pSetStamp = shp_setAnalogStamp;
pMD->pGenLoad = shp_genericAnalogLoad;
pMD->pTranAcceptPoint = shp_tranAcceptPoint;
pMD->pResetMemoryStates = shp_resetMemoryStates;
pMD->pForceExecInvarCode = shp_forceExecInvarCode;
pMD->pSaveDeviceState = shp_saveDeviceState;
pMD->pRestoreDeviceState = shp_restoreDeviceState;
pMD->pDestroyDevice = shp_destroyInst;
/* Must equal the number of entries in shp_ExportFuncArray, which carries no end marker. */
pMD->numOfExportFuncs = 2;
pMD->exportFuncArray = shp_ExportFuncArray;
(void)_limitWrapper_fnRHS_shp_f;
(void)computeParamsetOutVar_ps1;
(void)_InputParams_ps1;
(void)shp_clone;
(void)shp_seamedSaveDeviceState;
}
