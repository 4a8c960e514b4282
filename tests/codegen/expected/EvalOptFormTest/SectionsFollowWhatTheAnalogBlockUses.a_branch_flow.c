/* Copies branch flow and port potentials into realVars, from which the evaluation then computes
   the contributions without touching the simulator. */
static void _module1_init_eval_variables_from_solution(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, double *realVars)
{
realVars[_I_SOL_id8] = VLX_I(pInst->pStateVars[_id8], ldr,pInst);
realVars[_V_SOL_id0] = VLX_V(pInst->pPorts[_id0], ldr,pInst);
realVars[_V_SOL_id1] = VLX_V(pInst->pPorts[_id1], ldr,pInst);
}


enum _argData__module1_E {
_CNT_argData__module1
};



static void _module1_evalAnalogBlock(_EvalData__module1 *evalData, double *_rhsVal, double *_quartetVal, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;

_rhsVal[0] += (((10)*realVars[_I_SOL_id8]) + (0.5));
/* The slope of 10*I + 0.5 by the flow is 10; the constant adds nothing. */
_quartetVal[0] += 1.0*(10);


    /* ===== Load code for intrinsic branches ==== */
if (!evalData->isDup[0])
{
/* A duplicate branch skips its own equations, so they are not loaded twice. */
_rhsVal[1] += realVars[_I_SOL_id8];
_quartetVal[1] += 1.0;
_rhsVal[0] -= realVars[_V_SOL_id0] - realVars[_V_SOL_id1];
_quartetVal[2] -= 1.0;
}

    /* ==== End of branch contributions ==== */

}


