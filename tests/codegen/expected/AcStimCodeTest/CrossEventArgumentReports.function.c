/* Requests the simulator's handles for the right-hand-side pair and the Jacobian entry, keeps them
   in the private info for later loads, then reports the node pair behind the cross event's
   argument. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;




pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], pInst->pPorts[_id1], LIN_DEP, pInst, pContext);


pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pPorts[_id1], pInst->pPorts[_id0], pInst->pPorts[_id1], DC_ENTRY, LIN_DEP, pInst, pContext);

pPrivateInfo->crossArgDerivVars_0[0][0] = pInst->pPorts[_id0];
pPrivateInfo->crossArgDerivVars_0[0][1] = pInst->pPorts[_id1];
/* The hook is optional: when it is null, the stored pair goes unreported. */
if(pInst->pSimInterface->pReportDerivForCross)
    (pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[0], 1, pPrivateInfo->crossArgDerivVars_0);


}



