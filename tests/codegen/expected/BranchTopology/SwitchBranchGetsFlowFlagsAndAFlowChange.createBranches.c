

/* Creates a switch branch between two ports and starts it in flow state 1, both in the current
   flag and in the remembered one. */
static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
pPrivateInfo->_mem_branchFlow[0] = 1;
pSV = VLX_CreateBranchStateVar("_ub_a_b_i", VLX_SWITCH_BRANCH, pInst->pPorts[_id0], pInst->pPorts[_id1], pInst, pContext);
if(pSV->pBranchInfo->id < 0)
{
int ind;
/* The new id also indexes both flag arrays, so it must be below their allocated length. */
pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;
ind = pSV->pBranchInfo->id;
pPrivateInfo->branchFlow[ind] = 1;
pPrivateInfo->_mem_branchFlow[ind] = pPrivateInfo->branchFlow[ind];
}
if (pSV) pPrivateInfo->isDup[0] = (pSV->pBranchInfo->dupCount > 1);
pInst->pStateVars[_id8] = pSV;
}

