/* Lays out a module's parameters, ports and evaluation data, then sets up an instance and loads
   its contributions into the simulator. The enums give each value a fixed index, and their
   trailing _CNT_ entries size the arrays. Setup allocates the private data and copies parameters
   into the evaluation array. Each load then refreshes the solution values there, evaluates, scales
   by multiplicity and hands the sums to the loader. */
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);
/* Explicit indices into the RP array; the last entry follows index 4, so the count becomes 5. */
enum _RealParam__module1_E {
    _id2=0, /* $mfactor */ 
    _id3=1, /* instance_param $angle */
    _id6=2, /* instance_param $xposition */
    _id7=3, /* instance_param $yposition */
    _id8=4, /* r */
    _CNT_rp__module1
};

enum _IntParam__module1_E {
    _id4=0, /* instance_param $hflip */
    _id5=1, /* instance_param $vflip */
    _CNT_ip__module1
};

enum _RealArrayParam__module1_E {
    _CNT_arp__module1
};

enum _IntArrayParam__module1_E {
    _CNT_aip__module1
};

enum _StringParam__module1_E {
    _CNT_sp__module1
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


/* Indices into pPorts; the count entry evaluates to 2. */
enum _Port__module1_E {
_id0=0, /* a */
_id1=1, /* b */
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

/* The order here is the layout of _real: the parameter sits at 0, the two potentials at 1 and 2,
   and the count is 3. New entries must go before the count. */
enum _EvalRealVar__module1_E {
    _EVAL_REAL_PARAM_id8,  /* 0: r */
    _V_SOL_id0,  /* 1: V(a) */
    _V_SOL_id1,  /* 2: V(b) */
    _CNT_evalReal__module1
};

enum _EvalIntVar__module1_E {
    _CNT_evalInt__module1
};

/* Everything the evaluation functions read, gathered in one block so that they need no access to
   the instance. */
typedef struct
{
double _real[_CNT_evalReal__module1];

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[1];

    /* Nodal collapse indicators */
} _EvalData__module1;

typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);


    /* Jacobian entries */
void *_rhsPairArray[1];
/* Destination handles passed to the loader; entry i receives element i of the matching local value
   array. */
void *_quartetArray[1];

    /* Memory states */

    /* Operator branches */

    /* Cross arg deriv info */

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* RandDescs */

    /* data for analog evaluation block */
_EvalData__module1 _evalData;

int numUniqueBranches;
} _PrivateInfo__module1;

/* With no temporaries in this module the count is 0. */
enum _TempReal__module1{
_CNT_tempReal__module1
};

typedef struct
{
double _RV[_CNT_tempReal__module1];
} _TemporaryVars__module1;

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

/* Creates the private data and brings it to a state in which the initial analog code and the
   static checks can run. Returns 1 on completion. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Stored before the helpers run, as they are given only pInst. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

_module1_initVarArrays(pInst);

VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
/* Parameter values are copied into the evaluation array here; the load functions below refresh
   only the solution values. */
_module1_init_eval_var_from_params(pInst, pPrivateInfo->_evalData._real);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );

_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




/* Full load: evaluates right-hand side and derivatives together and passes both to the loader. */
static void _module1_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
/* Contributions are accumulated with += during evaluation, so the sums must start at zero. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
/* Both flags stay zero here, so optional sections guarded by them are skipped in a full load. */
int flags[2] = {0}; /* 0: do noise, 1: do dc op */
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

/* Must run before evaluation, which reads node potentials only from this array. */
_module1_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);
int isLimited = 0;
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);
_module1_evalAnalogBlock(&pPrivateInfo->_evalData, _rhsVal, _quartetVal, pTmpVars, flags, &isLimited);
/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Values and derivatives need the same factor to stay consistent: with multiplicity 2, a current
   of 0.5 and a slope of 10 become 1.0 and 20. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);

/* Operator branch load */
}



/* Right-hand-side load: follows the same path as the full load but passes no derivatives to the
   loader. */
static void _module1_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

int flags[2] = {0}; /* 0: do noise, 1: do dc op */

/* The loader decides whether operating-point outputs are wanted; the answer travels to the
   evaluation in flags[1]. */
flags[1] = (ldr->pEvalOutVarBlock)(ldr, pInst);

_module1_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

int isLimited = 0;
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);
_module1_evalAnalogBlockRhs(&pPrivateInfo->_evalData, _rhsVal, pTmpVars, flags, &isLimited);

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Only the right-hand side is scaled, since no derivatives are loaded here. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);

    /* Operator branch load rhs */

}


