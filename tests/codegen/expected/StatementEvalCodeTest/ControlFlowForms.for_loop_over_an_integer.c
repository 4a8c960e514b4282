
_IV[_id8] = 0;
while((_IV[_id8]<3))
{

/* Location: @DIR@/a.va [line 7] */
_RV[_id9] = (_RV[_id9]+_IV[_id8]);

/* For-loop increment */
_IV[_id8] = (_IV[_id8]+1);
}

_rhsVal[0] += _RV[_id9];
