

/* Allocates the instance's private data, fills it in and runs the initial analog code and static
   checks. The order matters because later helpers receive only pInst. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Must precede the helper calls below, which can reach the private data only through the instance. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
/* One flag per switch branch; both arrays must exist before they are written just below. */
pPrivateInfo->branchFlow = VLX_CALLOC( char, 1, pInst->pSimInterface, pInst, 0);

pPrivateInfo->_mem_branchFlow = VLX_CALLOC( char, 1, pInst->pSimInterface, pInst, 0);
pPrivateInfo->branchFlow[0] = 1;
pPrivateInfo->_mem_branchFlow[0] = 1;
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


