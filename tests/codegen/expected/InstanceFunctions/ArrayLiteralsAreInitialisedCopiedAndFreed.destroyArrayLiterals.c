

/* Frees both array literals, so it must run while the private data is still attached. */
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


VLX_freeArray(pPrivateInfo->_arrayLit0);
VLX_freeArray(pPrivateInfo->_arrayLit1);
}

