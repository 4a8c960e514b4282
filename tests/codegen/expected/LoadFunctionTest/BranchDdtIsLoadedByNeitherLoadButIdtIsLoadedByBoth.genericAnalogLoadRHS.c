/* Evaluates the right-hand side and hands it to the loader in two sums, one direct and one for
   charge. The time derivative is loaded as a plain charge, while the integral keeps its operator:
   it gets its argument, is read back into the direct sum and is loaded itself at the end. The
   derivative sums are zeroed but not passed on here. */
_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;


int _i;

double _rhsVal[1];
double _rhsValQ[1];
double _quartetVal[1];
double _quartetValQ[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] = 0.0;

double _Q_opddt0 = 0.0;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);




/* A port voltage of 2 makes the charge 2e-12; the direct sum takes 0 for this term. */
_Q_opddt0 = (1e-12*VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst));
_rhsVal[0] += 0;
_rhsValQ[0] += _Q_opddt0*1.0;

VLX_idtSetArg3(pPrivateInfo->__opidt1, VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst), 0, ldr);
_rhsVal[0] += VLX_IBR_idt(pPrivateInfo->__opidt1, ldr);



    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Both sums need the same factor before the loader sees them; a multiplicity of 1.0 skips the
   work. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);


    /* Operator branch load */
VLX_idtGenericLoadRHS(pPrivateInfo->__opidt1, ldr);


    pPrivateInfo->_execInvarCode = 0;

}
