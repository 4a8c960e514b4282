/* Stores the current variables as memory states. Scalars and the string are copied on each call,
   arrays only when marked as modified; this function does not clear that mark itself. */
static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
if(pPrivateInfo->_ARV[_id12]->_contentsModified) VLX_assignArray(pPrivateInfo->_mem__id12, pPrivateInfo->_ARV[_id12]);
pPrivateInfo->_mem__id8 = pPrivateInfo->_RV[_id8];
if(pPrivateInfo->_ARV[_id11]->_contentsModified) VLX_assignArray(pPrivateInfo->_mem__id11, pPrivateInfo->_ARV[_id11]);
pPrivateInfo->_mem__id7 = pPrivateInfo->_RV[_id7];
pPrivateInfo->_mem__id9 = pPrivateInfo->_IV[_id9];
VLX_StringAssign(&(pPrivateInfo->_mem__id10), pPrivateInfo->_SV[_id10], pInst);
}

