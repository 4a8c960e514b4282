/* Adds the contribution and its derivative only when the loader's pDoNoise callback returns
   non-zero for this instance. */
if((ldr->pDoNoise)(ldr, pInst))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;
} /* doNoise */
