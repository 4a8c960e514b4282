/* Adds two real arguments and one integer, and writes _deriv only when a buffer is passed. */
static double _fn__module1_f3(double _id12, int _id11, double _id13, double _deriv[3], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double _id10_dx = 0.0;
double _id10 = 0.0;

/* The sum is linear in _id12, so its slope is constant. */
_id10_dx = 1.0;
_id10 = ((_id12 + _id11) + _id13);


if(_deriv != 0)
{
_deriv[0] = _id10_dx;
_deriv[1] = 0.0;
_deriv[2] = 0.0;
}
return _id10;
}

