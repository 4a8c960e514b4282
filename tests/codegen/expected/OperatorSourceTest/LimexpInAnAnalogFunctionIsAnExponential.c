/* Returns exp(2 * _id10) as a plain exponential with no limiting state, so an argument of 0 gives
   1. */
static double _fnRHS__module1_f(double _id10, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
/* Without an instance the parameters come from valuePtrs, which must then be non-null. */
double *_RP = pInst ? pInst->m_params.RP : valuePtrs->RP;
int *_IP = pInst ? pInst->m_params.IP : valuePtrs->IP;
double _id9 = 0.0;

/* Location: @DIR@/a.va [line 8] */
_id9 = exp((2*_id10));


return _id9;
}



