
/* Converts the port value to an integer, then adds it as a source-scaled term without a
   derivative. */
_IV[_id8] = VLX_doubleToInt((VLX_V(pInst->pPorts[_id0], ldr, pInst)));

_rhsVal[0] += VLX_SOURCELEVEL*(_IV[_id8]);
