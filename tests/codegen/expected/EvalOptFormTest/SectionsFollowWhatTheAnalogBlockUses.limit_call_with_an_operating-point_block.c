/* Evaluates a conductance-like contribution of 1e-3 times a limited port voltage difference. The
   full version also produces the derivative and a limiting correction, while the right-hand-side
   version computes the value and, on request, an operating-point variable. The load function at
   the end copies the solution in, runs the second version and passes the scaled result to the
   loader. */
static void _module1_evalAnalogBlock(_EvalData__module1 *evalData, double *_rhsVal, double *_quartetVal, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;
double _id10_d_dep_0 = 0.0;

/* The limiter works on evalData's cache slot 0, which the correction term below also uses, so this
   call must come first. */
_rhsVal[0] += ((1e-3)*VLX_callPnjLimitFunction(&evalData->_limitCache[0], (realVars[_V_SOL_id0] - realVars[_V_SOL_id1]), (double)realVars[_EVAL_REAL_PARAM_id8], (double)realVars[_EVAL_REAL_PARAM_id9]));
_quartetVal[0] += 1.0*(1e-3);
/* Receives the same slope as the derivative entry, 1e-3; a changed coefficient must be changed in
   both places. */
_rhsVal[0] += VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[0], 1.0*(1e-3), isLimited);


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

}


/* Adds the limited contribution without a correction term and leaves isLimited untouched. */
static void _module1_evalAnalogBlockRhs(_EvalData__module1 *evalData, double *_rhsVal, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;
double _id10_d_dep_0 = 0.0;

_rhsVal[0] += (1e-3*VLX_callPnjLimitFunction(&evalData->_limitCache[0], (realVars[_V_SOL_id0] - realVars[_V_SOL_id1]), (double)realVars[_EVAL_REAL_PARAM_id8], (double)realVars[_EVAL_REAL_PARAM_id9]));
if(flags[1]) /* doOp */
{

/* Location: @DIR@/a.va [line 11] */
pTmpVars->_RV[_TEMP_REAL_id10] = (realVars[_V_SOL_id0] - realVars[_V_SOL_id1]);
} /* doOp */


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

}


/* Evaluates and loads the right-hand side only, zeroing the sums first because the evaluation adds
   to them. */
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

/* A nonzero answer makes the evaluation fill the operating-point variable in pTmpVars. */
flags[1] = (ldr->pEvalOutVarBlock)(ldr, pInst);

_module1_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

int isLimited = 0;
/* Prepares the temporaries before evaluation, which may overwrite one of them. */
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);
_module1_evalAnalogBlockRhs(&pPrivateInfo->_evalData, _rhsVal, pTmpVars, flags, &isLimited);

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);

    /* Operator branch load rhs */

}


