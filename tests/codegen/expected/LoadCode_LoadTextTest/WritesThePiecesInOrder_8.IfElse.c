
/* Above 0.5 the port value is added as it is; at exactly 0.5 or below, the value and derivative
   are doubled. */
if((VLX_V(pInst->pPorts[_id0], ldr, pInst)>0.5))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;
}
else
{

_rhsVal[0] += ((2)*(VLX_V(pInst->pPorts[_id0], ldr, pInst)));
_quartetVal[0] += 1.0*(2);
}
