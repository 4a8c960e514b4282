
while((_RV[_id8]<3))
{

/* Location: @DIR@/a.va [line 6] */
_RV[_id8] = (_RV[_id8]+1);
}

_rhsVal[0] += _RV[_id8];
