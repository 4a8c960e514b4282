/* Loads a module whose branch contributions are pure noise, so the deterministic part adds zero
   and no derivative entries are loaded. Sources are cleared, set up and added when the loader's
   noise query says so; the right-hand side is loaded either way. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

if((ldr->pDoNoise)(ldr, pInst))
{
/* Source 1 is set up inside a condition further down, so clearing first keeps settings of an
   earlier load from lingering when that condition is false. */
for(_i = 0; _i < 3; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));
}
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


double _n0__id8 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




if((ldr->pDoNoise)(ldr, pInst))
{
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), 1);
/* Records the gain with which noise source 0 enters the variable, apart from its deterministic
   value, which is 0. */
_n0__id8 = (1.0);
}
_RV[_id8] = 0;

if((_RV[_id8]>0))
{

_rhsVal[0] += VLX_SOURCELEVEL*(0);
if((ldr->pDoNoise)(ldr, pInst))
{
VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[1]), 2, 1);
/* This noise goes straight to the branch and misses the scaling of _rhsVal below, so the
   multiplicity is applied here: m = 4 gives amplitude 2 and four times the power. */
VLX_addNoise(&(pInst->pNoiseSrcs[1]), pPrivateInfo->_rhsPairArray[0]/*(a, b): pInst->pPorts[_id0], pInst->pPorts[_id1]*/, (sqrt(_RP[_id2]))*(1.0), ldr);
}
}

_rhsVal[0] += VLX_SOURCELEVEL*(0);
if((ldr->pDoNoise)(ldr, pInst))
{
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[2]), 3);
VLX_addNoise(&(pInst->pNoiseSrcs[2]), pPrivateInfo->_rhsPairArray[0]/*(a, b): pInst->pPorts[_id0], pInst->pPorts[_id1]*/, (sqrt(_RP[_id2]))*(1.0), ldr);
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



