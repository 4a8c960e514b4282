typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);

    double _RV[_CNT_rv__module1];
    int _IV[_CNT_iv__module1];
    char *_SV[_CNT_sv__module1];
    VLX_Array *_ARV[_CNT_arv__module1];
    VLX_Array *_AIV[_CNT_aiv__module1];

    int _execInvarCode;

    /* Jacobian entries */
void *_rhsPairArray[1];
void *_quartetArray[1];
    VLX_Array *_fnarr_h_w;

    /* Memory states */
    VLX_Array *_mem__id42;
    VLX_Array *_mem__id11;
    VLX_Array *_mem__id10;

    /* Operator branches */

    /* Cache variables for invariance optimization */
    double _cache3__id33;
    double _cache9__id38;
    double _cache14__id43;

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
