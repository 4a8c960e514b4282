

/* Gives the temporaries in the caller's structure their starting values, 0 and 1.5, on each call.
   The persistent initialiser has nothing to store here. */
static void _module1_initTemporaryNumericVars(VLX_DeviceInst *pInst, _TemporaryVars__module1 *pTmpVars, VLX_ContribLoader *ldr)
{
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
pTmpVars->_IV[_TEMP_INT_id8] = 0;
pTmpVars->_RV[_TEMP_REAL_id9] = 1.5;
}


static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}

