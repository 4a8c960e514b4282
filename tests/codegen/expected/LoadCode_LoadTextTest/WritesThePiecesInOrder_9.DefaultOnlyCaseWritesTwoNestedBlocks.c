
/* Adds the contribution whatever the selector holds, because a lone default needs no test of
   _caseVal. */
_IV[_id8] = (1);
{
    int _caseVal = _IV[_id8];
{ /* default */

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

}
}
