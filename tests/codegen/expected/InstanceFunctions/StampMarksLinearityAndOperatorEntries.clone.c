/* After the struct copy the idt operator is still the original's, so it is replaced by a clone
   made for pCloneInst. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

pClone->__opidt1 = VLX_OpClone_idt(pOrig->__opidt1, pCloneInst);
pClone->numUniqueBranches = pOrig->numUniqueBranches;

{
int i;
for(i = 0; i < 3; ++i)
{
pClone->isDup[i] = pOrig->isDup[i];
}
}
return pClone;
}

