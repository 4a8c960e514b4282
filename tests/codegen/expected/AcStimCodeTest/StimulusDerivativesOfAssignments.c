static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
int *_IV = pPrivateInfo->_IV;


double _id8_d_acStim0 = 0.0;
double _idauxtmp__id8_d_acStim0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_RV[_id10] = pPrivateInfo->_mem__id10;


if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

_RV[_id8] = (1);
/* --- Cache var load ---  blk:1 (a) */
pPrivateInfo->_cache1__id8 = _RV[_id8];
}
else
{
/* --- Cache var restore ---  blk:1(a) */
_RV[_id8] = pPrivateInfo->_cache1__id8;
}  /* end of _execInvarCode (blk:1(a)) */

VLX_set_acStim(pInst->pAC_Sources[0], 1.0, 0, 0, -1.23e100);
_idauxtmp__id8_d_acStim0 = 0.0;
_idauxtmp__id8_d_acStim0 += 1.0;
_idauxtmp__id8_d_acStim0 += _id8_d_acStim0*(1.0);
_id8_d_acStim0 = _idauxtmp__id8_d_acStim0;
_RV[_id8] = (_RV[_id8] + 0);

_RV[_id9] = _RV[_id10];
if(pPrivateInfo->_execInvarCode)   /* (blk:2) */
{

_IV[_id11] = (2);
/* --- Cache var load ---  blk:2 (a) */
}
else
{
/* --- Cache var restore ---  blk:2(a) */
}  /* end of _execInvarCode (blk:2(a)) */

_rhsVal[0] += VLX_SOURCELEVEL*(((_RV[_id8] + _RV[_id9]) + _IV[_id11]));
VLX_acContrib(pInst->pAC_Sources[0], pInst->pPorts[_id0], pInst->pPorts[_id1], _id8_d_acStim0*(1.0), ldr);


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



