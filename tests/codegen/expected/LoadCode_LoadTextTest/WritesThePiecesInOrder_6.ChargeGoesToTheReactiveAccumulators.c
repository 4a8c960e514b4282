
/* Splits a term into a direct part and a charge. The charge counts as 0 in _t0 and goes to the Q
   sums, weighted by _t0_d_opddt0. With _RP[_id8] 2 and a port difference of 3, _rhsVal gains 3,
   _rhsValQ gains 6 and _quartetValQ gains 2. */
_Q_opddt0 = (_RP[_id8]*(VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)));
_Q_opddt0_d_dep_0 = 1.0*_RP[_id8];
_t0 = ((VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)) + 0);
_t0_d_dep_0 = ((1.0));
_t0_d_opddt0 = ((1.0));
_rhsVal[0] += _t0;
_quartetVal[0] += _t0_d_dep_0;
_rhsValQ[0] += _Q_opddt0*_t0_d_opddt0;
_quartetValQ[0] += _Q_opddt0_d_dep_0*_t0_d_opddt0;
