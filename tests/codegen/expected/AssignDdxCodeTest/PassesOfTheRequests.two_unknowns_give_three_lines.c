{
double t0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
double t1 = (1) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
double t5 = (1) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
double t12 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (1);
int t10 = (1) * (1);
/* The derivative t1 is just the second port's value, so its own partials are 0 and 1*1 = 1. */
x__ddx___da_d_dep_0 = (0);
x__ddx___da_d_dep_1 = t10;
x__ddx___da = t1;
}
