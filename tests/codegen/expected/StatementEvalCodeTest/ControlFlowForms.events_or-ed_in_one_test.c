/* Evaluates both events before testing them, so the || cannot skip the timer call when the
   crossing has fired. The later event on the other port overrides the value with 2. */
_evt0 = VLX_crossEventSignal(pInst->pEvents[0], VLX_V(pInst->pPorts[_id0], ldr, pInst), 1, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr);
_evt1 = VLX_timerEventSignal(pInst->pEvents[1], 1, 0, 0, 1.0, ldr);
if( _evt0 || _evt1 )
{

/* Location: @DIR@/a.va [line 6] */
_RV[_id8] = 1;

}
_evt2 = VLX_crossEventSignal(pInst->pEvents[2], VLX_V(pInst->pPorts[_id1], ldr, pInst), 1, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, -1, ldr);
if( _evt2 )
{

/* Location: @DIR@/a.va [line 6] */
_RV[_id8] = 2;

}

_rhsVal[0] += _RV[_id8];
