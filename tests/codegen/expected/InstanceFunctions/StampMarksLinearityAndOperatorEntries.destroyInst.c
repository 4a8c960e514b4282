/* Destroys the idt operator before freeing the private data that holds its pointer. */
static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
if(pPrivateInfo == 0) return;
 VLX_destroyOpBranch_idt(pPrivateInfo->__opidt1);
VLX_free(pInst->pPrivateInfo);
}

