/* Returns the memory states to zero, empty or reset contents and requests a new initial run.
   Scalars are cleared only in their stored copy. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
VLX_resetArray(pPrivateInfo->_mem__id12);
/* The first argument is the destination, so the working array takes over the reset contents. */
VLX_assignArray(pPrivateInfo->_ARV[_id12], pPrivateInfo->_mem__id12);
pPrivateInfo->_mem__id8 = 0;
VLX_resetArray(pPrivateInfo->_mem__id11);
VLX_assignArray(pPrivateInfo->_ARV[_id11], pPrivateInfo->_mem__id11);
pPrivateInfo->_mem__id7 = 0;
pPrivateInfo->_mem__id9 = 0;
VLX_StringAssign(&(pPrivateInfo->_mem__id10), "", pInst);
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

pInst->needAnalogInitialLoad = 1;
}

