{
    /* Logic values are matched through VLX_compareLogic instead of ==, and its result alone
       decides whether the arm runs. */
    LogicNumber _caseVal = VLX_initLogic( 2,2,1 );
if( (VLX_compareLogic(_caseVal, VLX_initLogic( 2,2,0 ), 2 )))
{

_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_quartetVal[0] += 1.0;

}
}
