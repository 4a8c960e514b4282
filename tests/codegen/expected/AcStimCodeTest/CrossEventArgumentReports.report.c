/* Records the single node pair for event 0's derivative and reports it through an optional hook. */
pPrivateInfo->crossArgDerivVars_0[0][0] = pInst->pPorts[_id0];
pPrivateInfo->crossArgDerivVars_0[0][1] = pInst->pPorts[_id1];
if(pInst->pSimInterface->pReportDerivForCross)
    (pInst->pSimInterface->pReportDerivForCross)(pInst->pEvents[0], 1, pPrivateInfo->crossArgDerivVars_0);
