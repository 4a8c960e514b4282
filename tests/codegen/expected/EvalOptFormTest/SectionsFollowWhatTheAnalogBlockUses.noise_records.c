/* Evaluates a 1e3 resistance between two nodes and loads it with its noise. The load function
   zeroes its accumulators, copies the solution into _evalData._real and calls the evaluation
   block, which adds value and derivative and fills argData when flags[0] is set. Noise is
   registered first, then both accumulators are scaled and passed to the loader. */
static void _module1_evalAnalogBlock(_EvalData__module1 *evalData, double *_rhsVal, double *_quartetVal, double *argData, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;

_rhsVal[0] += ((((realVars[_V_SOL_id0] - realVars[_V_SOL_id1]))/((((1)*(1e3))))) + 0);
/* Derivative of the line above: a difference of 1 gives 0.001 there and 0.001 here. */
_quartetVal[0] += ((1.0)/((((1)*(1e3)))));
if(flags[0]) /* do noise */
{
/*(a, b): pInst->pPorts[_id0], pInst->pPorts[_id1]*/
argData[_white0_pwr] = 1e-20;
argData[_contrib0_white0_coeff] = 1.0;
}


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

}


static void _module1_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

if((ldr->pDoNoise)(ldr, pInst))
{
for(_i = 0; _i < 1; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));
}
double *_RP = pInst ? pInst->m_params.RP : 0;
double argData[_CNT_argData__module1] = {0.0};
int flags[2] = {0}; /* 0: do noise, 1: do dc op */
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

/* Must come before the evaluation block, which reads its node values from this same _real table. */
_module1_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);
int isLimited = 0;
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);
/* Decides both whether the block writes its noise entries to argData and whether they are read
   below. */
flags[0] = (ldr->pDoNoise)(ldr, pInst);

_module1_evalAnalogBlock(&pPrivateInfo->_evalData, _rhsVal, _quartetVal, argData, pTmpVars, flags, &isLimited);

if(flags[0]) /* do noise */
{
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), argData[_white0_pwr]);

/* (a, b): pInst->pPorts[_id0], pInst->pPorts[_id1] */
VLX_addNoise(&(pInst->pNoiseSrcs[0]), pPrivateInfo->_rhsPairArray[0], sqrt(_RP[_id2])*(argData[_contrib0_white0_coeff]), ldr);

}

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* The noise coefficient already carries sqrt(_RP[_id2]), so a multiplicity of 4 gives a factor of
   4 here and 2 there. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);

/* Operator branch load */
}



