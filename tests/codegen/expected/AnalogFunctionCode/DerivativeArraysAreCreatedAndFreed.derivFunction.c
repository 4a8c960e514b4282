/* Returns its real argument unchanged and, if the caller passes a _deriv buffer, stores the
   constant slope 1.0 in it. */
static double _fn__module1_h(double _id32, double _deriv[1], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
VLX_Array **_ARP = pInst ? pInst->m_params.ARP : 0;
VLX_Array **_AIP = pInst ? pInst->m_params.AIP : 0;
double _id28_du = 0.0;
double _id28 = 0.0;
char *_id30 = "";double _id31 = 0.0;
VLX_Array *_id29 = pPrivateInfo->_fnarr_h_w;
VLX_Array *_id29_du = VLX_createTempArray(_id29, "w");
VLX_setArrayBoundLists(_id29, 2,0,1,0,2);

_id28_du = 1.0;
_id28 = _id32;


if(_deriv != 0)
{
_deriv[0] = _id28_du;
}
/* The temporary exists only for this call, so it must be released before the single return. */
VLX_freeArray(_id29_du);
return _id28;
}

