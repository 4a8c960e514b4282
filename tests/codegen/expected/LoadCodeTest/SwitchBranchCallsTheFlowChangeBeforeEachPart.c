
/* Loads a branch whose kind depends on _IP[_id8], then adds a time-derivative term that both arms
   share. _module1_changeFlow runs before each contribution, with 0 as its second argument in the
   first arm and 1 in the other places. */
if((_IP[_id8]==1))
{

_module1_changeFlow(pInst->pStateVars[_id9], 0, 1, _rhsVal, _quartetVal, pInst, ldr);
_rhsVal[0] += (0.1);
}
else
{

_module1_changeFlow(pInst->pStateVars[_id9], 1, 1, _rhsVal, _quartetVal, pInst, ldr);
_rhsVal[0] += (VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst));
_quartetVal[0] += 1.0;
}

/* The operator needs its argument and the argument's derivative, here 1e-12, before its value and
   scale are read below. */
VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, ((1e-12)*(VLX_V(pInst->pPorts[_id0], ldr, pInst)-VLX_V(pInst->pPorts[_id1], ldr, pInst))), ldr);
VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, pPrivateInfo->_dbtJ__opddt0_d__dep_0, 1.0*(1e-12), ldr);
_module1_changeFlow(pInst->pStateVars[_id9], 1, 1, _rhsVal, _quartetVal, pInst, ldr);
_rhsVal[0] += VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr);
_quartetVal[1] += VLX_IBR_ddt_scale(pPrivateInfo->__opddt0);
