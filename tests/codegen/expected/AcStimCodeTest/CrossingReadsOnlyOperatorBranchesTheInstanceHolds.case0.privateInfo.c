typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    double _RV[_CNT_rv__module1];

    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[1];
void *_quartetArray[1];

    /* Memory states */

    /* Operator branches */
    VLX_OpBranch_ddt *__opddt0;

    /* Cache variables for invariance optimization */
    void *_dbtJ__opddt0_d__dep_0;

    /* Cross arg deriv info */
    double crossArgDeriv_0[1];
    VLX_StateVar *crossArgDerivVars_0[1][2];
    unsigned int crossArgDerivIndex_0[1];

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* $limit() descriptors */

    /* RandDescs */

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[1];

    /* Nodal collapse indicators */
int numUniqueBranches;
} _PrivateInfo__module1;
