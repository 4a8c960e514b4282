/* Valid text that must pass the vocabulary check: runtime names only in comments
 * (VLX_notARuntimeName) and strings, numbers with dots, the text's own structures, functions
 * and macros, and include lines. */
#include <math.h>
#include "VLX_Interface.h"
#define shp_HALF(x) ((x) * .5)

typedef struct {
    double _own;
    double *_list, _second;
    void (*pOwnHook)(double);
unsigned int _collapse_br : 1;
} _PrivateInfo_good;

enum { _E_first, _E_second = 4, _CNT_good };

static double good_helper(double x)
{
    return x * 1.e5 + 2.5e-3 + 0x1.8p1 + shp_HALF(x);
}

static void good_load(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
    _PrivateInfo_good *pPrivateInfo = (_PrivateInfo_good *)pInst->pPrivateInfo;
    const char *text = "VLX_notInTheHeaders(pInst->pMissing)";
    pPrivateInfo->_own = good_helper(VLX_V(pInst->pPorts[_E_first], ldr, pInst)) + sqrt(2.0) + (double)strlen(text);
    if (pPrivateInfo->pOwnHook && !pPrivateInfo->_collapse_br)
        (pPrivateInfo->pOwnHook)(pPrivateInfo->_own);
}
