/* Holds the saved memory states and persistent variable, with the serializer as its first member
   so that library code can call it through the record. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */
    VLX_Array *_mem_B;
    double _mem_a;
    int _mem_g;
    char *_mem_s;

    /* persistent variables*/
double _RV[1];

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;
/* One routine serves both directions through dir, so a single field order applies to saving and
   restoring; changing it alters the stored layout. */
VLX_SRLZ_VLX_ARRAY(pLocalState->_mem_B, pInst, dir);
VLX_SRLZ_DOUBLE(pLocalState->_mem_a, pInst, dir);
VLX_SRLZ_INT(pLocalState->_mem_g, pInst, dir);
VLX_SRLZ_STRING(pLocalState->_mem_s, pInst, dir);

/* persistent variables */
{
int i = 0;
for(i = 0; i < 1; ++i)
VLX_SRLZ_DOUBLE(pLocalState->_RV[i], pInst, dir);
}
return dir;
}

