
/* Location: @DIR@/a.va [line 6] */
_Q_opddt0 = VLX_V(pInst->pPorts[_id0], ldr, pInst);
_RV[_id9] = 0;
_id9_d_opddt0 = 0.0;
_id9_d_opddt0 += 1.0;

/* Location: @DIR@/a.va [line 6] */
_Q_opddt1 = VLX_V(pInst->pPorts[_id1], ldr, pInst);
_RV[_id8] = 0;
_id8_d_opddt1 = 0.0;
_id8_d_opddt1 += 1.0;

/* Location: @DIR@/a.va [line 6] */
_RV[_id8] = ((2*_RV[_id8])+1);
/* The new companion depends on the old one, so the old is saved before being cleared: 1 becomes 1
   * 2 = 2, matching 2*x + 1. */
_idauxtmp__id8_d_opddt1 = 0.0;
_idauxtmp__id8_d_opddt1 += _id8_d_opddt1;
_id8_d_opddt1 = 0.0;
_id8_d_opddt1 += _idauxtmp__id8_d_opddt1*((2*1.0));

_rhsVal[0] += (_RV[_id8]+_RV[_id9]);
/* Each charge enters weighted by the companion of the variable that carries it. */
_rhsValQ[0] += _Q_opddt1*_id8_d_opddt1*(1.0);
_rhsValQ[0] += _Q_opddt0*_id9_d_opddt0*(1.0);
