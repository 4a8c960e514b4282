if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

/* Location: @DIR@/a.va [line 7] */
_RV[_id8] = 2.0;
/* --- Cache var load ---  blk:1 (a) */
}
else
{
/* --- Cache var restore ---  blk:1(a) */
}  /* end of _execInvarCode (blk:1(a)) */

/* Location: @DIR@/a.va [line 8] */
{
_ddx_val0 = 0;
}
_RV[_id9] = _ddx_val0;

_rhsVal[0] += _RV[_id9];
