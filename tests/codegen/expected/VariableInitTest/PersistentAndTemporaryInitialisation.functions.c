

/* Gives persistent variables their starting values; the string goes through the library's
   assignment call instead of a plain pointer store. */
static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
char **_SV = pPrivateInfo->_SV;
VLX_StringAssign(&(_SV[_id11]), "", pInst);
_RV[_id9] = 0;
_RV[_id10] = 2.5;
}

