
/* Adds the port difference divided by _RP[_id8] and the matching derivative, 1.0 over the same
   divisor. */
_rhsVal[0] += VLX_RealChkDiv((VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst)), _RP[_id8], pInst, 6, NULL, 0);
_quartetVal[0] += VLX_RealChkDiv(1.0, _RP[_id8], pInst, 6, NULL, 0);
