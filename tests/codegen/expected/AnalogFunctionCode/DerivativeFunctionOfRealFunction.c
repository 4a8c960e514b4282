/* Multiplies a real by an integer and optionally reports the slope: _id18 = 2.5 and _id17 = 4
   return 10.0 with _deriv = {4.0, 0.0}. */
static double _fn__module1_f(double _id18, int _id17, double _deriv[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
VLX_Array **_ARP = pInst ? pInst->m_params.ARP : 0;
VLX_Array **_AIP = pInst ? pInst->m_params.AIP : 0;
double _id16_dxin = 0.0;
double _id16 = 0.0;

_id16_dxin = 1.0*_id17;
_id16 = (_id18*_id17);


if(_deriv != 0)
{
_deriv[0] = _id16_dxin;
/* The integer argument's slot is always zero. */
_deriv[1] = 0.0;
}
return _id16;
}

