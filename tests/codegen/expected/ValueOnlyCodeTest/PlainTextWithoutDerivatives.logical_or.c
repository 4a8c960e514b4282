/* Tests two port voltages; the second is not read when the first exceeds 0.5. */
pre-code:
old;
value: ((VLX_V(pInst->pPorts[_id0], ldr, pInst)>0.5)||(VLX_V(pInst->pPorts[_id1], ldr, pInst)<0))
derivatives: 
