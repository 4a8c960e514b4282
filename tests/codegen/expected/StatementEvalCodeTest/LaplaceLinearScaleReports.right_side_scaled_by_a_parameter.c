
/* Location: @DIR@/a.va [line 7] */
VLX_lapSetArg(pPrivateInfo->__oplap0, VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst), pPrivateInfo->_arrayLit0, pPrivateInfo->_arrayLit1, ldr);
/* The factor is a parameter, so it does not vary with the solution and can be reported as a linear
   scale. */
VLX_lapReportLinearScale(pPrivateInfo->__oplap0, (1.0*_RP[_id8]));
_RV[_id9] = (VLX_IBR_lap(pPrivateInfo->__oplap0, ldr)*_RP[_id8]);
_id9_d_oplap0 += (1.0*_RP[_id8]);

_rhsVal[0] += _RV[_id9];
