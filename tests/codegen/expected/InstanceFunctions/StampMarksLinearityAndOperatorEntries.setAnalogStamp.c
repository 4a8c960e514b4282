

/* Fetches the matrix and right-hand side entries once and keeps them in the private data, where
   loads find them by index. Ports and the idt operator must exist already. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;




pPrivateInfo->_dbtJ__opidt1_d__dep_0 = VLX_getDerivDoubletOpBranch_idt(pPrivateInfo->__opidt1, pInst->pPorts[_id0], 0, DC_ENTRY, LIN_DEP, pContext);
/* Only the port _id0 row is marked nonlinear; the other two rows are linear. */
pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], 0, NONLIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[1] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id1], 0, LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[2] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id2], 0, LIN_DEP, pInst, pContext);

pPrivateInfo->_rhsPairArrayQ[0] = (pInst->pSimInterface->pGetRhsPairQ)(pInst->pPorts[_id2], 0, LIN_DEP, pInst, pContext);

pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], 0, pInst->pPorts[_id0], 0, DC_ENTRY, NONLIN_DEP, pInst, pContext);
/* The index, not the call order, ties an entry to its value: slot 2 is requested before slot 1. */
pPrivateInfo->_quartetArray[2] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id1], 0, VLX_getBranchVar_idt(pPrivateInfo->__opidt1), 0, DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[1] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id1], 0, pInst->pPorts[_id1], 0, DC_ENTRY, LIN_DEP, pInst, pContext);

/* Reactive entries use the same getter but are marked DDT_ENTRY instead of DC_ENTRY. */
pPrivateInfo->_quartetArrayQ[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id2], 0, pInst->pPorts[_id2], 0, DDT_ENTRY, LIN_DEP, pInst, pContext);
VLX_idtSetStamp(pPrivateInfo->__opidt1, pContext);


}

