/* Adds one limited branch contribution: the limiter works on the difference of two solution
   values, the result is scaled by 1e-3 and the same factor goes into the derivative slot. The
   correction term comes last because it reads the _limitCache entry that was passed to the limiter
   call. */
static void _module1_evalAnalogBlock(_EvalData__module1 *evalData, double *_rhsVal, double *_quartetVal, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;

_rhsVal[0] += ((1e-3)*VLX_callPnjLimitFunction(&evalData->_limitCache[0], (realVars[_V_SOL_id0] - realVars[_V_SOL_id1]), (double)realVars[_EVAL_REAL_PARAM_id8], (double)realVars[_EVAL_REAL_PARAM_id9]));
_quartetVal[0] += 1.0*(1e-3);
_rhsVal[0] += VLX_calcBuiltinLimitCorrTerm(&evalData->_limitCache[0], 1.0*(1e-3), isLimited);


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

}


static void _module1_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
VLX_ContribLoader rhsLdr = VLX_getPureRhsLoader(ldr);
_module1_doGenericAnalogLoad(pInst, &rhsLdr, pTmpVars);
}


