

/* Gets the right-hand side by running the full load with a loader made by VLX_getPureRhsLoader, so
   no second load body has to be kept in step. That loader and the temporaries are locals, valid
   for one call. */
static void _module1_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);
_module1_doGenericAnalogLoad(pInst, &rhsLdr, pTmpVars);
}


static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_TemporaryVars__module1 tmpVars;
_module1_doGenericAnalogLoadRHS(pInst, ldr, &tmpVars);
}

