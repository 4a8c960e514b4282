if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{

/* Location: @DIR@/a.va [line 6] */
VLX_setBits( pInst, &_IV[_id8], 1, 0, 1, 1);
/* --- Cache var load ---  blk:1 (a) */
}
else
{
/* --- Cache var restore ---  blk:1(a) */
}  /* end of _execInvarCode (blk:1(a)) */

_rhsVal[0] += _IV[_id8];
