
/* Sets the collapse flag exactly when the parameter is zero and clears it otherwise. */
if((_RP[_id8]==0.0))
{
pPrivateInfo->_collapse__id10 = 1;
}
else
{
pPrivateInfo->_collapse__id10 = 0;
}
