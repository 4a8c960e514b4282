_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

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

_RV[_id21] = (1.0);

_RV[_id9] = (0);

_RV[_id20] = (0);

_RV[_id9] = _RV[_id21];

_RV[_id20] = _RV[_id21];

_RV[_id8] = (_RV[_id20] + _fn__module1_g((2.0), 0, ldr, pInst));
/* --- Cache var load ---  blk:1(b) */
}
else
{
/* --- Cache var restore ---  blk:1(b) */
}  /* end of _execInvarCode (blk:1(b)) */


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
}


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}

