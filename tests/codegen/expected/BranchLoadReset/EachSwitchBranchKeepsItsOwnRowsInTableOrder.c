/* Records a branch's new flow state and, on request, clears the right-hand-side and derivative
   slots that belong to that branch. */
static void _module1_changeFlow(VLX_StateVar *pSV, int flow, int zeroDerivs,
double *_rhsVal, double *_quartetVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
VLX_BranchInfo *pBI = pSV->pBranchInfo;
char *pFlowFlag = &(pPrivateInfo->branchFlow[pBI->id]);
char mem_FlowFlag = pPrivateInfo->_mem_branchFlow[pBI->id];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


/* The remembered flag is only compared, not updated, so a discontinuity is reported even when the
   current flag already matches. */
if (flow != mem_FlowFlag)
ldr->pReportDiscontinuity(0, ldr, pInst, SWITCH_DISCONTINUITY, pSV);
/* An unchanged flow returns here and leaves the value slots as they are. */
if (flow != *pFlowFlag)
*pFlowFlag = flow;
else return;
if(!zeroDerivs) return;
if(VLX_UBranchMatch(pBI,pInst->pPorts[_id0], pInst->pPorts[_id1]))
{
_rhsVal[0] = 0.0;
_quartetVal[7] = 0.0;
_quartetVal[0] = 0.0;
}
if(VLX_UBranchMatch(pBI,pInst->pPorts[_id0], pInst->pStateVars[_id8]))
{
_rhsVal[1] = 0.0;
_quartetVal[9] = 0.0;
_quartetVal[1] = 0.0;
_quartetVal[2] = 0.0;
}
if(VLX_UBranchMatch(pBI,pInst->pPorts[_id0], pInst->pStateVars[_id9]))
{
_rhsVal[2] = 0.0;
_quartetVal[11] = 0.0;
_quartetVal[3] = 0.0;
_quartetVal[4] = 0.0;
}
return;
}

