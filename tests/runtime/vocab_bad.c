/* A model text that uses names the runtime does not have: a call, a member and, inside a
 * disabled block, a constant. The vocabulary check must list all three. */
static void bad_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
    double v = VLX_V(pInst->pPorts[0], ldr, pInst);
    VLX_noSuchCall(pInst, v);
    pInst->pNoSuchMember = 0;
#if 0
    v = VLX_NO_SUCH_CONSTANT;
#endif
}
