
/* Adds the port value three times, at counter values 3, 2 and 1, so the derivative sum grows by
   3.0. */
for(_rptIndx0 = 3; _rptIndx0 > 0; --_rptIndx0)
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;
}
