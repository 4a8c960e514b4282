/* Returns its integer argument plus one, so 4 gives 5; no derivative is produced, and valuePtrs is
   not read here. */
static int _fn__module1_g(int _id21, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs )
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
VLX_Array **_ARP = pInst ? pInst->m_params.ARP : 0;
VLX_Array **_AIP = pInst ? pInst->m_params.AIP : 0;
int _id20 = 0;

_id20 = (_id21 + (1));


return _id20;
}

