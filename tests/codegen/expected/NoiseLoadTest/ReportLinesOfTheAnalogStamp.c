/* Obtains the simulator's handles for the branch and its derivative entry and keeps them in the
   private data, where later loads find them by index. The pair handle has to exist before the
   noise reports, which pass it on. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;




pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], pInst->pPorts[_id1], LIN_DEP, pInst, pContext);


/* The derivative is taken to the ddt operator's own branch variable, not to a port voltage. */
pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pPorts[_id1], VLX_getBranchVar_ddt(pPrivateInfo->__opddt0), 0, DC_ENTRY, LIN_DEP, pInst, pContext);

VLX_ddtSetStamp(pPrivateInfo->__opddt0, pContext);

VLX_reportStaticFlickerCoeff(pInst, 0, _RP[_id8]);
VLX_reportNoiseContrib(pInst, 0, pPrivateInfo->_rhsPairArray[0], pContext);
VLX_reportNoiseContrib(pInst, 1, pPrivateInfo->_rhsPairArray[0], pContext);
VLX_reportNoiseContribForOp_ddt(pPrivateInfo->__opddt0, 2, pContext);

}



