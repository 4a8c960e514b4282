/* Unprefixed names the runtime does not have: a helper call, a topology class and a member. */
static void bad2_reportTopology(VLX_DeviceInst *pInst, void *pContext)
{
    VLX_StateVar sv;
    noSuchHelper(pInst);
    (pInst->pSimInterface->pReportTopology)(pInst->pPorts[0], 0, TOPOLOGY_NOPE, "b", pInst, pContext);
    sv.noField = 0;
}
