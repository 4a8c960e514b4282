/* Places x in the instance's private data, which outlasts a load, and unread in the temporaries. */
x: pPrivateInfo->_RV[_id8]
unread: pTmpVars->_RV[_TEMP_REAL_id9]
