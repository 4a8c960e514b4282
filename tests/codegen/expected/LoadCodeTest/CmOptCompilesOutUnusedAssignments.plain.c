
/* Carries a port value and its derivative into the load sums; the copy in _RV[_id9] doubles both
   alike. */
_id8_d_dep_0 = 1.0;
_RV[_id8] = (VLX_V(pInst->pPorts[_id0], ldr, pInst));

_id9_d_dep_0 = _id8_d_dep_0*(2);
_RV[_id9] = ((2)*_RV[_id8]);

_rhsVal[0] += _RV[_id8];
_quartetVal[0] += _id8_d_dep_0;
