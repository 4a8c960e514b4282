/* Reports the error, then requests exit with 1, when the _collapse__id9 flag is clear. */
if(!(pPrivateInfo->_collapse__id9))
{
VLX_Message(pInst->pSimInterface, pInst, 0, MessageTypeE_ERROR, "Zero resistance on non-collapsed node (nodes 'a' and 'b').");
(pInst->pSimInterface->pSystemRequest)("exit", 1, pInst, ldr, pInst->pSimInterface);
}
