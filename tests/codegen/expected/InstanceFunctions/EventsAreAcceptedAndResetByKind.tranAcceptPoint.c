/* Stores the memory states first, which also accepts the above event, then accepts cross and
   timer. */
static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
VLX_acceptSimEvent_cross(pInst->pEvents[1], ldr);
VLX_acceptSimEvent_timer(pInst->pEvents[2], ldr);
}

