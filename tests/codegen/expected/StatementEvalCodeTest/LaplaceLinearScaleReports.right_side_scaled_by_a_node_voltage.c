
/* Location: @DIR@/a.va [line 6] */
VLX_lapSetArg(pPrivateInfo->__oplap0, VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst), pPrivateInfo->_arrayLit0, pPrivateInfo->_arrayLit1, ldr);
_RV[_id8] = (VLX_IBR_lap(pPrivateInfo->__oplap0, ldr)*VLX_V(pInst->pPorts[_id0], ldr, pInst));
/* The slope to the operator's output is the other factor of the product, here the node voltage. */
_id8_d_oplap0 += (1.0*VLX_V(pInst->pPorts[_id0], ldr, pInst));

_rhsVal[0] += _RV[_id8];
