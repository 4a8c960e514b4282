/* Loads a branch whose value is the time derivative of a parameter times the port voltage
   difference, and keeps that value in an output variable. The operator first receives its argument
   and the argument's slope, then delivers value and scale, which are accumulated, multiplied by
   the multiplicity and loaded. The operator's own branch is loaded at the end. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;


double _id9_d_opddt0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, (_RP[_id8]*(VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst))), ldr);
/* The argument is p * (Va - Vb), so its slope to the voltage difference is p itself, here
   _RP[_id8]. */
VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, pPrivateInfo->_dbtJ__opddt0_d__dep_0, 1.0*_RP[_id8], ldr);
/* This is the derivative of the variable to the operator's value. It is carried beside the
   variable so that the contribution below can put it in the quartet slot. */
_id9_d_opddt0 = VLX_IBR_ddt_scale(pPrivateInfo->__opddt0);
_RV[_id9] = VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr);

_rhsVal[0] += _RV[_id9];
_quartetVal[0] += _id9_d_opddt0;


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */
VLX_ddtGenericLoad(pPrivateInfo->__opddt0, ldr);


    pPrivateInfo->_execInvarCode = 0;
}



