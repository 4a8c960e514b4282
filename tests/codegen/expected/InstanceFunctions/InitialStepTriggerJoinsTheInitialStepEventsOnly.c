{
int _evt0 = VLX_eventSignal(pInst->pEvents[0], ldr);
int _evt2 = VLX_eventSignal(pInst->pEvents[2], ldr);
/* Either event alone is enough to request the initial block. */
if(_evt0 || _evt2)
{
pInst->needAnalogInitialLoad = 1;
_module1_initPersistentVariables(pInst);
}
}
