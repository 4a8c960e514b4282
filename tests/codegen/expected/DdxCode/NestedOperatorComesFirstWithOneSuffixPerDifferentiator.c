{
double t0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (VLX_V(pInst->pPorts[_id0], ldr, pInst));
double t1 = (1) * (VLX_V(pInst->pPorts[_id0], ldr, pInst));
double t2 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (1);
double t0_da = (t1) + (t2);
int t4 = (1) * (1);
int t5 = (1) * (1);
double t0_da_da = (t4) + (t5);
_ddx_val1 = t0_da;
_ddx_val1_da = t0_da_da;
}
{
/* Reads both results of the block above, so that block must run first. For a port value of 3 they
   are 6 and 2, giving 1*6 + 3*2 = 12. */
double t0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (_ddx_val1);
double t1 = (1) * (_ddx_val1);
double t2 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (_ddx_val1_da);
double t0_da = (t1) + (t2);
_ddx_val0 = t0_da;
}
