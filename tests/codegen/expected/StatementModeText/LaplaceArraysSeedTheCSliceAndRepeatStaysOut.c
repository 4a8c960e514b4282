/* Hands the two literal arrays to the Laplace operator as its array arguments. */
VLX_lapInitArrayArg(pPrivateInfo->__oplap0, analogArray(pPrivateInfo->_arrayLit0), analogArray(pPrivateInfo->_arrayLit1));
