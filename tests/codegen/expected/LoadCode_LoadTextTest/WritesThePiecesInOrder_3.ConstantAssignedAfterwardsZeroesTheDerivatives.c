
/* Loads a product of two port values with its product-rule derivatives, then reuses the variable
   for a constant. Port values 2 and 3 give 6, with derivatives 3 and 2. */
_t0 = ((VLX_V(pInst->pPorts[_id0], ldr, pInst))*(VLX_V(pInst->pPorts[_id1], ldr, pInst)));
_t0_d_dep_0 = ((1.0)*(VLX_V(pInst->pPorts[_id1], ldr, pInst)));
_t0_d_dep_1 = ((VLX_V(pInst->pPorts[_id0], ldr, pInst))*(1.0));
_id8_d_dep_0 = _t0_d_dep_0;
_id8_d_dep_1 = _t0_d_dep_1;
_RV[_id8] = _t0;

_rhsVal[0] += _RV[_id8];
_quartetVal[0] += _id8_d_dep_0;
_quartetVal[1] += _id8_d_dep_1;

/* A constant depends on no port, so the product's old derivatives must not stay attached to the
   new value. */
_id8_d_dep_0 = 0.0;
_id8_d_dep_1 = 0.0;
_RV[_id8] = (1.0);
