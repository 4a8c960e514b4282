/* Reports the error and requests exit when _collapse__id9 is set, since merged nodes cannot carry
   a non-zero resistance. */
if(pPrivateInfo->_collapse__id9)
{
VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, "A node was collapsed during instantiation, and now its resistance has been swept to a non-zero value (nodes 'a' and 'b').");
(pInst->pSimInterface->pSystemRequest)("exit", 1, pInst, ldr, pInst->pSimInterface);
}
