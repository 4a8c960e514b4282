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

    /* Cache variables for invariance optimization */
    double _cache1__id9;
    double _cache2__id9;

    /* Cross arg deriv info */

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
