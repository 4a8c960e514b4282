/* Forms the body of a right-hand-side load that adds no contributions: it prepares the optional
   requests, runs a pending analog initial pass and then clears _execInvarCode. */
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RV = pPrivateInfo->_RV;


int _i;

double _idauxtmp_x = 0.0;
double x_r_d_dep_0 = 0.0;
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);






    /* Operator branch load */


    pPrivateInfo->_execInvarCode = 0;
