
/* Uses an integer array element as the loop counter. The start value 0.6 and each increment are
   converted to integer before the store, and the test reads the element back on every pass. */
VLX_setArrayIntGeneric(_AIV[_id8],VLX_doubleToInt((0.6)),0, 1, 0);
while((VLX_getArrayIntGeneric(_AIV[_id8],0, 1, 0)<3))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

/* For-loop increment */
VLX_setArrayIntGeneric(_AIV[_id8],VLX_doubleToInt((VLX_getArrayIntGeneric(_AIV[_id8],0, 1, 0) + (1))),0, 1, 0);
}
