

    /* ===== Load code for intrinsic branches ==== */
if (!pPrivateInfo->isDup[0])
{
/* The branch flow enters row value 1 directly, so its derivative is 1.0. */
_rhsVal[1] += VLX_I(pInst->pStateVars[_id8], ldr, pInst);
_quartetVal[1] += 1.0;
if(pPrivateInfo->branchFlow[pInst->pStateVars[_id8]->pBranchInfo->id])
{
/* In flow form the branch equation subtracts the flow itself, with its derivative in slot 2. */
_rhsVal[0] -= VLX_I(pInst->pStateVars[_id8], ldr, pInst);
_quartetVal[2] -= 1.0;
}
else
{
/* Otherwise it subtracts the potential between the ports, with the derivative in slot 0. */
_rhsVal[0] -= VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst);
_quartetVal[0] -= 1.0;
}
}

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 3; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(2, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(3, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);
