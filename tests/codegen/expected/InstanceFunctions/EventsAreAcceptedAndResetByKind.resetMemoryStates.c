/* Clears the memory state, forces invariant code, reinitialises persistent variables and resets
   each event with the function for its kind. The initial block follows at the next load. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
pPrivateInfo->_mem__id7 = 0;
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

VLX_resetSimEvent_above(pInst->pEvents[0]);
VLX_resetSimEvent_cross(pInst->pEvents[1]);
VLX_resetSimEvent_timer(pInst->pEvents[2]);
pInst->needAnalogInitialLoad = 1;
}

