

    /* ===== Load code for intrinsic branches ==== */
if (!pPrivateInfo->isDup[0])
{
_rhsVal[1] += VLX_I(pInst->pStateVars[_id8], ldr, pInst);
if(pPrivateInfo->branchFlow[pInst->pStateVars[_id8]->pBranchInfo->id])
{
_rhsVal[0] -= VLX_I(pInst->pStateVars[_id8], ldr, pInst);
}
else
{
_rhsVal[0] -= VLX_V2(pInst->pPorts[_id0], pInst->pPorts[_id1], ldr, pInst);
}
}

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(2, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
