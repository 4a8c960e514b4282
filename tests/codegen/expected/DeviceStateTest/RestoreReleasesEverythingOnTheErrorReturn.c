/* Restores a device that has one operator state, which needs a separately allocated pointer array
   beside the temporary private record. Both exits release the record, the state data and that
   array. */
_module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 1;

/* Must exist before the operator macro below uses slot 0. */
pState->pOperatorState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */
VLX_SAVE_OPBRANCH(0, idt, _opidt0);

if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
/* Freed after VLX_FreeDeviceStateData, which still receives the pState that points to this array. */
VLX_free(pState->pOperatorState);
return VLX_ERROR;
}


/* persistent variables */
VLX_RESTORE_OPBRANCH(0, idt, _opidt0);

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}
