/* Reads parameter tables from the instance, or from valuePtrs without one. */
double *_RP = pInst ? pInst->m_params.RP : valuePtrs->RP;
int *_IP = pInst ? pInst->m_params.IP : valuePtrs->IP;
char **_SP = pInst ? pInst->m_params.SP : valuePtrs->SP;
