/* Returns the variables to their stored memory states. Arrays are copied back only if marked as
   modified, and the mark is cleared afterwards to avoid needless copies. */
if(pPrivateInfo->_ARV[_id12]->_contentsModified)
{
VLX_assignArray(pPrivateInfo->_ARV[_id12], pPrivateInfo->_mem__id12);
pPrivateInfo->_ARV[_id12]->_contentsModified = 0;
}
_RV[_id8] = pPrivateInfo->_mem__id8;
if(pPrivateInfo->_ARV[_id11]->_contentsModified)
{
VLX_assignArray(pPrivateInfo->_ARV[_id11], pPrivateInfo->_mem__id11);
pPrivateInfo->_ARV[_id11]->_contentsModified = 0;
}
_RV[_id7] = pPrivateInfo->_mem__id7;
_IV[_id9] = pPrivateInfo->_mem__id9;
VLX_StringAssign(&(_SV[_id10]), pPrivateInfo->_mem__id10, pInst);
