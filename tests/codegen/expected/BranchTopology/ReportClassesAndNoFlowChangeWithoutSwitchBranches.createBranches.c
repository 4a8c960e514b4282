

/* Creates the module's one branch, gives it an id if needed and stores it in the instance's state
   variables. */
static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
pSV = VLX_CreateBranchStateVar("probed_i", VLX_VOLTAGE_BRANCH, pInst->pPorts[_id0], pInst->pStateVars[_id8], pInst, pContext);
/* A negative id means none is assigned yet; the first such branch gets 0 and the counter becomes
   1. */
if(pSV->pBranchInfo->id < 0)
{
pSV->pBranchInfo->id = pPrivateInfo->numUniqueBranches++;
}
if (pSV) pPrivateInfo->isDup[2] = (pSV->pBranchInfo->dupCount > 1);
pInst->pStateVars[_id10] = pSV;
}

