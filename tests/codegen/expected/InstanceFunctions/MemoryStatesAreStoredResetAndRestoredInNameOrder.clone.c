/* The struct copy covers plain numbers but leaves strings and arrays shared with the original. The
   string variable, both array variables and the array and string memory states are therefore
   duplicated one by one afterwards. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;
pClone->_SV[0] = VLX_strdup(pOrig->_SV[0], pOrigInst->pSimInterface, pOrigInst);

pClone->_ARV[0] = VLX_cloneArray(pOrig->_ARV[0]);
pClone->_ARV[1] = VLX_cloneArray(pOrig->_ARV[1]);
pClone->_mem__id12 = VLX_cloneArray(pOrig->_mem__id12);
pClone->_mem__id11 = VLX_cloneArray(pOrig->_mem__id11);
pClone->_mem__id10 = VLX_strdup(pOrig->_mem__id10, pOrigInst->pSimInterface, pOrigInst);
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

