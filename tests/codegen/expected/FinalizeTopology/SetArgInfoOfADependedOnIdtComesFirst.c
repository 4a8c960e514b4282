

/* Builds the private data of an instance with two chained idt operators; a second function then
   finalizes the operators' own topology. The private data is attached to pInst before the helpers
   run, because they reach it through that pointer. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


pPrivateInfo->_pCloneSelf = _module1_clone;

pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

pPrivateInfo->__opidt0 = 0;
pPrivateInfo->__opidt1 = 0;
VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

pPrivateInfo->__opidt0 = VLX_createOpBranch_idt("_opidt0", pInst);

pPrivateInfo->__opidt1 = VLX_createOpBranch_idt("_opidt1", pInst);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


/* Both operator branches must exist by now, since __opidt0 takes the branch variable of __opidt1
   as its argument. */
VLX_idtSetArgInfo(pPrivateInfo->__opidt1, 2, pInst->pPorts[_id0], pInst->pPorts[_id1]);
VLX_idtSetArgInfo(pPrivateInfo->__opidt0, 1, VLX_getBranchVar_idt(pPrivateInfo->__opidt1));
return 1;
}




static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
/* Keeps the order used for the arguments: __opidt1 first, then __opidt0, which depends on it. */
VLX_idtFinalizeTopology(pPrivateInfo->__opidt1, pContext, VLX_KeepStateVarName(pInst->pSimInterface));

VLX_idtFinalizeTopology(pPrivateInfo->__opidt0, pContext, VLX_KeepStateVarName(pInst->pSimInterface));

}


