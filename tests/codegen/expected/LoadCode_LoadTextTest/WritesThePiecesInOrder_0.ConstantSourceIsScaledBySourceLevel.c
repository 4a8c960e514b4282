
/* Adds the constant 1.5 scaled by VLX_SOURCELEVEL; a constant brings no derivative line. */
_rhsVal[0] += VLX_SOURCELEVEL*((1.5));
