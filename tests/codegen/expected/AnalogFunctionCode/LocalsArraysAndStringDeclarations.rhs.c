/* Returns the argument's value alone, with no derivative locals or temporary array to create and
   free. */
static double _fnRHS__module1_h(double _id32, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs)
{
_PrivateInfo__module1 *pPrivateInfo = pInst ? (_PrivateInfo__module1 *)pInst->pPrivateInfo : 0;
/* With a null pInst these four lines dereference valuePtrs, so it must be non-null in that case. */
double *_RP = pInst ? pInst->m_params.RP : valuePtrs->RP;
int *_IP = pInst ? pInst->m_params.IP : valuePtrs->IP;
VLX_Array **_ARP = pInst ? pInst->m_params.ARP : valuePtrs->ARP;
VLX_Array **_AIP = pInst ? pInst->m_params.AIP : valuePtrs->AIP;
double _id28 = 0.0;
char *_id30 = "";double _id31 = 0.0;
VLX_Array *_id29 = pPrivateInfo->_fnarr_h_w;
VLX_setArrayBoundLists(_id29, 2,0,1,0,2);

/* Location: @DIR@/a.va [line 34] */
_id28 = _id32;


return _id28;
}

