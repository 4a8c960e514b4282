if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

/* Location: @DIR@/a.va [line 7] */
_RV[_id8] = 2.5;
/* --- Cache var load ---  blk:1 (a) */
}
else
{
/* --- Cache var restore ---  blk:1(a) */
}  /* end of _execInvarCode (blk:1(a)) */

_rhsVal[0] += _RV[_id8];
