/* Compares with a hard step, so a voltage of exactly 0.5 yields 0. */
pre-code:
old;
value: (VLX_V(pInst->pPorts[_id0], ldr, pInst)>0.5)
derivatives: 
