/* Creates the table model if it is still missing, evaluates it at 1.0 without asking for a
   derivative, and stores the memory states. Clearing the request flag last keeps the following
   loads from running this again. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
VLX_Array **_ARV = pPrivateInfo->_ARV;


if(!pPrivateInfo->_table_model_0)
    pPrivateInfo->_table_model_0 = VLX_createTableModelArraySource(pInst, 1, 1, "1L", &_ARV[_id8], &_ARV[_id9]);

/* Location: @DIR@/a.va [line 7] */
_RV[_id10] = VLX_callTableModel(pPrivateInfo->_table_model_0, 0, 0, 1, (double)1.0);
_module1_setMemoryStates(pInst, ldr);
pInst->needAnalogInitialLoad = 0;

}

