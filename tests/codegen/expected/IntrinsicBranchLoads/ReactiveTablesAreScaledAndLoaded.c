/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Resistive and reactive tables must be scaled alike before loading: with a multiplicity of 2, a
   value of 0.5 becomes 1 in each. A multiplicity of 1.0 skips the loops. */
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);
(ldr->pLoadDerivQuartetQ)(1, pPrivateInfo->_quartetArrayQ, _quartetValQ, ldr, pInst);
