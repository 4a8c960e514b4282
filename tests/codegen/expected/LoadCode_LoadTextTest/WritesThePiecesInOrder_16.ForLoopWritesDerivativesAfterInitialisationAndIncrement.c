
/* Loops while a real variable that starts at port _id0 and grows by port _id1 stays below 3,
   keeping its derivatives in step with its value. */
_RV[_id8] = ((VLX_V(pInst->pPorts[_id0], ldr, pInst)));
_id8_d_dep_0 = 1.0;
while((_RV[_id8]<3))
{

_rhsVal[0] += _RV[_id8];
_quartetVal[0] += _id8_d_dep_0;
_quartetVal[1] += _id8_d_dep_1;

/* For-loop increment */
_t0 = (_RV[_id8] + (VLX_V(pInst->pPorts[_id1], ldr, pInst)));
/* The new value and derivatives go to temporaries first, so they are all worked out from the old
   ones. Each pass adds 1.0 to the second derivative and leaves the first as it was. */
_t0_d_dep_0 = ((_id8_d_dep_0));
_t0_d_dep_1 = ((_id8_d_dep_1) + (1.0));
_RV[_id8] = (_t0);
_id8_d_dep_0 = _t0_d_dep_0;
_id8_d_dep_1 = _t0_d_dep_1;
}
