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
double *_RV = pPrivateInfo->_RV;



if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);



if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

_RV[_id9] = VLX_RealChkDiv((1.0), _RP[_id8], pInst, 8, ldr, 0);

_RV[_id10] = (_RV[_id9]*(2.0));
/* --- Cache var load ---  blk:1 (a) */
pPrivateInfo->_cache1__id9 = _RV[_id9];
}
else
{
/* --- Cache var restore ---  blk:1(a) */
_RV[_id9] = pPrivateInfo->_cache1__id9;
}  /* end of _execInvarCode (blk:1(a)) */

_rhsVal[0] += ((VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst))*_RV[_id10]);
_quartetVal[0] += 1.0*_RV[_id10];
if(pPrivateInfo->_execInvarCode)   /* (blk:2) */
{

_RV[_id9] = (_RV[_id10] + (3.0));
/* --- Cache var load ---  blk:2(b) */
pPrivateInfo->_cache2__id9 = _RV[_id9];
}
else
{
/* --- Cache var restore ---  blk:2(b) */
_RV[_id9] = pPrivateInfo->_cache2__id9;
}  /* end of _execInvarCode (blk:2(b)) */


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



