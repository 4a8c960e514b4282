
/* Location: @DIR@/a.va [line 11] */
VLX_StringAssign(&(_SV[_id10]), "on", pInst);
VLX_setArrayInt(_AIV[_id8], VLX_getArrayIndex_1(_AIV[_id8], 0), 1);
{
    /* The string was set to "on" just above, so the second branch runs and copies element 0, which
       is 1, into element 1. */
    const char *_caseVal = _SV[_id10];
if((strcmp(_caseVal, "off") == 0))
{
VLX_setArrayInt(_AIV[_id8], VLX_getArrayIndex_1(_AIV[_id8], 1), 0);

}
else if((strcmp(_caseVal, "on") == 0))
{
VLX_setArrayInt(_AIV[_id8], VLX_getArrayIndex_1(_AIV[_id8], 1), VLX_getArrayIntGeneric(_AIV[_id8],0, 1, 0));

}
}
VLX_setArrayReal(_ARV[_id12], VLX_getArrayIndex_1(_ARV[_id12], 0), VLX_getArrayIntGeneric(_AIV[_id8],0, 1, 1));
/* Comes after the array has been filled, because its element depends on the case result. */
VLX_lapInitArrayArg(pPrivateInfo->__oplap0, analogArray(_ARV[_id12]), analogArray(pPrivateInfo->_arrayLit0));
