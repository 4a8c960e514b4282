/* Stores the port voltage and also yields it as the expression's value. */
pre-code:
old;
value: (_RV[_id8]=VLX_V(pInst->pPorts[_id0], ldr, pInst))
derivatives: 
