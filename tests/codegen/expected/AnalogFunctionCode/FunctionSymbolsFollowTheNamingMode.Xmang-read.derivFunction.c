/* Multiplies xin by k0 through an intermediate value and slope; _deriv may be null, in which case
   only the product is returned. */
static double _fn__module1_f(double xin, int k0, double _deriv[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double double0_dxin = 0.0;
double f0_dxin = 0.0;
double double0 = 0.0;
double f0 = 0.0;

double0_dxin = 1.0*k0;
double0 = (xin*k0);

f0_dxin = double0_dxin;
f0 = double0;


if(_deriv != 0)
{
_deriv[0] = f0_dxin;
_deriv[1] = 0.0;
}
return f0;
}

