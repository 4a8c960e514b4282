
if((_RV[_id8]>1))
{

/* Location: @DIR@/a.va [line 6] */
_RV[_id8] = 2;
}

_rhsVal[0] += _RV[_id8];
