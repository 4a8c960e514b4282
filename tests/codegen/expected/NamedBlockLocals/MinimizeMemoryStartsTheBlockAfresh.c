/* Evaluates the analog block with most variables in per-call temporaries, then loads a
   conductance-like term. Only _id12 and the strings use the instance's private data. The value of
   _id12 comes in from _mem__id12, is used for the contribution and is then replaced by a newly
   computed one. */
static void _module1_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
char **_SV = pPrivateInfo->_SV;


VLX_StringAssign(&(_SV[_id14]), "", pInst);
VLX_StringAssign(&(_SV[_id10]), "on", pInst);
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

/* Starts from the remembered value, so what an earlier evaluation left in _RV[_id12] has no
   effect. */
pPrivateInfo->_RV[_id12] = pPrivateInfo->_mem__id12;


/* The block's locals get their starting values again on each call, so nothing carries over from
   the last one. */
pTmpVars->_IV[_TEMP_INT_id13] = 0;
pTmpVars->_RV[_TEMP_REAL_id11] = 0;
pTmpVars->_RV[_TEMP_REAL_id9] = 2.5;
VLX_StringAssign(&(_SV[_id10]), "on", pInst);

/* Must read _id12 before it is overwritten further down, as the contribution uses the remembered
   value. */
pTmpVars->_RV[_TEMP_REAL_id8] = pPrivateInfo->_RV[_id12];

pTmpVars->_RV[_TEMP_REAL_id11] = pTmpVars->_RV[_TEMP_REAL_id9];

pTmpVars->_IV[_TEMP_INT_id13] = (3);


/* Location: @DIR@/a.va [line 16] */
VLX_StringAssign(&(_SV[_id14]), _SV[_id10], pInst);

/* With 2.5 copied into _id11 and 3 in _id13, this stores 5.5. */
pPrivateInfo->_RV[_id12] = (pTmpVars->_RV[_TEMP_REAL_id11] + pTmpVars->_IV[_TEMP_INT_id13]);

_rhsVal[0] += (pTmpVars->_RV[_TEMP_REAL_id8]*(VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)));
_quartetVal[0] += 1.0*pTmpVars->_RV[_TEMP_REAL_id8];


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
}



