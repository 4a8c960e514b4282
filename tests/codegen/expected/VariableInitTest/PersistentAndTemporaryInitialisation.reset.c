/* Puts three variables back to their starting values, the string through the library call. */
_GV[_id12] = 0;
VLX_StringAssign(&(_SV[_id11]), "", pInst);
_RV[_id10] = 2.5;
