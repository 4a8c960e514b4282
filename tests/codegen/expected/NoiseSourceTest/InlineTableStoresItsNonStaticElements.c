/* Stores the run-time element in the table literal before the noise source receives it. */
pPrivateInfo->_arrayLit0->_data._pReal[1] =  (double)_RV[_id8];
VLX_setNoiseTableArg(&(pInst->pNoiseSrcs[0]), pPrivateInfo->_arrayLit0)
