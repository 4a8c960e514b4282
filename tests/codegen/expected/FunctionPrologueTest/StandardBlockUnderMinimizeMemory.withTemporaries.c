/* Parameter tables are null without an instance; tmpVars starts out uninitialised. */
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;


