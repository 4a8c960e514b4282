/* Replaces the step by 0.5 * (1 + tanh(k * (V - 0.5))) when smoothing is on, which gives 0.5 at
   the threshold and a non-zero slope there; otherwise a plain comparison with slope 0 is used. */
pre-code:
old;
if((VLX_KSMOOTH>0))
{
_t3 = tanh((VLX_KSMOOTH*((VLX_V(pInst->pPorts[_id0], ldr, pInst)) - (0.5))));
_t3_d_dep_0 = (1.0-_t3*_t3)*(1.0*VLX_KSMOOTH);
_t4 = ((0.5)*((1.0) + _t3));
_t4_d_dep_0 = _t3_d_dep_0*(0.5);
}
else
{
_t4 = (VLX_V(pInst->pPorts[_id0], ldr, pInst)>0.5);
_t4_d_dep_0 = 0;
}
value: _t4
derivatives: _dep_0=_t4_d_dep_0;
