{
    /* Reads the string once for both comparisons; a string other than these two leaves the array
       unchanged. */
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
