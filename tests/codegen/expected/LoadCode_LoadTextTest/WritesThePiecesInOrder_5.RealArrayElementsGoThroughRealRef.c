
(*VLX_realRef(_id8_d_dep_0, VLX_getArrayIndex_1(_ARV[_id8], 1))) = 1.0;
/* The element's value and its derivative sit in two parallel arrays, both addressed with index 1,
   so the reads below pair the value with the 1.0 stored above. */
VLX_setArrayReal(_ARV[_id8], VLX_getArrayIndex_1(_ARV[_id8], 1), VLX_V(pInst->pPorts[_id0], ldr, pInst));

_rhsVal[0] += VLX_getArrayReal(_ARV[_id8], VLX_getArrayIndex_1(_ARV[_id8], 1));
_quartetVal[0] += VLX_getArrayReal(_id8_d_dep_0, VLX_getArrayIndex_1(_id8_d_dep_0, 1));
