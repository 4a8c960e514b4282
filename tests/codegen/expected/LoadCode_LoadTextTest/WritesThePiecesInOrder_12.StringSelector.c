

/* Location: @DIR@/a.va [line 7] */
VLX_StringAssign(&(_SV[_id8]), "x", pInst);
{
    /* Labels are matched with strcmp, by their characters and not by pointer, so the selector must
       not be null. */
    const char *_caseVal = _SV[_id8];
if((strcmp(_caseVal, "x") == 0))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

}
}
