
/* Location: @DIR@/a.va [line 6] */
VLX_StringAssign(&(_SV[_id8]), "t", pInst);

_rhsVal[0] += 0;
