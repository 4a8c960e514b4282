{
    /* The selector is read once as a double; a value other than exactly 1.0 adds nothing, as there
       is no else. */
    double _caseVal = VLX_V(pInst->pPorts[_id0], ldr, pInst);
if((_caseVal == 1.0))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

}
}
