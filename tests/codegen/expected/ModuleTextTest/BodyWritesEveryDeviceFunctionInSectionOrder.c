/* Provides the device callbacks of a module that has no contributions of its own.
   _module1_finalizeAnalogTopology allocates the private data, which the other callbacks fetch from
   pInst, and _module1_destroyInst frees it. Two flags tie the calls together:
   needAnalogInitialLoad asks the next load to run the analog initial pass, and _execInvarCode is
   set at creation, reset and restore, then cleared at the end of a load. Saving and restoring go
   through a short-lived _SaveState__module1. */
static const char *ChildModuleDefNames__module1[] = {
    0
};


static void _module1_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;



}



static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}



/* Does nothing when there is no private data; otherwise it frees the block allocated by
   _module1_finalizeAnalogTopology. */
static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
if(pPrivateInfo == 0) return;
VLX_free(pInst->pPrivateInfo);
}

/* Copies the whole struct into a new block, including _pCloneSelf and the current _execInvarCode.
   The copy is shallow, so a pointer member added to the struct would be shared by both instances
   unless it is duplicated here. The new block is returned and not attached to pCloneInst. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

return pClone;
}



static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;









}



static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
int i=0;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Must come before the helpers below, because they fetch the private data from pInst and not from
   an argument. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    /* Starts at 1 so that the first load finds the flag set; each load clears it on finishing. */
    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


/* Also clears needAnalogInitialLoad, so the first load does not repeat this pass unless a reset
   asks for it. */
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}




static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;



}



static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;


if (!pInst->pSimInterface->pReportTopology) return;
return;

}



static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;




if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

/* The called function clears the flag itself, so after a reset the pass runs in one load and not
   in every later one. */
if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);





    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



/* Does the same housekeeping as the full load, so whichever of the two is called first after a
   reset runs the pending initial pass. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;


int _i;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);






    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;

}


static void _module1_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{

}



static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;



}

static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
}



static void _module1_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RV = 0;
char **_SV = 0;
int *_IV = 0;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
/* pDesc and pOutVal are read in parallel, so both need at least numOfEntries elements; a count of
   0 leaves pOutVal untouched. */
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
/* Reduces the argument to 0 or 1: a force of 5 is stored as 1. */
pPrivateInfo->_execInvarCode = (force != 0);

}


static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


/* Returns the instance to its starting condition without allocating again. The private data must
   already exist, since _module1_forceExecInvarCode writes to it. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

/* The next load, full or right-hand side, sees this and runs the analog initial pass once. */
pInst->needAnalogInitialLoad = 1;
}


static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
}



static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* Packs the state into a string by lending VLX_SaveDeviceState a temporary struct that carries the
   serializer callback. The struct is freed before the return, so pState->pPrivateInfo must not be
   used afterwards. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
return str;
}

/* Mirrors the setup in _module1_saveDeviceState: the same serializer and the same zero counts must
   be in place before the string is read. A change to one of the two functions needs the same
   change in the other. */
static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* On failure both temporary blocks are released and the function leaves before the events are
   restored or _execInvarCode is set. */
if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
return VLX_ERROR;
}


/* Needs pState while its data is still there, so it has to come before the two frees. */
VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;


}

