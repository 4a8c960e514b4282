
/* Stores 3 in an integer array element, then adds the port value, which does not depend on that
   element. */
VLX_setArrayIntGeneric(_AIV[_id8],3,0, 2, 1, 0);

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;
