/* Evaluates a contribution made of a time-derivative operator and an integral operator and loads
   it into the simulator's equations. Results gather in local arrays that start at zero, are scaled
   by the multiplicity _RP[_id2], and then go to the loader callbacks in the slot order of the pair
   and quartet arrays. Each operator gets its argument before its value is read, and its own branch
   is loaded last. The noise sources are cleared and set when the loader asks for noise. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[2];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 2; ++_i) _quartetVal[_i] = 0.0;

if((ldr->pDoNoise)(ldr, pInst))
{
for(_i = 0; _i < 2; ++_i) VLX_clearNoiseSrc(&(pInst->pNoiseSrcs[_i]));
}
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;



if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, 0, ldr);
if((ldr->pDoNoise)(ldr, pInst))
{
VLX_setWhiteNoisePwr(&(pInst->pNoiseSrcs[0]), 1);
/* The operator's output is later multiplied by the multiplicity m, so 1/sqrt(m) here leaves an
   amplitude of sqrt(m): for m = 4, 0.5 * 4 = 2, which is four times the power. The zero test
   avoids a division by zero. */
VLX_addNoiseForOp_ddt(&(pInst->pNoiseSrcs[0]), pPrivateInfo->__opddt0, 0, (_RP[_id2] != 0.0 ? 1.0/sqrt(_RP[_id2]) : 0.0)*(1.0), ldr );
}
_rhsVal[0] += VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr);
_quartetVal[0] += VLX_IBR_ddt_scale(pPrivateInfo->__opddt0);

VLX_idtSetArg2(pPrivateInfo->__opidt1, 0, ldr);
if((ldr->pDoNoise)(ldr, pInst))
{
VLX_setFlickerNoiseExpr(&(pInst->pNoiseSrcs[1]), 2, 1);
VLX_addNoiseForOp_idt(&(pInst->pNoiseSrcs[1]), pPrivateInfo->__opidt1, (_RP[_id2] != 0.0 ? 1.0/sqrt(_RP[_id2]) : 0.0)*(1.0), ldr );
}
_rhsVal[0] += VLX_IBR_idt(pPrivateInfo->__opidt1, ldr);
/* The contribution is the integral's value itself, so its derivative to that value is 1; the ddt
   slot takes its factor from the operator instead. */
_quartetVal[1] += 1.0;


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 2; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(2, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */
VLX_ddtGenericLoad(pPrivateInfo->__opddt0, ldr);
VLX_idtGenericLoad(pPrivateInfo->__opidt1, ldr);


    pPrivateInfo->_execInvarCode = 0;
}



