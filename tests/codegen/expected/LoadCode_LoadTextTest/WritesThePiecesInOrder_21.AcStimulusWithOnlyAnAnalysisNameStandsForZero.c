
/* Sets up the AC source first; it counts as 0 in the ordinary sum and is applied separately by
   VLX_acContrib. */
VLX_set_acStim(pInst->pAC_Sources[0], 1.0, 0, 0, -1.23e100);
_rhsVal[0] += ((VLX_V(pInst->pPorts[_id0], ldr, pInst)) + 0);
_quartetVal[0] += 1.0;
VLX_acContrib(pInst->pAC_Sources[0], pInst->pPorts[_id0], pInst->pPorts[_id1], 1.0, ldr);
