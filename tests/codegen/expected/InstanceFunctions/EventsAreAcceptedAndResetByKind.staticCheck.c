

/* Starts all four event flags at zero, so no event counts as triggered during this check. */
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


int _evt0 = 0;
int _evt1 = 0;
int _evt2 = 0;
int _evt3 = 0;


}

