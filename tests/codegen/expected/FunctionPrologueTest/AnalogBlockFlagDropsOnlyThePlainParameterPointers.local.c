/* Shortcut to the real variables kept in the private data. */
double *_RV = pPrivateInfo->_RV;


