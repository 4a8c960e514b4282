/* Squares S_a and applies the product rule: 3 gives 9 and 6. */
_t6 = ((VLX_V(pInst->S_a, ldr, pInst))*(VLX_V(pInst->S_a, ldr, pInst)));
_t6_d_dep_0 = ((1.0)*(VLX_V(pInst->S_a, ldr, pInst)) + (VLX_V(pInst->S_a, ldr, pInst))*(1.0));
