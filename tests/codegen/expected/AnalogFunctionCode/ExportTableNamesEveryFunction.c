

/* Pairs each function's name with its argument count and wrapper. */
static VLX_ExportFunc _module1_ExportFuncArray[] = {
{"f", 2, _fnWrap__module1_f},
{"g", 1, _fnWrap__module1_g},
{"h", 1, _fnWrap__module1_h},
{"lim", 3, _fnWrap__module1_lim},
};

