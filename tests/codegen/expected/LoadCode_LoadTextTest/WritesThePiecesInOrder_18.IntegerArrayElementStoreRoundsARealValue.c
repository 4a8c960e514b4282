
/* Stores the port value as an integer element, which is then added as a source-scaled term without
   a derivative. */
VLX_setArrayIntGeneric(_AIV[_id8],VLX_doubleToInt(VLX_V(pInst->pPorts[_id0], ldr, pInst)),0, 1, 1);

_rhsVal[0] += VLX_SOURCELEVEL*(VLX_getArrayIntGeneric(_AIV[_id8],0, 1, 1));
