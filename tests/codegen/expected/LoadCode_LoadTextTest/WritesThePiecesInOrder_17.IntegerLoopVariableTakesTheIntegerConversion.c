
/* Runs the body three times, for 0, 1 and 2, converting to integer at each store to the loop
   variable. */
_IV[_id8] = VLX_doubleToInt((0));
while((_IV[_id8]<3))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

/* For-loop increment */
_IV[_id8] = VLX_doubleToInt((_IV[_id8] + (1)));
}
