/* Copies the private data whole, then replaces the array literals and the lap operator with
   clones, because the struct copy alone would leave both instances pointing at the same objects. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

pClone->_arrayLit0 = VLX_cloneArray(pOrig->_arrayLit0);
pClone->_arrayLit1 = VLX_cloneArray(pOrig->_arrayLit1);
pClone->__oplap0 = VLX_OpClone_lap(pOrig->__oplap0, pCloneInst);
pClone->numUniqueBranches = pOrig->numUniqueBranches;

{
int i;
for(i = 0; i < 1; ++i)
{
pClone->isDup[i] = pOrig->isDup[i];
}
}
return pClone;
}

