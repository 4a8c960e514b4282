/* Copies memory states and one persistent variable into a temporary record for saving, and back
   into the instance after a restore. Both functions hang the record on pState, since the library
   call reaches it and its serializer only through there. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;

/* The record must be filled before VLX_SaveDeviceState runs, because that call serializes its
   contents. */
VLX_SAVE_COPY_ARRAY(_mem_B);
VLX_SAVE_ASSIGN(_mem_a);
VLX_SAVE_ASSIGN(_mem_g);
VLX_SAVE_ASSIGN(_mem_s);

/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}

const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
return str;
}

static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;

/* The save macros also run here, before the string is read; the restore macros below run only once
   reading has succeeded. */
VLX_SAVE_COPY_ARRAY(_mem_B);
VLX_SAVE_ASSIGN(_mem_a);
VLX_SAVE_ASSIGN(_mem_g);
VLX_SAVE_ASSIGN(_mem_s);

/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_SAVE_ASSIGN(_RV[i]);
}

if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
/* Leaving here skips the restore macros, so values from a failed read are not assigned back
   through them. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
return VLX_ERROR;
}

/* These must come before the record is freed further down. */
VLX_RESTORE_COPY_ARRAY(_mem_B);
VLX_RESTORE_ASSIGN(_mem_a);
VLX_RESTORE_ASSIGN(_mem_g);
VLX_RESTORE_ASSIGN(_mem_s);

/* persistent variables */
{
    int i = 0;
    for(i = 0; i < 1; ++i)
        VLX_RESTORE_ASSIGN(_RV[i]);
}

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

