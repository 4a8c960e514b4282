/*
 * Implements a diode with a series resistance, an exponential junction current and a stored
 * charge, as callbacks for a circuit simulator. The descriptor is filled first; topology set-up
 * then creates the private data that the other callbacks read. A load copies node voltages into
 * the evaluation data, computes currents, charge and, in the full variant, slopes into local
 * arrays, scales them by the multiplicity and passes them on through handles obtained while
 * stamping. In the pair and quartet arrays, slot 0 is the junction and slot 1 the resistance.
 */
#include "VLX_Interface.h"
#include "VLX_Version.h"
#include "VLX_SupportLib.h"


/* Declared ahead because the topology set-up and the load functions call it before its definition. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr);
static void _module1_initArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_destroyArrayLiterals(VLX_DeviceInst *pInst);
static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext);
static void _module1_checkVectorIndices(VLX_DeviceInst *pInst);
/* Indexes m_params.RP, with the count coming out as 11. The order differs from that of the
   evaluation array, so values must be copied by name and not as a block. */
enum _RealParam__module1_E {
    _id2=0, /* $mfactor */ 
    _id3=1, /* instance_param $angle */
    _id6=2, /* instance_param $xposition */
    _id7=3, /* instance_param $yposition */
    _id12=4, /* cj0 */
    _id9=5, /* is */
    _id14=6, /* m */
    _id10=7, /* n */
    _id11=8, /* rs */
    _id15=9, /* tt */
    _id13=10, /* vj */
    _CNT_rp__module1
};

enum _IntParam__module1_E {
    _id4=0, /* instance_param $hflip */
    _id5=1, /* instance_param $vflip */
    _CNT_ip__module1
};

/* With no member in front of it the count is 0; the enums below that hold nothing but a count work
   the same way. */
enum _RealArrayParam__module1_E {
    _CNT_arp__module1
};

enum _IntArrayParam__module1_E {
    _CNT_aip__module1
};

enum _StringParam__module1_E {
    _CNT_sp__module1
};

enum _GenVar__module1_E {
    _CNT_gv__module1
};

enum _StringVar__module1_E {
    _CNT_sv__module1
};

enum _RegVar__module1_E {
    _CNT_reg__module1
};

enum _ArrayRealVar__module1_E {
    _CNT_arv__module1
};

enum _ArrayIntVar__module1_E {
    _CNT_aiv__module1
};

enum _DigVar__module1_E {
    _CNT_dig__module1
};


enum _Port__module1_E {
_id0=0, /* a */
_id1=1, /* c */
_CNT_port__module1
};


/* Indexes pStateVars. The one internal node lies between the series resistance and the junction. */
enum _LocalStateVar__module1_E {

    /* Internal nodes */
    _id8=0, /* ai */

    /* Branches */
_CNT_locsv__module1
};


enum _Vector__module1_E {
/* Port vectors */
/* Internal node vectors */
/* Branch vectors */
/* Reg vectors */
_CNT_vec__module1
};

/* Lays out _evalData._real. Slots 0 to 6 hold parameters copied at set-up, 7 to 9 hold node
   voltages refreshed by each load, and 10 holds the derivative written by the exponential. That
   makes 11 slots, which sizes the array. */
enum _EvalRealVar__module1_E {
    _EVAL_REAL_PARAM_id9,  /* 0: is */
    _EVAL_REAL_PARAM_id10,  /* 1: n */
    _EVAL_REAL_PARAM_id13,  /* 2: vj */
    _EVAL_REAL_PARAM_id12,  /* 3: cj0 */
    _EVAL_REAL_PARAM_id14,  /* 4: m */
    _EVAL_REAL_PARAM_id15,  /* 5: tt */
    _EVAL_REAL_PARAM_id11,  /* 6: rs */
    _V_SOL_id8,  /* 7: V(ai) */
    _V_SOL_id1,  /* 8: V(c) */
    _V_SOL_id0,  /* 9: V(a) */
    _LIMEXP_CACHE_0,  /* 10: limexp, line 19 */
    _CNT_evalReal__module1
};

enum _EvalIntVar__module1_E {
    _CNT_evalInt__module1
};

/* Gathers what an evaluation reads, so the evaluation functions need neither the instance nor the
   loader. */
typedef struct
{
/* Used as an absolute temperature when the thermal voltage is computed, and fetched again by each
   load. */
double _systemTemp;
double _real[_CNT_evalReal__module1];

    /* $limit() cache*/

    /* Array to store whether or not a branch is a duplicate. */
char isDup[2];

    /* Nodal collapse indicators */
unsigned int _collapse__id21 : 1;
} _EvalData__module1;

/* Per-instance data, allocated by the topology set-up and released by _module1_destroyInst. The
   handle arrays must keep the same slot order as the local value arrays in the load functions,
   since the loader receives both side by side. */
typedef struct
{
void *(*_pCloneSelf)(const void *pvPrivateInfo, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst);


    /* Jacobian entries */
void *_rhsPairArray[2];
/* The junction alone stores charge, so the charge arrays have one slot where the others have two. */
void *_rhsPairArrayQ[1];
void *_quartetArray[2];
void *_quartetArrayQ[1];

    /* Memory states */

    /* Operator branches */

    /* Cross arg deriv info */

    /* Last crossing ops */

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $simparam() descriptors */

    /* RandDescs */

    /* data for analog evaluation block */
_EvalData__module1 _evalData;

int numUniqueBranches;
} _PrivateInfo__module1;

enum _TempReal__module1{
_TEMP_REAL_id18, 
_TEMP_REAL_id19, 
_TEMP_REAL_id17, 
_TEMP_REAL_id16, 
_CNT_tempReal__module1
};

/* Scratch results of one evaluation. The load wrappers keep it on their stack and it is zeroed
   before use, so nothing carries over to the next load. */
typedef struct
{
double _RV[_CNT_tempReal__module1];
} _TemporaryVars__module1;

/* Carries the serialising callback for save and restore; this model has no persistent values to
   add. */
typedef struct
{
VLX_SrlzDirE (*pSerializePrivate)(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir);

    /* Memory states */

    /* persistent variables*/

    /* Table Model descriptors */

    /* NoiseTable File descriptors */

    /* $limit() descriptors */

    /* RandDescs */
unsigned int _padding_bit : 1;
} _SaveState__module1;

/* Nothing is read or written, so the direction goes back to the caller unchanged. */
static VLX_SrlzDirE _serializeState__module1(VLX_DeviceInst *pInst, void *pvLocalState, VLX_SrlzDirE dir)
{
_SaveState__module1 *pLocalState = (_SaveState__module1 *) pvLocalState;

/* persistent variables */
return dir;
}

/* Holds just the terminating row, so the count computed during registration is 1 - 1 = 0. */
static VLX_OutVarDesc OutVarDescArray__module1[] = {
{ 0, VLX_OUT_INVALID, 0, 0, -1 }
    
};


static const char *ChildModuleDefNames__module1[] = {
    0
};


/* Allocates nothing, because the value array is embedded in _evalData and comes with the private
   data. */
static void _module1_initVarArrays(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


}



/* Clears the scratch values ahead of an evaluation or the static check. */
static void _module1_initTemporaryNumericVars(VLX_DeviceInst *pInst, _TemporaryVars__module1 *pTmpVars, VLX_ContribLoader *ldr)
{
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
pTmpVars->_RV[_TEMP_REAL_id18] = 0;
pTmpVars->_RV[_TEMP_REAL_id19] = 0;
pTmpVars->_RV[_TEMP_REAL_id17] = 0;
pTmpVars->_RV[_TEMP_REAL_id16] = 0;
}


static void _module1_initPersistentVariables(VLX_DeviceInst *pInst )
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
double *_RV = pPrivateInfo->_evalData._real;
}



/* One release is enough, since the handle arrays and the evaluation data lie inside the private
   structure. Without private data there is nothing to do. */
static void
_module1_destroyInst(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int i;
if(pPrivateInfo == 0) return;
VLX_free(pInst->pPrivateInfo);
}

/* Copies the private data for a cloned instance and returns it without attaching it to pCloneInst.
   The structure assignment also copies the matrix handles, so these still refer to the original's
   entries until the stamp function runs for the clone. */
static void *_module1_clone(const void *pvOrig, VLX_DeviceInst *pOrigInst, VLX_DeviceInst *pCloneInst)
{
const _PrivateInfo__module1 *pOrig = (_PrivateInfo__module1 *)pvOrig;
_PrivateInfo__module1 *pClone = VLX_CALLOC(_PrivateInfo__module1, 1, pOrigInst->pSimInterface, pOrigInst, 0);
*pClone = *pOrig;

pClone->numUniqueBranches = pOrig->numUniqueBranches;

{
int i;
for(i = 0; i < 2; ++i)
{
pClone->_evalData.isDup[i] = pOrig->_evalData.isDup[i];
}
}
return pClone;
}



/* Obtains the handles for the equations and derivatives that the loads write to. The private data
   must exist by then, and a load is meaningful only after this has run. */
static void _module1_setAnalogStamp(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;




/* The resistor current is proportional to its voltage and is declared linear; the junction in slot
   0 is declared nonlinear. */
pPrivateInfo->_rhsPairArray[1] = (pInst->pSimInterface->pGetRhsPair)(pInst->pPorts[_id0], pInst->pStateVars[_id8], LIN_DEP, pInst, pContext);
pPrivateInfo->_rhsPairArray[0] = (pInst->pSimInterface->pGetRhsPair)(pInst->pStateVars[_id8], pInst->pPorts[_id1], NONLIN_DEP, pInst, pContext);

pPrivateInfo->_rhsPairArrayQ[0] = (pInst->pSimInterface->pGetRhsPairQ)(pInst->pStateVars[_id8], pInst->pPorts[_id1], NONLIN_DEP, pInst, pContext);

pPrivateInfo->_quartetArray[1] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pPorts[_id0], pInst->pStateVars[_id8], pInst->pPorts[_id0], pInst->pStateVars[_id8], DC_ENTRY, LIN_DEP, pInst, pContext);
pPrivateInfo->_quartetArray[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pStateVars[_id8], pInst->pPorts[_id1], pInst->pStateVars[_id8], pInst->pPorts[_id1], DC_ENTRY, NONLIN_DEP, pInst, pContext);

/* Same nodes as the junction's DC entry, but requested as a DDT entry, so the slope of the charge
   is kept apart from the conductance. */
pPrivateInfo->_quartetArrayQ[0] = (pInst->pSimInterface->pGetDerivQuartet)(pInst->pStateVars[_id8], pInst->pPorts[_id1], pInst->pStateVars[_id8], pInst->pPorts[_id1], DDT_ENTRY, NONLIN_DEP, pInst, pContext);


}



/* Copies the model parameters by name from m_params into the evaluation array. The evaluation
   reads these copies, so a parameter changed afterwards has no effect until this runs again. The
   multiplicity is not copied; the loads read it from RP directly. */
static void _module1_init_eval_var_from_params(VLX_DeviceInst *pInst, double *realVars)
{
realVars[_EVAL_REAL_PARAM_id12] = pInst->m_params.RP[_id12];
realVars[_EVAL_REAL_PARAM_id9] = pInst->m_params.RP[_id9];
realVars[_EVAL_REAL_PARAM_id14] = pInst->m_params.RP[_id14];
realVars[_EVAL_REAL_PARAM_id10] = pInst->m_params.RP[_id10];
realVars[_EVAL_REAL_PARAM_id11] = pInst->m_params.RP[_id11];
realVars[_EVAL_REAL_PARAM_id15] = pInst->m_params.RP[_id15];
realVars[_EVAL_REAL_PARAM_id13] = pInst->m_params.RP[_id13];
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}



/* Takes the node voltages through the loader, so the evaluation works with the solution that this
   loader supplies. It has to run before either evaluation function. */
static void _module1_init_eval_variables_from_solution(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, double *realVars)
{
realVars[_V_SOL_id0] = VLX_V(pInst->pPorts[_id0], ldr,pInst);
realVars[_V_SOL_id8] = VLX_V(pInst->pStateVars[_id8], ldr,pInst);
realVars[_V_SOL_id1] = VLX_V(pInst->pPorts[_id1], ldr,pInst);
}


enum _argData__module1_E {
_CNT_argData__module1
};



/* Computes junction current, charge and resistor current together with their derivatives. Results
   are added to the output arrays, so the caller must zero them first. Names ending in _d_dep_0
   hold slopes to the junction voltage and are carried along by the chain rule next to each value. */
static void _module1_evalAnalogBlock(_EvalData__module1 *evalData, double *_rhsVal, double *_rhsValQ, double *_quartetVal, double *_quartetValQ, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;
double _Q_opddt0 = 0.0;
double _Q_opddt0_d_dep_0 = 0.0;
double _id17_d_dep_0 = 0.0;
double _id18_d_dep_0 = 0.0;
double _id19_d_dep_0 = 0.0;
double _t0 = 0.0;
double _t0_d_dep_0 = 0.0;
double _t0_d_opddt0 = 0.0;
double _t0_dpow_df = 0.0;
double _t1 = 0.0;
double _t1_d_dep_0 = 0.0;

/* Thermal voltage k * T / q; at 300 K it comes to about 0.02585 V. */
pTmpVars->_RV[_TEMP_REAL_id16] = ((((1.3806503e-23)*evalData->_systemTemp))/((1.602176462e-19)));

/* The junction voltage is its own reference variable, so the chain of derivatives starts from 1. */
_id17_d_dep_0 = 1.0;
pTmpVars->_RV[_TEMP_REAL_id17] = (realVars[_V_SOL_id8] - realVars[_V_SOL_id1]);

/* The call also writes the exponential's derivative into the cache slot, which the next line
   reads, so the two must stay in this order. */
_t0 = VLX_softExp(((pTmpVars->_RV[_TEMP_REAL_id17])/((realVars[_EVAL_REAL_PARAM_id10]*pTmpVars->_RV[_TEMP_REAL_id16]))), &realVars[_LIMEXP_CACHE_0]);
_t0_d_dep_0 = realVars[_LIMEXP_CACHE_0]*(((_id17_d_dep_0)/((realVars[_EVAL_REAL_PARAM_id10]*pTmpVars->_RV[_TEMP_REAL_id16]))));
/* The subtracted 1 in the current below is constant, so the slope is simply that of the
   exponential times the parameter "is". */
_id18_d_dep_0 = _t0_d_dep_0*realVars[_EVAL_REAL_PARAM_id9];
pTmpVars->_RV[_TEMP_REAL_id18] = (realVars[_EVAL_REAL_PARAM_id9]*(_t0 - (1.0)));

/* Below half of vj the charge follows a power law; above it a linear form is used, which keeps the
   base 1 - V/vj from reaching zero or turning negative. With vj = 0.8 the switch is at 0.4 V, and
   0.4 itself takes the linear form. */
if((pTmpVars->_RV[_TEMP_REAL_id17]<(0.5*realVars[_EVAL_REAL_PARAM_id13])))
{

/* Reuses _t0, whose exponential value has already gone into the current and its slope. The slope
   to the base comes back in _t0_dpow_df; NULL is passed for the other output because the exponent
   is a parameter. */
_t0 = VLX_pow(((1) + (-(((pTmpVars->_RV[_TEMP_REAL_id17])/(realVars[_EVAL_REAL_PARAM_id13]))))), ((1) - realVars[_EVAL_REAL_PARAM_id14]), &_t0_dpow_df, NULL);
_t0_d_dep_0 = _t0_dpow_df*(-(((_id17_d_dep_0)/(realVars[_EVAL_REAL_PARAM_id13]))));
/* With cj0 = 1, vj = 1, m = 0.5 and V = -3, the base is 4 and the power slope 0.25. The inner
   slope of -1 makes it -0.25, and the minus sign and the factor 1 / 0.5 turn it into 0.5. */
_id19_d_dep_0 = (-(_t0_d_dep_0))*(((realVars[_EVAL_REAL_PARAM_id12]*realVars[_EVAL_REAL_PARAM_id13]))/(((1) - realVars[_EVAL_REAL_PARAM_id14])));
/* For the same numbers the power is 2, so the charge is 2 * (1 - 2) = -2. The parameter m must
   differ from 1, as 1 - m is a divisor. */
pTmpVars->_RV[_TEMP_REAL_id19] = ((((realVars[_EVAL_REAL_PARAM_id12]*realVars[_EVAL_REAL_PARAM_id13]))/(((1) - realVars[_EVAL_REAL_PARAM_id14])))*((1) + (-(_t0))));
}
else
{

/* In the linear form the capacitance is the constant cj0. */
_id19_d_dep_0 = _id17_d_dep_0*realVars[_EVAL_REAL_PARAM_id12];
pTmpVars->_RV[_TEMP_REAL_id19] = (realVars[_EVAL_REAL_PARAM_id12]*pTmpVars->_RV[_TEMP_REAL_id17]);
}

/* Adds a charge proportional to the current, with tt as the factor, to the junction charge chosen
   above. The slope follows the same sum. */
_t1 = (pTmpVars->_RV[_TEMP_REAL_id19] + (realVars[_EVAL_REAL_PARAM_id15]*pTmpVars->_RV[_TEMP_REAL_id18]));
_t1_d_dep_0 = ((_id19_d_dep_0) + (_id18_d_dep_0*realVars[_EVAL_REAL_PARAM_id15]));
_Q_opddt0 = _t1;
_Q_opddt0_d_dep_0 = _t1_d_dep_0;
/* The time derivative contributes 0 to the static current; its effect travels through the charge
   arrays instead. */
_t0 = (pTmpVars->_RV[_TEMP_REAL_id18] + 0);
_t0_d_dep_0 = ((_id18_d_dep_0));
/* The charge's time derivative enters the branch with factor 1, and this factor weights both the
   charge and its slope below. */
_t0_d_opddt0 = ((1.0));
_rhsVal[0] += _t0;
_quartetVal[0] += _t0_d_dep_0;
_rhsValQ[0] += _Q_opddt0*_t0_d_opddt0;
_quartetValQ[0] += _Q_opddt0_d_dep_0*_t0_d_opddt0;

/* Guards the division by rs. When rs is not positive the branch adds neither current nor
   conductance, matching the case in which _module1_staticCheck sets the collapse flag. */
if((realVars[_EVAL_REAL_PARAM_id11]>0))
{

_rhsVal[1] += (((realVars[_V_SOL_id0] - realVars[_V_SOL_id8]))/(realVars[_EVAL_REAL_PARAM_id11]));
/* The slope is the conductance: rs = 50 gives 0.02. */
_quartetVal[1] += ((1.0)/(realVars[_EVAL_REAL_PARAM_id11]));
}
else
{

_rhsVal[1] += (0);
}


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

}


/* Values-only counterpart of _module1_evalAnalogBlock. The two must use the same equations and the
   same switch point, or the loaded values would no longer match the slopes from the full load. It
   also adds to its outputs, so they must start at zero. */
static void _module1_evalAnalogBlockRhs(_EvalData__module1 *evalData, double *_rhsVal, double *_rhsValQ, _TemporaryVars__module1 *pTmpVars, int *flags, int *isLimited)
{
double *realVars = evalData->_real;
double _Q_opddt0 = 0.0;
double _Q_opddt0_d_dep_0 = 0.0;
double _id17_d_dep_0 = 0.0;
double _id18_d_dep_0 = 0.0;
double _id19_d_dep_0 = 0.0;
double _t0 = 0.0;
double _t0_d_dep_0 = 0.0;
double _t0_d_opddt0 = 0.0;
double _t0_dpow_df = 0.0;
double _t1 = 0.0;
double _t1_d_dep_0 = 0.0;

/* Location: @DIR@/compact.va [line 17] */
pTmpVars->_RV[_TEMP_REAL_id16] = (((1.3806503e-23*(evalData->_systemTemp)))/(1.602176462e-19));

/* Location: @DIR@/compact.va [line 18] */
pTmpVars->_RV[_TEMP_REAL_id17] = (realVars[_V_SOL_id8] - realVars[_V_SOL_id1]);

/* Location: @DIR@/compact.va [line 19] */
pTmpVars->_RV[_TEMP_REAL_id18] = (realVars[_EVAL_REAL_PARAM_id9]*(VLX_softExp(((pTmpVars->_RV[_TEMP_REAL_id17])/((realVars[_EVAL_REAL_PARAM_id10]*pTmpVars->_RV[_TEMP_REAL_id16]))), &realVars[_LIMEXP_CACHE_0])-1.0));

/* Same condition as in the full evaluation. VLX_pow gets NULL for both derivative outputs because
   no slopes are returned here. */
if((pTmpVars->_RV[_TEMP_REAL_id17]<(0.5*realVars[_EVAL_REAL_PARAM_id13])))
{

/* Location: @DIR@/compact.va [line 21] */
pTmpVars->_RV[_TEMP_REAL_id19] = ((((realVars[_EVAL_REAL_PARAM_id12]*realVars[_EVAL_REAL_PARAM_id13]))/((1-realVars[_EVAL_REAL_PARAM_id14])))*(1-VLX_pow((1-((pTmpVars->_RV[_TEMP_REAL_id17])/(realVars[_EVAL_REAL_PARAM_id13]))), (1-realVars[_EVAL_REAL_PARAM_id14]), NULL, NULL)));
}
else
{

/* Location: @DIR@/compact.va [line 23] */
pTmpVars->_RV[_TEMP_REAL_id19] = (realVars[_EVAL_REAL_PARAM_id12]*pTmpVars->_RV[_TEMP_REAL_id17]);
}

/* Combines the chosen junction charge with tt times the current; it is added below with the factor
   1 of the time derivative. */
_Q_opddt0 = (pTmpVars->_RV[_TEMP_REAL_id19]+(realVars[_EVAL_REAL_PARAM_id15]*pTmpVars->_RV[_TEMP_REAL_id18]));
_rhsVal[0] += (pTmpVars->_RV[_TEMP_REAL_id18]+0);
_rhsValQ[0] += _Q_opddt0*1.0;

if((realVars[_EVAL_REAL_PARAM_id11]>0))
{

_rhsVal[1] += (((realVars[_V_SOL_id0] - realVars[_V_SOL_id8]))/(realVars[_EVAL_REAL_PARAM_id11]));
}
else
{

_rhsVal[1] += 0;
}


    /* ===== Load code for intrinsic branches ==== */

    /* ==== End of branch contributions ==== */

}


/* Creates and fills the private data of a new instance, then runs the initial block and the static
   check. The steps build on each other: the data is attached first, parameters are copied into it
   next, and the check of the collapse flag comes last. */
static int _module1_finalizeAnalogTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = VLX_CALLOC(_PrivateInfo__module1, 1, pInst->pSimInterface, 0, 0);
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
int i=0;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


pPrivateInfo->_pCloneSelf = _module1_clone;

/* Attached early because the helpers below get just the instance and look up the private data
   through it. */
pInst->pPrivateInfo = (void*) pPrivateInfo;

    pPrivateInfo->_evalData._systemTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pContext));

_module1_initVarArrays(pInst);

/* The limiter is tied to the junction's two nodes, the internal node and c. */
pInst->pLimexps[0] = VLX_createLimexp(pInst, 1, pInst->pStateVars[_id8], pInst->pPorts[_id1]);
VLX_initFileDescs(pInst);
_module1_initPersistentVariables(pInst);
_module1_init_eval_var_from_params(pInst, pPrivateInfo->_evalData._real);
_module1_initVectorData(pInst, pContext);
_module1_checkVectorIndices( pInst );

_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

_module1_staticCheck(pInst, &VLX_StaticCheckLoader);


return 1;
}




static void _module1_createSystemStateVars(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}




static void _module1_createBranches(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;

double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


VLX_StateVar *pSV;
pPrivateInfo->numUniqueBranches = 0;
}



/* Tells the simulator which node pairs are connected through a DC path, one report for each branch
   not marked as a duplicate. */
static void _module1_reportTopology(VLX_DeviceInst *pInst, void* pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


/* The reporting callback is optional; without it there is nothing to do. */
if (!pInst->pSimInterface->pReportTopology) return;
if (!pPrivateInfo->_evalData.isDup[0])
(pInst->pSimInterface->pReportTopology)(pInst->pPorts[_id0], pInst->pStateVars[_id8], TOPOLOGY_DC_RES, "_ub_a_ai_i", pInst, pContext);
if (!pPrivateInfo->_evalData.isDup[1])
(pInst->pSimInterface->pReportTopology)(pInst->pStateVars[_id8], pInst->pPorts[_id1], TOPOLOGY_DC_RES, "_ub_ai_c_i", pInst, pContext);
return;

}



/* Full load: refreshes temperature and node voltages, evaluates currents, charges and slopes,
   applies the multiplicity and hands the four arrays to the loader. A pending analog initial block
   runs before the evaluation. */
static void _module1_doGenericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _i;

double _rhsVal[2];
double _rhsValQ[1];
double _quartetVal[2];
double _quartetValQ[1];
/* The evaluation adds to these arrays, and as locals they start undefined, so they are cleared
   before use. */
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] = 0.0;

for(_i = 0; _i < 2; ++_i) _quartetVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] = 0.0;

double *_RP = pInst ? pInst->m_params.RP : 0;
int flags[2] = {0}; /* 0: do noise, 1: do dc op */
if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

/* Fetched at each load and not just at set-up, so a changed temperature reaches the thermal
   voltage. */
pPrivateInfo->_evalData._systemTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext));
_module1_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);
int isLimited = 0;
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);
_module1_evalAnalogBlock(&pPrivateInfo->_evalData, _rhsVal, _rhsValQ, _quartetVal, _quartetValQ, pTmpVars, flags, &isLimited);
/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* Values and slopes are scaled by the same factor so that the derivatives still belong to the
   values: with m = 3, a current of 2 and a conductance of 0.5 become 6 and 1.5. */
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] *= _RP[_id2];
for(_i = 0; _i < 2; ++_i) _quartetVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(2, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);
(ldr->pLoadDerivQuartet)(2, pPrivateInfo->_quartetArray, _quartetVal, ldr, pInst);
(ldr->pLoadDerivQuartetQ)(1, pPrivateInfo->_quartetArrayQ, _quartetValQ, ldr, pInst);

/* Operator branch load */
}



/* Supplies the scratch structure on the stack; the called function initialises it before the
   evaluation. */
static void _module1_genericAnalogLoad(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_TemporaryVars__module1 tmpVars;
_module1_doGenericAnalogLoad(pInst, ldr, &tmpVars);
}



/* Load of the right-hand side alone: follows the steps of the full load but calls the values-only
   evaluation and passes no derivative arrays to the loader. */
static void _module1_doGenericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr, _TemporaryVars__module1 *pTmpVars)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


int _i;

double _rhsVal[2];
double _rhsValQ[1];
double _quartetVal[2];
double _quartetValQ[1];
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] = 0.0;

for(_i = 0; _i < 2; ++_i) _quartetVal[_i] = 0.0;

for(_i = 0; _i < 1; ++_i) _quartetValQ[_i] = 0.0;

int flags[2] = {0}; /* 0: do noise, 1: do dc op */

/* Slot 1 takes the loader's answer about the output variable block. */
flags[1] = (ldr->pEvalOutVarBlock)(ldr, pInst);

_module1_init_eval_variables_from_solution(pInst, ldr, pPrivateInfo->_evalData._real);

if (pInst->pTimeStepRequests)
VLX_InitTimeControlData(pInst->pTimeStepRequests);

if (pInst->pTerminateRequest)
VLX_InitTerminateRequest(pInst->pTerminateRequest);

if(pInst->needAnalogInitialLoad)
_module1_doAnalogInitial(pInst, &VLX_StaticCheckLoader);

int isLimited = 0;
pPrivateInfo->_evalData._systemTemp = ((pInst->pSimInterface->pGetTemperature)(pInst, pInst->pSimInterface, pInst->pContext));
_module1_initTemporaryNumericVars(pInst, pTmpVars, ldr);
_module1_evalAnalogBlockRhs(&pPrivateInfo->_evalData, _rhsVal, _rhsValQ, pTmpVars, flags, &isLimited);

/* apply multiplicity */
if (_RP[_id2] != 1.0)
{
/* The multiplicity applies here just as in the full load, so both variants deliver the same
   currents and charges. */
for(_i = 0; _i < 2; ++_i) _rhsVal[_i] *= _RP[_id2];
for(_i = 0; _i < 1; ++_i) _rhsValQ[_i] *= _RP[_id2];
}
(ldr->pLoadRhsPair)(2, pPrivateInfo->_rhsPairArray, _rhsVal, ldr, pInst);
(ldr->pLoadRhsPairQ)(1, pPrivateInfo->_rhsPairArrayQ, _rhsValQ, ldr, pInst);

    /* Operator branch load rhs */

}


/* Same wrapper as for the full load, with its own scratch structure on the stack. */
static void _module1_genericAnalogLoadRHS(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_TemporaryVars__module1 tmpVars;
_module1_doGenericAnalogLoadRHS(pInst, ldr, &tmpVars);
}



static void _module1_doAnalogStrobe(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{

}



/* Decides from rs alone whether the node pair a and ai is flagged for collapse. The test mirrors
   the one in the evaluation: a positive rs keeps a real resistor, anything else sets the flag. */
static void _module1_staticCheck(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


_module1_initTemporaryNumericVars(pInst, &tmpVars, ldr);

if((_RP[_id11]>0))
{
pPrivateInfo->_evalData._collapse__id21 = 0;
}
else
{
pPrivateInfo->_evalData._collapse__id21 = 1;
}


}

static void _module1_initVectorData(VLX_DeviceInst *pInst, void *pContext)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
int _tmpWidth[1][3];
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
}



/* Pairs each descriptor with the value at the same index, so both arrays need numOfEntries
   elements. A count of 0 does nothing. */
static void _module1_getOutVarInfo(int numOfEntries, const VLX_OutVarDesc *pDesc, VLX_OutVal *pOutVal, VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
int i;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RV = 0;
char **_SV = 0;
int *_IV = 0;
VLX_Array **_ARV = 0;
VLX_Array **_AIV = 0;
for(i = 0; i < numOfEntries; ++i)
{
VLX_FILL_OUTVAR_ENTRY(pDesc[i], pOutVal[i]);
}
}



/* Empty because this model keeps no flag for invariant code. It still has to be registered, since
   _module1_restoreDeviceState calls it through the descriptor. */
static void _module1_forceExecInvarCode(VLX_DeviceInst *pInst, int force)
{
}


/* Stores nothing, as the model has no memory states; the accept step still calls it. */
static void _module1_setMemoryStates(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
}


/* Requests the analog initial block again: the flag set here makes the next load run it, and that
   block clears the flag. */
static void _module1_resetMemoryStates(VLX_DeviceInst *pInst)
{
VLX_ContribLoader *ldr = &VLX_StaticCheckLoader;
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_module1_initPersistentVariables(pInst);

pInst->needAnalogInitialLoad = 1;
}


/* Hands an accepted time point on to the memory-state function. */
static void _module1_tranAcceptPoint(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_module1_setMemoryStates(pInst, ldr);
}



/* The model has no initial statements, so clearing the request is the whole job; otherwise each
   load would call this again. */
static void _module1_doAnalogInitial(VLX_DeviceInst *pInst, VLX_ContribLoader *ldr)
{
pInst->needAnalogInitialLoad = 0;

}

/* Builds a temporary state record, has the library turn it into a string, and returns that string
   with its length set through the pointer. The two buffers allocated here serve that call alone
   and are released before returning. */
static const char* _module1_saveDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, int *length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

/* Must match the number of pointers allocated for pOperatorState just below. */
pState->numOfOperatorStates = 1;

pState->pOperatorState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */

const char *str = VLX_SaveDeviceState(pState, pInst, length);
VLX_free(pState->pPrivateInfo);
VLX_free(pState->pOperatorState);
return str;
}

/* Counterpart of _module1_saveDeviceState: prepares the same record, lets the library fill it from
   the string, then restores the events. After success it calls the descriptor's
   pForceExecInvarCode with 1. */
static int _module1_restoreDeviceState(VLX_DeviceInst *pInst, VLX_DeviceState *pState, char *str, int length)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
_SaveState__module1 *pSavePrivateInfo = VLX_CALLOC(_SaveState__module1, 1, pInst->pSimInterface, pInst, 0);
pState->pPrivateInfo = (void *)pSavePrivateInfo;
pSavePrivateInfo->pSerializePrivate = _serializeState__module1;

pState->pDevice = pInst;

/* Has to agree with the count used when saving, so that the record has the same shape both ways. */
pState->numOfOperatorStates = 1;

pState->pOperatorState = VLX_CALLOC(void *, 1, pInst->pSimInterface, pInst, 0);

pState->numOfEventStates = 0;


/* persistent variables */

if(VLX_RestoreDeviceState(str, length, pState, pInst) == VLX_ERROR)
{
/* The failure path releases the same things as the success path, but returns before the events are
   restored. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
return VLX_ERROR;
}


/* persistent variables */

VLX_RestoreEvents(pInst, pState);
/* Released after VLX_RestoreEvents, which still receives the state. The library's clean-up call
   also gets the state before pOperatorState goes. */
VLX_free(pState->pPrivateInfo);
VLX_FreeDeviceStateData(pState);
VLX_free(pState->pOperatorState);
(pInst->pModuleDescriptor->pForceExecInvarCode)(pInst, 1);
return VLX_OK;
}

static void _module1_checkVectorIndices(VLX_DeviceInst *pInst)
{
_PrivateInfo__module1 *pPrivateInfo = (_PrivateInfo__module1 *)pInst->pPrivateInfo;
double *_RP = pInst ? pInst->m_params.RP : 0;
int *_IP = pInst ? pInst->m_params.IP : 0;
_TemporaryVars__module1 tmpVars;
_EvalData__module1 *evalData = &pPrivateInfo->_evalData;
double *_RV = evalData->_real;


}


/* Connects the simulator to this model by storing the functions above in the caller's descriptor.
   Since they are static, these pointers are the way code outside reaches them. */
static void registerCallbacks(VLX_ModuleDescriptor* pMD)
{
/* Checks the precondition in builds with assertions; with NDEBUG defined the check disappears. */
assert(pMD);
/* Leaves out the terminating row; this table has no other, so the result is 0. */
pMD->numOfOutVars = sizeof(OutVarDescArray__module1)/sizeof(VLX_OutVarDesc)-1;
pMD->outVarDescArray = OutVarDescArray__module1;
pMD->nonAlgebraicContents = 0;
pMD->pFinalizeTopology = _module1_finalizeAnalogTopology;
pMD->pCreateSystemStateVars = _module1_createSystemStateVars;
pMD->pReportTopology = _module1_reportTopology;
pMD->pCreateBranches = _module1_createBranches;
pMD->pSetStamp = _module1_setAnalogStamp;
pMD->pExecAnalogInitial = _module1_doAnalogInitial;
pMD->pGenLoad = _module1_genericAnalogLoad;
pMD->pGenLoadRHS = _module1_genericAnalogLoadRHS;
pMD->pDoStrobe = _module1_doAnalogStrobe;
pMD->pSetMemoryStates = _module1_setMemoryStates;
pMD->pResetMemoryStates = _module1_resetMemoryStates;
pMD->pTranAcceptPoint = _module1_tranAcceptPoint;
pMD->pForceExecInvarCode = _module1_forceExecInvarCode;
pMD->pGetOutVarInfo = _module1_getOutVarInfo;
pMD->pSaveDeviceState = _module1_saveDeviceState;
pMD->pRestoreDeviceState = _module1_restoreDeviceState;
pMD->pFreeDeviceSerializer = VLX_FreeDeviceSerializer;
pMD->pDestroyDevice = _module1_destroyInst;
}


#if defined __cplusplus
extern "C" {
#endif

#ifndef _WIN32
/* Entry point visible outside, named after the model. The surrounding extern "C" keeps the name
   unmangled under a C++ compiler, so it can be looked up by that name. */
void registerCallbacks_cdiode(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#else
/* On Windows the function must be marked for export to be visible outside the DLL. */
__declspec(dllexport) void registerCallbacks_cdiode(VLX_ModuleDescriptor* pMD)
{
    registerCallbacks(pMD);
}
#endif

#if defined __cplusplus
}
#endif
