/* Allocates the pointer table of a vector running from 3 down to 0: 1 + abs(0 - 3) gives 4 slots.
   L and R keep the bounds. */
static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
pInst->pVectors[_id8].pSVs = VLX_CALLOC( VLX_StateVar *, 1 + abs(0 - 3), pInst->pSimInterface, pInst, 0);
pInst->pVectors[_id8].L = 3;
pInst->pVectors[_id8].R = 0;
}

