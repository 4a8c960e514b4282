

/* Does the housekeeping of a load that has no contributions: it prepares the optional time-step
   and terminate requests, runs a pending analog initial pass and clears _execInvarCode. The
   wrapper lends the temporaries from its own stack frame. */
static void _module1_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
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



static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_TemporaryVars__module1 tmpVars;
_module1_doGenericAnalogLoad(pInst, ldr, &tmpVars);
}

