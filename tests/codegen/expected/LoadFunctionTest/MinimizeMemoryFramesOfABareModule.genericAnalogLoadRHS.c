

/* Does the right-hand-side load of a module without contributions. It too runs a pending analog
   initial pass and clears _execInvarCode, so these flags change here as well. pTmpVars points into
   the wrapper's frame and must not be kept after the return. */
static void _module1_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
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


static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_TemporaryVars__module1 tmpVars;
_module1_doGenericAnalogLoadRHS(pInst, ldr, &tmpVars);
}

