

/* Carries a module without any contributions through its whole life. Finalizing the topology
   allocates the private data, attaches it to pInst and runs the initial block and static check;
   the other functions find their state through that pointer. Loads do only the setup work and add
   nothing to the equations. Two flags link the calls: needAnalogInitialLoad asks the next load to
   run the initial block, and _execInvarCode is raised by finalizing, reset and restore and cleared
   by each load. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_initArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);
/* Slots in the real parameter table. The _id numbers run on across the real and integer enums, so
   a name does not give its slot: _id4 is slot 2. The closing counter is therefore 4. */
enum _RealParam__module1_E {
    _id0=0, /* $mfactor */ 
    _id1=1, /* instance_param $angle */
    _id4=2, /* instance_param $xposition */
    _id5=3, /* instance_param $yposition */
    _CNT_rp__module1
};

/* Slots in the integer parameter table, numbered from 0 again although the names continue the
   shared _id sequence; the counter is 2. */
enum _IntParam__module1_E {
    _id2=0, /* instance_param $hflip */
    _id3=1, /* instance_param $vflip */
    _CNT_ip__module1
};

/* With no entries before it the counter becomes 0, and the same holds for the empty enums that
   follow. */
enum _RealArrayParam__module1_E {
    _CNT_arp__module1
};

enum _IntArrayParam__module1_E {
    _CNT_aip__module1
};

enum _StringParam__module1_E {
    _CNT_sp__module1
};

enum _RealVar__module1_E {
    _CNT_rv__module1
};

enum _IntVar__module1_E {
    _CNT_iv__module1
};

enum _GenVar__module1_E {
    _CNT_gv__module1
};

enum _StringVar__module1_E {
    _CNT_sv__module1
};

enum _RegVar__module1_E {
    _CNT_reg__module1
};

enum _ArrayRealVar__module1_E {
    _CNT_arv__module1
};

enum _ArrayIntVar__module1_E {
    _CNT_aiv__module1
};

enum _DigVar__module1_E {
    _CNT_dig__module1
};


enum _Port__module1_E {
_CNT_port__module1
};


enum _LocalStateVar__module1_E {

    /* Internal nodes */

    /* Branches */
_CNT_locsv__module1
};


enum _Vector__module1_E {
/* Port vectors */
/* Internal node vectors */
/* Branch vectors */
/* Reg vectors */
_CNT_vec__module1
};

/* State kept per instance. The struct holds no owned pointers in this module, which is why a plain
   struct copy is enough to clone it. */
typedef struct
{
/* Set to _module1_clone when the topology is finalized, so a copy can be made through the private
   data itself. */
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);


    /* Nonzero asks for invariant code to run in the next load; both load functions set it back to
       0 at their end. */
    int _execInvarCode;

    /* Jacobian entries */

    /* Memory states */

    /* Operator branches */

    /* Cache variables for invariance optimization */

    /* Cross arg deriv info */

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* $limit() descriptors */

    /* RandDescs */

    /* $limit() cache*/

    /* Nodal collapse indicators */
} _PrivateInfo__module1;

/* Temporary record used while saving or restoring; it is allocated for one call and freed before
   that call returns. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */

    /* persistent variables*/

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

/* Hands dir back unchanged, as there is no persistent variable to transfer in either direction. */
static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;

/* persistent variables */
return dir;
}

/* Contains just the entry marked VLX_OUT_INVALID, so the module lists no output variables. */
static VLX_OutVarDesc OutVarDescArray__module1[] = {
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


/* The null entry stands alone, so there are no child module names. */
static const char *ChildModuleDefNames__module1[] = {
    0
};


static void _module1_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


}



static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
/* Nothing to free if no private data was ever attached. */
if(pPrivateInfo == 0) return;
VLX_free(pInst->pPrivateInfo);
}

/* Allocates a new struct and copies the original over it, including the clone pointer and the
   current _execInvarCode value. The caller receives the copy; it is not attached to pCloneInst
   here. */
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
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;









}



/* Creates the private data and runs the one-time setup in a fixed order: attach the data,
   initialise arrays, files, persistent variables and vectors, then run the initial block and the
   static check. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Must precede the helper calls below, which read their state back from this pointer. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    /* The first load after setup has to run invariant code, as nothing has been computed yet. */
    pPrivateInfo->_execInvarCode = 1;

_module1_initVarArrays(pInst);

VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );


/* Also clears needAnalogInitialLoad, so the first load does not repeat the initial block unless a
   reset comes between. */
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

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


}



static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


/* Reads through pSimInterface, which must be set; with or without a report callback there is
   nothing to report. */
if (!pInst->pSimInterface->pReportTopology) return;
return;

}



/* Prepares the time step and termination requests where the instance has them, runs a pending
   initial block and clears the invariant flag. No values reach the loader, since the module has no
   contributions. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;



if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

/* The flag is raised by a reset and lowered by the initial block itself, so the block runs once
   per request and not on each load. */
if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);





    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



/* Counterpart of the load above for the right-hand side alone. With nothing to contribute, both do
   the same work, including clearing the invariant flag. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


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
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;



}

static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Walks the descriptor and value arrays in step, so both must hold at least numOfEntries elements;
   a count of zero leaves the output untouched. */
static void _module1_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
/* The variable tables are null because this module has no variables of these kinds. */
double *_RV = 0;
char **_SV = 0;
int *_IV = 0;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
/* Reduces the argument to 0 or 1, so a force of 5 is stored as 1. */
pPrivateInfo->_execInvarCode = (force != 0);

}


static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


/* Brings the instance back to its starting condition without running the initial block at once: it
   raises both flags and leaves the work to the next load. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_module1_forceExecInvarCode(pInst, 1);
_module1_initPersistentVariables(pInst);

pInst->needAnalogInitialLoad = 1;
}


/* Passes an accepted time point on to the memory states, of which this module has none. */
static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
}



/* Lowering the flag marks the request as served; without this each later load would run the block
   again. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* Wraps the instance state in a temporary record, has the library turn it into a string and
   returns that string to the caller, with length passed on to the library call. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
/* Has to be in place before the save call, which gets the record only through pState. */
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* persistent variables */

const char *str = VLX_SaveDeviceState(pState, pInst, length);
/* The record is needed just until the string has been built. */
VLX_free(pState->pPrivateInfo);
return str;
}

/* Reverse of saving: a temporary record with the same serializer receives the data from str.
   Events are restored only after the state was read successfully. */
static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

pState->numOfOperatorStates = 0;

pState->numOfEventStates = 0;


/* persistent variables */

if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
/* A failed read releases the record and the state data, and returns before events or the invariant
   flag are touched. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
return VLX_ERROR;
}


/* persistent variables */

VLX_RestoreEvents(pInst, pState);
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
/* By now the invariant flag has been forced on through the module descriptor, so the next load
   recomputes instead of relying on values from before the restore. */
return VLX_OK;
}

static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


}

