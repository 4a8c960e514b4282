/* Loads a branch whose value is looked up in a table model at a port voltage. Before the lookup,
   the two source arrays are brought in step with their memory copies and the table is created if
   it does not exist yet. The looked-up value and its slope then pass through a variable and its
   companion into the accumulators, are scaled by the multiplicity and loaded. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[1];
double _quartetVal[1];
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetVal[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_RV;
VLX_Array **_ARV = pPrivateInfo->_ARV;


double _id10_d_dep_0 = 0.0;
double _t0 = 0.0;
double _t0_d_dep_0 = 0.0;

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

/* Synchronises the array with its memory copy when its contents were marked as modified. Clearing
   the flag afterwards keeps the next load from repeating the work. */
if(pPrivateInfo->_ARV[_id8]->_contentsModified)
{
VLX_assignArray(pPrivateInfo->_ARV[_id8], pPrivateInfo->_mem__id8);
pPrivateInfo->_ARV[_id8]->_contentsModified = 0;
}
if(pPrivateInfo->_ARV[_id9]->_contentsModified)
{
VLX_assignArray(pPrivateInfo->_ARV[_id9], pPrivateInfo->_mem__id9);
pPrivateInfo->_ARV[_id9]->_contentsModified = 0;
}


if(pPrivateInfo->_execInvarCode)   /* (blk:1) */
{
/* The null test creates the table once, even when the invariant code runs again. It has to stand
   ahead of the lookup below, which uses the handle whether or not this block ran. */
if(!pPrivateInfo->_table_model_0)
    pPrivateInfo->_table_model_0 = VLX_createTableModelArraySource(pInst, 1, 1, "1L", &_ARV[_id8], &_ARV[_id9]);
/* --- Cache var load ---  blk:1 (a) */
}
else
{
/* --- Cache var restore ---  blk:1(a) */
}  /* end of _execInvarCode (blk:1(a)) */

{
    double _drv[1];
    _t0 = VLX_callTableModel(pPrivateInfo->_table_model_0, 0, _drv, 1, (double)(VLX_V(pInst->pPorts[_id0], ldr, pInst)));
    _t0_d_dep_0 = 0.0;
    /* The lookup returns the table's slope in _drv; the factor 1.0 is the slope of the port
       voltage to itself. */
    _t0_d_dep_0 += _drv[0]*(1.0);
}
_id10_d_dep_0 = _t0_d_dep_0;
_RV[_id10] = _t0;
if(pPrivateInfo->_execInvarCode)   /* (blk:2) */
{
/* --- Cache var load ---  blk:2(b) */
}
else
{
/* --- Cache var restore ---  blk:2(b) */
}  /* end of _execInvarCode (blk:2(b)) */

_rhsVal[0] += _RV[_id10];
_quartetVal[0] += _id10_d_dep_0;


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
for(_i = 0; _i < 1; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetVal[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(1, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadDerivQuartet)(1, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);


    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
}



