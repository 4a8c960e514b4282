typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    double _RV[_CNT_rv__module1];
    int _IV[_CNT_iv__module1];
    char *_SV[_CNT_sv__module1];
    VLX_Array *_ARV[_CNT_arv__module1];

    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[1];

    /* Memory states */
    VLX_Array *_mem__id12;
    double _mem__id8;
    VLX_Array *_mem__id11;
    double _mem__id7;
    int _mem__id9;
    char *_mem__id10;

    /* Operator branches */

    /* Cache variables for invariance optimization */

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
