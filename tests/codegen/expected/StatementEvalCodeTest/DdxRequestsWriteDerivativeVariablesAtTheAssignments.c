
/* Location: @DIR@/a.va [line 7] */
{
double t0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (VLX_V(pInst->pPorts[_id0], ldr, pInst));
/* Product rule for V * V: t1 and t2 each hold one factor's slope times the other factor. At V = 3
   they give 3 + 3 = 6. */
double t1 = (1) * (VLX_V(pInst->pPorts[_id0], ldr, pInst));
double t2 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (1);
double t0_da = (t1) + (t2);
x__ddx___da = t0_da;
}
_RV[_id8] = (VLX_V(pInst->pPorts[_id0], ldr, pInst)*VLX_V(pInst->pPorts[_id0], ldr, pInst));

/* Location: @DIR@/a.va [line 8] */
{
double t0 = (_RV[_id8]) * (3.0);
/* Carries the stored slope on through the factor 3, so 6 becomes 18. The later requests read this
   variable instead of differentiating again. */
double t1 = (x__ddx___da) * (3.0);
z__ddx___da = t1;
}
_RV[_id9] = (_RV[_id8]*3.0);

/* Location: @DIR@/a.va [line 9] */
{
_ddx_val0 = z__ddx___da;
}
_RV[_id10] = _ddx_val0;

/* Location: @DIR@/a.va [line 10] */
{
_ddx_val1 = z__ddx___da;
}
{
/* This request has no dependence to follow, so it yields 0. */
_ddx_val2 = 0;
}
_RV[_id11] = (_ddx_val1+_ddx_val2);

_rhsVal[0] += (_RV[_id10]+_RV[_id11]);
