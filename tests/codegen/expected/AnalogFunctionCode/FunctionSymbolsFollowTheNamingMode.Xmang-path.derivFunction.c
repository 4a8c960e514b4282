/* Computes a product in one local and copies value and slope to the result pair, so _rfp_xin = 3.0
   with _ifp_k = 2 gives 6.0 and slope 2.0. */
static double _fn__module1_f(double _rfp_xin, int _ifp_k, double _deriv[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double _rv_double_dxin = 0.0;
double _rv_f_dxin = 0.0;
double _rv_double = 0.0;
double _rv_f = 0.0;

_rv_double_dxin = 1.0*_ifp_k;
_rv_double = (_rfp_xin*_ifp_k);

_rv_f_dxin = _rv_double_dxin;
_rv_f = _rv_double;


if(_deriv != 0)
{
_deriv[0] = _rv_f_dxin;
_deriv[1] = 0.0;
}
return _rv_f;
}

