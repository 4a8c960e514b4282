/* Zeroes the result locals and sets the work array's bounds. */
double _id28_du = 0.0;
double _id28 = 0.0;
char *_id30 = "";double _id31 = 0.0;
VLX_Array *_id29 = pPrivateInfo->_fnarr_h_w;
VLX_setArrayBoundLists(_id29, 2,0,1,0,2);
