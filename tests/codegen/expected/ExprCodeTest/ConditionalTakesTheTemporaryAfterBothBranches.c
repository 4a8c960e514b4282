/* Evaluates a nested conditional with its derivatives: dep_0 belongs to S_a, dep_1 to S_c and
   dep_2 to S_b. Each path sets to zero the derivatives it does not use, so _t3 is complete
   whichever branch ran. */
if((VLX_V(pInst->S_c, ldr, pInst)>0))
{
if((VLX_V(pInst->S_b, ldr, pInst)>0))
{
_t0 = ((VLX_V(pInst->S_a, ldr, pInst))*(VLX_V(pInst->S_b, ldr, pInst)));
_t0_d_dep_0 = ((1.0)*(VLX_V(pInst->S_b, ldr, pInst)));
_t0_d_dep_2 = ((VLX_V(pInst->S_a, ldr, pInst))*(1.0));
_t1 = _t0;
_t1_d_dep_0 = _t0_d_dep_0;
_t1_d_dep_2 = _t0_d_dep_2;
}
else
{
_t1 = (1.0);
_t1_d_dep_0 = 0;
_t1_d_dep_2 = 0;
}
_t3 = _t1;
_t3_d_dep_0 = _t1_d_dep_0;
_t3_d_dep_2 = _t1_d_dep_2;
_t3_d_dep_1 = 0;
}
else
{
_t2 = ((VLX_V(pInst->S_a, ldr, pInst))*(VLX_V(pInst->S_c, ldr, pInst)));
_t2_d_dep_0 = ((1.0)*(VLX_V(pInst->S_c, ldr, pInst)));
_t2_d_dep_1 = ((VLX_V(pInst->S_a, ldr, pInst))*(1.0));
_t3 = _t2;
_t3_d_dep_0 = _t2_d_dep_0;
_t3_d_dep_1 = _t2_d_dep_1;
_t3_d_dep_2 = 0;
}
