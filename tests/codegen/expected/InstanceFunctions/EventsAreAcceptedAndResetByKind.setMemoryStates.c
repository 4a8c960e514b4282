/* Stores the current _RV[_id7] as memory state, then accepts the above event. */
static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
pPrivateInfo->_mem__id7 = pPrivateInfo->_RV[_id7];
VLX_acceptSimEvent_above(pInst->pEvents[0], ldr);
}

