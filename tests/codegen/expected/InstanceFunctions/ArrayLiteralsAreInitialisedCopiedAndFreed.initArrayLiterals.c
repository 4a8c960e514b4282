

/* Gives both array literals the bounds 0 to 1, then fills two values each: 1 and _RP[_id7] in the
   first, 1 and 3 in the second. */
static void _module1_initArrayLiterals(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
VLX_setArrayBounds(pPrivateInfo->_arrayLit0, 0, 1);
VLX_initRealArray(pPrivateInfo->_arrayLit0, 2, (double)1, (double)_RP[_id7]);
VLX_setArrayBounds(pPrivateInfo->_arrayLit1, 0, 1);
VLX_initRealArray(pPrivateInfo->_arrayLit1, 2, (double)1, (double)3);
}

