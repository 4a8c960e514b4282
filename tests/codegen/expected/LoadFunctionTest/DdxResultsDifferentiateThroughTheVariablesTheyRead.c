/* Loads a contribution that is itself the derivative of a squared variable, so its Jacobian entry
   needs a second derivative. Values and derivatives are carried side by side, from the port
   difference through _RV[_id8] to _RV[_id9], then summed, scaled by the multiplicity and handed to
   the loader. */
_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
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


double _ddx_val0_d_dep_0 = 0.0;
double _id8_d_dep_0 = 0.0;
double _id9_d_dep_0 = 0.0;
double x__ddx___da = 0.0;
double x__ddx___da_d_dep_0 = 0.0;
double _ddx_val0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




{
/* Seeds the chain rule: the variable changes one for one with the quantity differentiated by, and
   as that rate is constant its own derivative is 0. */
x__ddx___da_d_dep_0 = 0;
x__ddx___da = 1;
}
_id8_d_dep_0 = 1.0;
_RV[_id8] = (VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst));

{
/* Differentiates x*x twice by the product rule. With x at 3, t1 and t2 are both 3, so t0_da is 6.
   For the second derivative t4 and t7 are 1 while t3 and t8 are 0, so t0_da_d_dep_0 is 2. */
double t0 = (_RV[_id8]) * (_RV[_id8]);
double t1 = (x__ddx___da) * (_RV[_id8]);
double t2 = (_RV[_id8]) * (x__ddx___da);
double t0_da = (t1) + (t2);
double t5 = (_id8_d_dep_0) * (_RV[_id8]);
double t6 = (_RV[_id8]) * (_id8_d_dep_0);
double t0_d_dep_0 = (t5) + (t6);
double t3 = (x__ddx___da_d_dep_0) * (_RV[_id8]);
double t4 = (x__ddx___da) * (_id8_d_dep_0);
double t1_d_dep_0 = (t3) + (t4);
double t7 = (_id8_d_dep_0) * (x__ddx___da);
double t8 = (_RV[_id8]) * (x__ddx___da_d_dep_0);
double t2_d_dep_0 = (t7) + (t8);
double t0_da_d_dep_0 = (t1_d_dep_0) + (t2_d_dep_0);
_ddx_val0 = t0_da;
_ddx_val0_d_dep_0 = t0_da_d_dep_0;
}
/* From here on the result is treated like an ordinary variable, with 2x as its value and 2 as its
   derivative. */
_id9_d_dep_0 = _ddx_val0_d_dep_0;
_RV[_id9] = _ddx_val0;

_rhsVal[0] += _RV[_id9];
_quartetVal[0] += _id9_d_dep_0;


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


    pPrivateInfo->_execInvarCode = 0;
}

