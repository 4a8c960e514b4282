/* Evaluates one instance: clears its single right-hand-side slot, runs the analog initial if still
   needed, adds the contribution, scales it by the multiplicity and passes it to the loader. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;



if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




VLX_set_acStim(pInst->pAC_Sources[0], 1.0, 0, 0, -1.23e100);
/* The stimulus counts as 0 in the right-hand side; its derivative, the parameter times 1.0,
   reaches the loader through VLX_acContrib instead. */
_rhsVal[0] += VLX_SOURCELEVEL*((_RP[_id8]*0));
VLX_acContrib(pInst->pAC_Sources[0], pInst->pPorts[_id0], pInst->pPorts[_id1], (_RP[_id8]*1.0), ldr);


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



