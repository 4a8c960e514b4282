/* Computes the operator's argument and slope ahead of a value that does not use them. */
pre-code:
_Q_opddt0 = (VLX_V(pInst->pPorts[_id0], ldr, pInst));
_Q_opddt0_d_dep_0 = 1.0;
old;
value: (0>0)
derivatives: 
