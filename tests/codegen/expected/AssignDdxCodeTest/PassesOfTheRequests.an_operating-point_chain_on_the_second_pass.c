/* Computes a product's partial derivative only when the loader callback returns nonzero. */
if((ldr->pEvalOutVarBlock)(ldr, pInst))
{
double t0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
double t1 = (1) * (VLX_V(pInst->pPorts[_id1], ldr, pInst));
x__ddx___da = t1;
}
