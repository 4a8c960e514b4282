

/* Tells the simulator how each branch connects its two nodes at DC: open, resistive or short.
   Branches flagged in isDup are skipped, so those flags must be set beforehand. */
static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


/* The callback is optional; without it there is nothing to report. */
if (!pInst->pSimInterface->pReportTopology) return;
if (!pPrivateInfo->isDup[0])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id0], pInst->pPorts[_id1], TOPOLOGY_DC_OPEN, "_ub_a_b_i", pInst, pContext);
if (!pPrivateInfo->isDup[1])
(pInst->pSimInterface->pReportTopology)(pInst->pStateVars[_id8], pInst->pPorts[_id1], TOPOLOGY_DC_RES, "cur_i", pInst, pContext);
if (!pPrivateInfo->isDup[2])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id0], pInst->pStateVars[_id8], TOPOLOGY_DC_SHORT, "probed_i", pInst, pContext);
return;

}

