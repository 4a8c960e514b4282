{
double t0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
/* For the product t0, t2 is the partial by the second factor and t3 by the first. */
double t2 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (1);
double t3 = (1) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
x__ddx___db = t2;
x__ddx___da = t3;
}
