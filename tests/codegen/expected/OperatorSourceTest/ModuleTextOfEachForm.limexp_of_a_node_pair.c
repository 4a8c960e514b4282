/* Sets up an instance with a limited exponential of the port voltage difference and then evaluates
   it on each load. The set-up allocates the private data and creates the limiter; the load calls
   the limiter's evaluation function and picks up the derivative it cached. Set-up must therefore
   have run before a load. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Attached before the helpers below, which are given just the instance and reach the private data
   through it. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    /* Lets code guarded by this flag run during the first load, which clears the flag at its end. */
    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

/* The limiter is tied to the same two ports whose voltage difference the load passes to it. */
pInst->pLimexps[0] = VLX_createLimexp(pInst, 1, pInst->pPorts[_id0], pInst->pPorts[_id1]);
VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


double _t0 = 0.0;
double _t0_d_dep_0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




_t0 = (pInst->pLimexps[0]->pEvalFunc)((VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)), pInst->pLimexps[0]);
/* Read after the evaluation call above, which refreshes this cache; the factor 1.0 is the slope of
   the argument to the voltage difference. */
_t0_d_dep_0 = (pInst->pLimexps[0]->_cacheDeriv)*(1.0);
_rhsVal[0] += _t0;
_quartetVal[0] += _t0_d_dep_0;


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



