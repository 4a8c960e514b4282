

/* Declares four functions in three forms each, plus the module's setup and check routines, so
   definitions may call one another in any order. The plain form of a real function returns the
   value and takes a _deriv buffer with one slot per argument. The _fnRHS form has no derivative
   parameter and takes valuePtrs instead. */
static double _fn__module1_f(double _id18, int _id17, double _deriv[2], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static double _fnRHS__module1_f(double _id18, int _id17, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs);
/* Each argument is followed directly by its own _darg value, integer arguments included, so a call
   must interleave the two kinds. */
static double _fnScalarDeriv__module1_f(double _id18, double _darg0, int _id17, double _darg1, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
/* An integer result has no _deriv buffer; the plain form therefore has the same parameter list as
   the _fnRHS form. */
static int _fn__module1_g(int _id21, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs );
static int _fnRHS__module1_g(int _id21, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs);
static int _fnScalarDeriv__module1_g(int _id21, double _darg0, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static double _fn__module1_h(double _id32, double _deriv[1], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static double _fnRHS__module1_h(double _id32, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs);
static double _fnScalarDeriv__module1_h(double _id32, double _darg0, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static double _fn__module1_lim(double _id24, double _id25, double _id26, double _deriv[3], VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static double _fnRHS__module1_lim(double _id24, double _id25, double _id26, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst, VLX_ParamValPtrs *valuePtrs);
static double _fnScalarDeriv__module1_lim(double _id24, double _darg0, double _id25, double _darg1, double _id26, double _darg2, VLX_ContribLoader *ldr, VLX_DeviceInst *pInst);
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_initArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);
