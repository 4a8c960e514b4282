
for(_rptIndx0 = 2; _rptIndx0 > 0; --_rptIndx0)
{

/* Location: @DIR@/a.va [line 6] */
_IV[_id8] = (_IV[_id8]+1);
}

_rhsVal[0] += _IV[_id8];
