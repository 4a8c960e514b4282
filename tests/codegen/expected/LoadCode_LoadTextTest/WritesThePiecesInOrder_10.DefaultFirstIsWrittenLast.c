
/* Selects by integer value: 1 or 2 takes the doubled arm, and the default is the closing else,
   reached when no label matches. */
_IV[_id8] = (1);
{
    int _caseVal = _IV[_id8];
if((_caseVal == 1) || (_caseVal == 2))
{

_rhsVal[0] += ((2)*(VLX_V(pInst->pPorts[_id0], ldr, pInst)));
_quartetVal[0] += 1.0*(2);

}
else
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

}
}
