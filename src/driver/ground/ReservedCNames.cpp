// The reserved names of generated C (see ReservedCNames.h). The library names are those that
// glibc's headers declare at file scope under gcc's default dialect; the runtime names are those
// of runtime/include. tests/module/ReservedCNamesTest.cpp checks both lists against the headers.
#include "driver/ground/ReservedCNames.h"

#include <cctype>
#include <iterator>
#include <unordered_set>

namespace VLX {

namespace {

// The fixed names of the generated C: function parameters, locals and file-scope helpers.
const char* const kGeneratedNames[] = {"_AIV", "_ARP", "_ARV", "_GV", "_IP", "_IV", "_RP", "_RV",
    "_SP", "_SV", "__sExpMax", "_caseVal", "_deriv", "_derivTot", "_drv", "_globalMask", "_gvn",
    "_i", "_inp", "_k", "_limited_value_", "_pLimitDesc", "_quartetVal", "_quartetValQ", "_rhsVal",
    "_rhsValQ", "_scanFail", "_scanStored", "_tmpBinBuf", "_tmpEngBuf", "_tmpWidth", "arg",
    "argData", "buf", "dir", "evalData", "exp_deriv", "flags", "flow", "force", "i",
    "importedModuleVars", "ind", "inputParamIndex", "inputParamVal", "intVars", "isLimited", "k",
    "ldr", "length", "mem_FlowFlag", "newTemp", "numOfEntries", "numOfInputParams",
    "outputParamVals", "pBI", "pClone", "pCloneInst", "pContext", "pDesc", "pFlowFlag", "pInst",
    "pLocalState", "pMD", "pOrig", "pOrigInst", "pOutVal", "pPrivateInfo", "pRangeErrIndex",
    "pRangeErrVal", "pSV", "pSavePrivateInfo", "pSimInterface", "pState", "pTmpVars",
    "pvLocalState", "pvOrig", "pvPrivateInfo", "realVars", "registerCallbacks", "retVal", "rhsLdr",
    "str", "strVar", "tmpVars", "valuePtrs", "zeroDerivs"};

// The numbered names of the generated C, with "#" for the number: temporaries, the helpers and
// tables named after a module's C name (_module<n>) and the tables of paramset <n>.
const char* const kNumberedGeneratedNames[] = {"ChildModuleDefNames__module#",
    "OutVarDescArray__module#", "_CNT_aip__module#", "_CNT_aiv__module#", "_CNT_argData__module#",
    "_CNT_arp__module#", "_CNT_arv__module#", "_CNT_dig__module#", "_CNT_evalInt__module#",
    "_CNT_evalReal__module#", "_CNT_gv__module#", "_CNT_importvar_#", "_CNT_inprm_#",
    "_CNT_ip__module#", "_CNT_iv__module#", "_CNT_locsv__module#", "_CNT_outprm_#", "_CNT_outvar_#",
    "_CNT_port__module#", "_CNT_reg__module#", "_CNT_rp__module#", "_CNT_rv__module#",
    "_CNT_sp__module#", "_CNT_sv__module#", "_CNT_tempInt__module#", "_CNT_tempReal__module#",
    "_CNT_vec__module#", "_EvalData__module#", "_ImportVars_#", "_InputParams_#", "_OutputParams_#",
    "_OutputVars_#", "_PrivateInfo__module#", "_Q_opddt#", "_SaveState__module#",
    "_TempInt__module#", "_TempReal__module#", "_TemporaryVars__module#", "_darg#", "_ddx_val#",
    "_evt#", "_module#_ExportFuncArray", "_module#_changeFlow", "_module#_checkVectorIndices",
    "_module#_clone", "_module#_createBranches", "_module#_createSystemStateVars",
    "_module#_destroyArrayLiterals", "_module#_destroyInst", "_module#_doAnalogInitial",
    "_module#_doAnalogStrobe", "_module#_doGenericAnalogLoad", "_module#_doGenericAnalogLoadRHS",
    "_module#_evalAnalogBlock", "_module#_evalAnalogBlockRhs", "_module#_finalizeAnalogTopology",
    "_module#_forceExecInvarCode", "_module#_genericAnalogLoad", "_module#_genericAnalogLoadRHS",
    "_module#_getOutVarInfo", "_module#_initArrayLiterals", "_module#_initPersistentVariables",
    "_module#_initTemporaryNumericVars", "_module#_initVarArrays", "_module#_initVectorData",
    "_module#_init_eval_var_from_params", "_module#_init_eval_variables_from_solution",
    "_module#_reportTopology", "_module#_resetMemoryStates", "_module#_restoreDeviceState",
    "_module#_saveDeviceState", "_module#_setAnalogStamp", "_module#_setMemoryStates",
    "_module#_staticBlockEvaluation", "_module#_staticCheck", "_module#_tranAcceptPoint",
    "_rptIndx#", "_serializeState__module#", "_t#", "computeParamsetOutVar_#", "evalParamset_#",
    "t#"};

// The names that the runtime headers declare or define.
const char* const kRuntimeNames[] = {"BOUND_BOUNDSTEP", "DC_ENTRY", "DDT_ENTRY", "LIN_DEP",
    "LogicNumber", "MessageTypeE", "MessageTypeE_DEBUG", "MessageTypeE_DISPLAY",
    "MessageTypeE_ERROR", "MessageTypeE_INFO", "MessageTypeE_STROBE", "MessageTypeE_WARNING",
    "NONLIN_DEP", "OOMR", "SORVANE_k_div_q", "SWITCH_DISCONTINUITY", "StateVarPairT",
    "TOPOLOGY_DC_OPEN", "TOPOLOGY_DC_RES", "TOPOLOGY_DC_SHORT", "TOPOLOGY_SWITCH", "VLX_ACSource",
    "VLX_ANALYSIS_AC", "VLX_ANALYSIS_DC", "VLX_ANALYSIS_NOISE", "VLX_ANALYSIS_TRAN",
    "VLX_ARRAY_OF_INT_PARAM", "VLX_ARRAY_OF_INT_PARAM_TYPE", "VLX_ARRAY_OF_INT_VAR_TYPE",
    "VLX_ARRAY_OF_REAL_PARAM", "VLX_ARRAY_OF_REAL_PARAM_TYPE", "VLX_ARRAY_OF_REAL_VAR_TYPE",
    "VLX_AcLoad", "VLX_AnalysisE", "VLX_AnalysisMaskE", "VLX_Array", "VLX_ArrayKindE",
    "VLX_BR_DERIV_COEFF_idtmod", "VLX_BitwiseConcatenate", "VLX_BitwiseReplicate", "VLX_BoundStepE",
    "VLX_BranchInfo", "VLX_BranchKindE", "VLX_CALLOC", "VLX_CHKLOG", "VLX_CHKLOG10", "VLX_CHKSQRT",
    "VLX_CHKSQRTDRV", "VLX_CURRENT_BRANCH", "VLX_CheckBranchBounds", "VLX_ConcatItem",
    "VLX_ContribLoader", "VLX_ConvertToBinary", "VLX_ConvertToEngFormat",
    "VLX_ConvertToUnsignedBinary", "VLX_CreateBranchStateVar", "VLX_DERIV_COEFF_idtmod",
    "VLX_DERIV_COEFF_slew", "VLX_DERIV_COEFF_transition", "VLX_DependencyE", "VLX_DeviceInst",
    "VLX_DeviceState", "VLX_DiscontinuityE", "VLX_ERROR", "VLX_EVENT_ABOVE", "VLX_EVENT_CROSS",
    "VLX_EVENT_FINAL_STEP", "VLX_EVENT_INITIAL_STEP", "VLX_EVENT_TIMER", "VLX_EncodeVector",
    "VLX_EntryKindE", "VLX_EventKindE", "VLX_ExportFunc", "VLX_ExportFuncPtr",
    "VLX_FILL_OUTVAR_ENTRY", "VLX_FINISH", "VLX_FLICKER_NOISE_SRC", "VLX_FileClose",
    "VLX_FileFlush", "VLX_FileOpen", "VLX_FreeDeviceSerializer", "VLX_FreeDeviceStateData",
    "VLX_GET_BIT_IN_POS", "VLX_GetConfigName", "VLX_GetHierName", "VLX_GetTerminateRequest",
    "VLX_I", "VLX_IBR_ddt", "VLX_IBR_ddt_scale", "VLX_IBR_delay", "VLX_IBR_idt", "VLX_IBR_lap",
    "VLX_IBR_zi", "VLX_INF_EXPR_VAL", "VLX_INTERFACE_H", "VLX_INT_ARRAY", "VLX_INT_PARAM",
    "VLX_INT_PARAM_TYPE", "VLX_INT_VAR_TYPE", "VLX_INVALID_PARAM", "VLX_InitTerminateRequest",
    "VLX_InitTimeControlData", "VLX_Int", "VLX_IntDivByZero", "VLX_IntReplicate", "VLX_KSMOOTH",
    "VLX_KeepStateVarName", "VLX_LIBRARY_DATA", "VLX_LIMEXP", "VLX_LastCrossing",
    "VLX_LastCrossingVal", "VLX_Limexp", "VLX_LimitCache", "VLX_LoadSlot", "VLX_MASK_AC",
    "VLX_MASK_DC", "VLX_MASK_IC", "VLX_MASK_NODESET", "VLX_MASK_NOISE", "VLX_MASK_STATIC",
    "VLX_MASK_TRAN", "VLX_MAX", "VLX_MIN", "VLX_Message", "VLX_Model", "VLX_ModuleDescriptor",
    "VLX_NO_TERMINATE", "VLX_NoiseKindE", "VLX_NoiseLoad",
    "VLX_NoiseSrc", "VLX_OK", "VLX_OUT_INTVAR",
    "VLX_OUT_INTVAR_ARRAY", "VLX_OUT_INVALID", "VLX_OUT_REALVAR", "VLX_OUT_REALVAR_ARRAY",
    "VLX_OpBranch", "VLX_OpBranch_ddt", "VLX_OpBranch_ddt_setArg", "VLX_OpBranch_ddt_setArg_dwrt",
    "VLX_OpBranch_delay", "VLX_OpBranch_idt", "VLX_OpBranch_lap", "VLX_OpBranch_slew",
    "VLX_OpBranch_transition", "VLX_OpBranch_zi", "VLX_OpClone_ddt", "VLX_OpClone_delay",
    "VLX_OpClone_idt", "VLX_OpClone_lap", "VLX_OpClone_slew", "VLX_OpClone_transition",
    "VLX_OpClone_zi", "VLX_OpDoublet", "VLX_OutVal", "VLX_OutVarDesc", "VLX_OutVarKindE",
    "VLX_PAIR_ASSN", "VLX_PORT_CONNECTED", "VLX_ParamDesc", "VLX_ParamTypeE", "VLX_ParamU",
    "VLX_ParamValPtrs", "VLX_ParamValue", "VLX_REAL_ARRAY", "VLX_REAL_PARAM", "VLX_REAL_PARAM_TYPE",
    "VLX_REAL_VAR_TYPE", "VLX_RESTORE_ASSIGN", "VLX_RESTORE_COPY_ARRAY", "VLX_RESTORE_LAST_CROSS",
    "VLX_RESTORE_OPBRANCH", "VLX_RHS_LIMIT_CORRECTION", "VLX_RUNTIME_VERSION_MAJOR",
    "VLX_RUNTIME_VERSION_MINOR", "VLX_RUNTIME_VERSION_PATCH", "VLX_RUNTIME_VERSION_STRING",
    "VLX_RandomDesc", "VLX_Real", "VLX_RealChkDiv", "VLX_RealReplicate",
    "VLX_ReleaseBranchStateVars", "VLX_RestoreDeviceState", "VLX_RestoreEvents", "VLX_SAVE_ASSIGN",
    "VLX_SAVE_COPY_ARRAY", "VLX_SAVE_LAST_CROSS", "VLX_SAVE_OPBRANCH", "VLX_SOURCELEVEL",
    "VLX_SRLZ_CHAR", "VLX_SRLZ_DOUBLE", "VLX_SRLZ_IN", "VLX_SRLZ_INT", "VLX_SRLZ_OUT",
    "VLX_SRLZ_STRING", "VLX_SRLZ_VLX_ARRAY", "VLX_STEP_FIRST", "VLX_STEP_LAST", "VLX_STEP_NEXT",
    "VLX_STEP_ONLY", "VLX_STOP", "VLX_STREQ", "VLX_STRING_PARAM", "VLX_STRING_PARAM_TYPE",
    "VLX_STRING_VAR_TYPE", "VLX_SUPPORTLIB_H", "VLX_SWITCH_BRANCH", "VLX_SaveDeviceState",
    "VLX_SaveStateHead", "VLX_SerializeStateFunc", "VLX_SimEvent", "VLX_SimInterface",
    "VLX_SimParam", "VLX_SrlzDirE", "VLX_StateVar", "VLX_StaticCheckLoader", "VLX_StatusE",
    "VLX_StepE", "VLX_StringAssign", "VLX_StringConcatenate", "VLX_StringReplicate",
    "VLX_TABLE_NOISE_SRC", "VLX_TerminateE", "VLX_TerminateRequest", "VLX_TimeControlData",
    "VLX_TopologyE", "VLX_UBranchMatch", "VLX_V", "VLX_V2", "VLX_VAL_slew", "VLX_VAL_transition",
    "VLX_VECTOR", "VLX_VERSION_H", "VLX_VOLTAGE_BRANCH", "VLX_V_SELECT_", "VLX_VarTypeE",
    "VLX_Vector", "VLX_VectorCheck", "VLX_WHITE_NOISE_SRC", "VLX_WRAPSQRT", "VLX_WriteFile",
    "VLX_WriteMsg", "VLX_WriteString", "VLX_aboveEventSignal", "VLX_acContrib",
    "VLX_acceptFileDescs", "VLX_acceptLastCrossing", "VLX_acceptSimEvent_above",
    "VLX_acceptSimEvent_cross", "VLX_acceptSimEvent_timer", "VLX_addNoise", "VLX_addNoiseForOp_ddt",
    "VLX_addNoiseForOp_delay", "VLX_addNoiseForOp_idt", "VLX_addNoiseForOp_lap",
    "VLX_addNoiseToPair", "VLX_analysisNameMask", "VLX_analysisQueryMask", "VLX_assignArray",
    "VLX_calcBuiltinLimitCorrTerm", "VLX_callFetLimitFunction", "VLX_callLimitFunction",
    "VLX_callPnjLimitFunction", "VLX_callTableModel", "VLX_calloc", "VLX_charFromInt",
    "VLX_checkedLog", "VLX_checkedLog10", "VLX_checkedSqrt", "VLX_checkedSqrtDrv",
    "VLX_clearNoiseSrc", "VLX_cloneArray", "VLX_compareLogInt", "VLX_compareLogic",
    "VLX_createArray", "VLX_createArrayVar", "VLX_createLastCrossing", "VLX_createLimexp",
    "VLX_createLimitCallDesc", "VLX_createOpBranch_ddt", "VLX_createOpBranch_delay",
    "VLX_createOpBranch_idt", "VLX_createOpBranch_lap", "VLX_createOpBranch_slew",
    "VLX_createOpBranch_transition", "VLX_createOpBranch_zi", "VLX_createRandomDesc",
    "VLX_createSimEvent_above", "VLX_createSimEvent_cross", "VLX_createSimEvent_final_step",
    "VLX_createSimEvent_initial_step", "VLX_createSimEvent_timer",
    "VLX_createTableModelArraySource", "VLX_createTableModelFileSource", "VLX_createTempArray",
    "VLX_create_acStim", "VLX_crossEventSignal", "VLX_ddtAcceptTimePoint",
    "VLX_ddtFinalizeTopology", "VLX_ddtGenericLoad", "VLX_ddtGenericLoadRHS", "VLX_ddtReset",
    "VLX_ddtSetArgInfo", "VLX_ddtSetStamp", "VLX_delayAcceptTimePoint", "VLX_delayFinalizeTopology",
    "VLX_delayGenericLoad", "VLX_delayGenericLoadRHS", "VLX_delayReset", "VLX_delaySetArg",
    "VLX_delaySetArgInfo", "VLX_delaySetArg_dwrt", "VLX_delaySetStamp", "VLX_destroyNoiseTableFile",
    "VLX_destroyOpBranch_ddt", "VLX_destroyOpBranch_delay", "VLX_destroyOpBranch_idt",
    "VLX_destroyOpBranch_lap", "VLX_destroyOpBranch_slew", "VLX_destroyOpBranch_transition",
    "VLX_destroyOpBranch_zi", "VLX_destroyTableModel", "VLX_dist2_chi_square", "VLX_dist2_erlang",
    "VLX_dist2_exponential", "VLX_dist2_normal", "VLX_dist2_poisson", "VLX_dist2_t",
    "VLX_dist2_uniform", "VLX_dist_chi_square", "VLX_dist_erlang", "VLX_dist_exponential",
    "VLX_dist_normal", "VLX_dist_poisson", "VLX_dist_t", "VLX_dist_uniform", "VLX_doubleToInt",
    "VLX_eventSignal", "VLX_exp_FP", "VLX_exp_FP_deriv", "VLX_extractBits", "VLX_feof",
    "VLX_ferror", "VLX_fgets", "VLX_flowAbsTol", "VLX_formAnalysisQueryMask", "VLX_free",
    "VLX_freeArray", "VLX_getArrayIndex", "VLX_getArrayIndex_1", "VLX_getArrayInt",
    "VLX_getArrayIntGeneric", "VLX_getArrayReal", "VLX_getBranchVar_ddt", "VLX_getBranchVar_delay",
    "VLX_getBranchVar_idt", "VLX_getBranchVar_lap", "VLX_getBranchVar_slew",
    "VLX_getBranchVar_transition", "VLX_getBranchVar_zi", "VLX_getDefaultBranch_ddt_scale",
    "VLX_getDerivDoubletOpBranch_ddt", "VLX_getDerivDoubletOpBranch_delay",
    "VLX_getDerivDoubletOpBranch_idt", "VLX_getDerivDoubletOpBranch_lap",
    "VLX_getDerivDoubletOpBranch_slew", "VLX_getDerivDoubletOpBranch_transition",
    "VLX_getDerivDoubletOpBranch_zi", "VLX_getPrevLimitVal", "VLX_getPureRhsLoader",
    "VLX_getSimParamCallback", "VLX_getSimParamPassThroughCallback", "VLX_hypotDeriv",
    "VLX_idtAcceptTimePoint", "VLX_idtFinalizeTopology", "VLX_idtGenericLoad",
    "VLX_idtGenericLoadRHS", "VLX_idtReset", "VLX_idtSetArg2", "VLX_idtSetArg3", "VLX_idtSetArg4",
    "VLX_idtSetArgIC_dwrt", "VLX_idtSetArgInfo", "VLX_idtSetArgMod", "VLX_idtSetArg_dwrt",
    "VLX_idtSetStamp", "VLX_initAddingLoader", "VLX_initAndSetBoundsOfIntArrayByConcat",
    "VLX_initAndSetBoundsOfRealArrayByConcat", "VLX_initFileDescs", "VLX_initIntArray",
    "VLX_initIntArrayByConcat", "VLX_initLogic", "VLX_initRealArray", "VLX_initRealArrayByConcat",
    "VLX_initSimInterface", "VLX_intPow", "VLX_intRef", "VLX_isStaticPoint",
    "VLX_lapAcceptTimePoint", "VLX_lapFinalizeTopology", "VLX_lapGenericLoad",
    "VLX_lapGenericLoadRHS", "VLX_lapInitArrayArg", "VLX_lapReportLinearScale", "VLX_lapReset",
    "VLX_lapSetArg", "VLX_lapSetArgInfo", "VLX_lapSetArg_dwrt", "VLX_lapSetStamp",
    "VLX_limitCorrection", "VLX_linExp", "VLX_linExp_deriv", "VLX_loaderTime",
    "VLX_notYetGenerated", "VLX_opArgumentEntry",
    "VLX_pairAssign", "VLX_paramToInt", "VLX_paramToReal", "VLX_paramToStr",
    "VLX_portConnected", "VLX_positionFileDescs", "VLX_potentialAbsTol", "VLX_pow", "VLX_probeV",
    "VLX_probeV_noLoader", "VLX_random", "VLX_random2", "VLX_randomAcceptPoint",
    "VLX_randomInitPoint", "VLX_randomResetSeed", "VLX_rdist2_chi_square", "VLX_rdist2_erlang",
    "VLX_rdist2_exponential", "VLX_rdist2_normal", "VLX_rdist2_poisson", "VLX_rdist2_t",
    "VLX_rdist2_uniform", "VLX_rdist_chi_square", "VLX_rdist_erlang", "VLX_rdist_exponential",
    "VLX_rdist_normal", "VLX_rdist_poisson", "VLX_rdist_t", "VLX_rdist_uniform", "VLX_realRef",
    "VLX_releaseRetiredObjects", "VLX_releaseSlots", "VLX_reportMathDomain",
    "VLX_reportNoiseContrib",
    "VLX_reportNoiseContribForOp_ddt", "VLX_reportNoiseContribForOp_delay",
    "VLX_reportNoiseContribForOp_idt", "VLX_reportNoiseContribForOp_lap",
    "VLX_reportNoiseContribForOp_slew",
    "VLX_reportNoiseContribForOp_transition",
    "VLX_reportStaticFlickerCoeff", "VLX_resetArray", "VLX_resetLastCrossing",
    "VLX_resetSimEvent_above", "VLX_resetSimEvent_cross", "VLX_resetSimEvent_timer",
    "VLX_restoreOpBranch", "VLX_rfc_atoi", "VLX_rfc_atoreal", "VLX_rfc_len", "VLX_rfc_substr",
    "VLX_saveOpBranch", "VLX_scalarDerivTableModel", "VLX_scanSingle", "VLX_scanSingleBinary",
    "VLX_serializeLastCrossing", "VLX_serializeOpBranch", "VLX_setArrayBoundLists",
    "VLX_setArrayBounds", "VLX_setArrayInt", "VLX_setArrayIntGeneric", "VLX_setArrayReal",
    "VLX_setBits", "VLX_setFlickerNoiseExpr", "VLX_setLimitState", "VLX_setNoiseSrcInfo",
    "VLX_setNoiseTableArg", "VLX_setNoiseTableArgs", "VLX_setNoiseTableFile",
    "VLX_setWhiteNoisePwr", "VLX_set_acStim", "VLX_set_acStimValues",
    "VLX_slewAcceptTimePoint", "VLX_slewFinalizeTopology",
    "VLX_slewGenericLoad", "VLX_slewGenericLoadRHS", "VLX_slewReset", "VLX_slewSetArg",
    "VLX_slewSetArgInfo", "VLX_slewSetStamp", "VLX_slotValue", "VLX_softExp", "VLX_srlzArray",
    "VLX_srlzChar", "VLX_srlzDouble", "VLX_srlzInt", "VLX_srlzString", "VLX_sscanf", "VLX_ssscanf",
    "VLX_strEqual", "VLX_strdup", "VLX_system_time", "VLX_timerEventSignal",
    "VLX_transitionAcceptTimePoint", "VLX_transitionFinalizeTopology", "VLX_transitionGenericLoad",
    "VLX_transitionGenericLoadRHS", "VLX_transitionReset", "VLX_transitionSetArg",
    "VLX_transitionSetArgInfo", "VLX_transitionSetStamp", "VLX_vectorElement", "VLX_wrapSqrt",
    "VLX_ziAcceptTimePoint", "VLX_ziFinalizeTopology", "VLX_ziGenericLoad", "VLX_ziGenericLoadRHS",
    "VLX_ziInitArrayArg", "VLX_ziReset", "VLX_ziSetArg", "VLX_ziSetArgInfo", "VLX_ziSetArg_dwrt",
    "VLX_ziSetStamp", "analogArray", "convToInt", "convToReal", "convToStr"};

// The file-scope names of the C library headers that the runtime headers include (assert.h,
// stdio.h, stdlib.h, string.h and math.h, with the POSIX and GNU additions that gcc's default
// dialect shows) and the system names gcc predefines.
const char* const kLibraryNames[] = {"BIG_ENDIAN", "BUFSIZ", "BYTE_ORDER", "EOF", "EXIT_FAILURE",
    "EXIT_SUCCESS", "FD_SETSIZE", "FILE", "FILENAME_MAX", "FOPEN_MAX", "FP_ILOGB0", "FP_ILOGBNAN",
    "FP_INFINITE", "FP_NAN", "FP_NORMAL", "FP_SUBNORMAL", "FP_ZERO", "HUGE_VAL", "HUGE_VALF",
    "HUGE_VALL", "INFINITY", "LITTLE_ENDIAN", "L_ctermid", "L_tmpnam", "MATH_ERREXCEPT",
    "MATH_ERRNO", "MB_CUR_MAX", "M_1_PI", "M_2_PI", "M_2_SQRTPI", "M_E", "M_LN10", "M_LN2",
    "M_LOG10E", "M_LOG2E", "M_PI", "M_PI_2", "M_PI_4", "M_SQRT1_2", "M_SQRT2", "NAN", "NFDBITS",
    "NULL", "PDP_ENDIAN", "P_tmpdir", "RAND_MAX", "SEEK_CUR", "SEEK_END", "SEEK_SET", "TMP_MAX",
    "WCONTINUED", "WEXITED", "WNOHANG", "WNOWAIT", "WSTOPPED", "WUNTRACED", "a64l", "abort", "abs",
    "acos", "acosf", "acosh", "acoshf", "acoshl", "acosl", "aligned_alloc", "alloca", "arc4random",
    "arc4random_buf", "arc4random_uniform", "asin", "asinf", "asinh", "asinhf", "asinhl", "asinl",
    "at_quick_exit", "atan", "atan2", "atan2f", "atan2l", "atanf", "atanh", "atanhf", "atanhl",
    "atanl", "atexit", "atof", "atoi", "atol", "atoll", "bcmp", "bcopy", "blkcnt_t", "blksize_t",
    "bsearch", "bzero", "caddr_t", "calloc", "cbrt", "cbrtf", "cbrtl", "ceil", "ceilf", "ceill",
    "clearenv", "clearerr", "clearerr_unlocked", "clock_t", "clockid_t", "copysign", "copysignf",
    "copysignl", "cos", "cosf", "cosh", "coshf", "coshl", "cosl", "ctermid", "daddr_t", "dev_t",
    "div", "div_t", "double_t", "dprintf", "drand48", "drand48_r", "drem", "dremf", "dreml", "ecvt",
    "ecvt_r", "erand48", "erand48_r", "erf", "erfc", "erfcf", "erfcl", "erff", "erfl", "exit",
    "exp", "exp2", "exp2f", "exp2l", "expf", "expl", "explicit_bzero", "expm1", "expm1f", "expm1l",
    "fabs", "fabsf", "fabsl", "fclose", "fcvt", "fcvt_r", "fd_mask", "fd_set", "fdim", "fdimf",
    "fdiml", "fdopen", "feof", "feof_unlocked", "ferror", "ferror_unlocked", "fflush",
    "fflush_unlocked", "ffs", "ffsl", "ffsll", "fgetc", "fgetc_unlocked", "fgetpos", "fgets",
    "fileno", "fileno_unlocked", "finite", "finitef", "finitel", "float_t", "flockfile", "floor",
    "floorf", "floorl", "fma", "fmaf", "fmal", "fmax", "fmaxf", "fmaxl", "fmemopen", "fmin",
    "fminf", "fminl", "fmod", "fmodf", "fmodl", "fopen", "fpos_t", "fprintf", "fputc",
    "fputc_unlocked", "fputs", "fread", "fread_unlocked", "free", "freopen", "frexp", "frexpf",
    "frexpl", "fsblkcnt_t", "fscanf", "fseek", "fseeko", "fsetpos", "fsfilcnt_t", "fsid_t", "ftell",
    "ftello", "ftrylockfile", "funlockfile", "fwrite", "fwrite_unlocked", "gamma", "gammaf",
    "gammal", "gcvt", "getc", "getc_unlocked", "getchar", "getchar_unlocked", "getdelim", "getenv",
    "getline", "getloadavg", "getsubopt", "getw", "gid_t", "hypot", "hypotf", "hypotl", "id_t",
    "ilogb", "ilogbf", "ilogbl", "index", "initstate", "initstate_r", "ino_t", "int16_t", "int32_t",
    "int64_t", "int8_t", "isinf", "isinff", "isinfl", "isnan", "isnanf", "isnanl", "j0", "j0f",
    "j0l", "j1", "j1f", "j1l", "jn", "jnf", "jnl", "jrand48", "jrand48_r", "key_t", "l64a", "labs",
    "lcong48", "lcong48_r", "ldexp", "ldexpf", "ldexpl", "ldiv", "ldiv_t", "lgamma", "lgamma_r",
    "lgammaf", "lgammaf_r", "lgammal", "lgammal_r", "linux", "llabs", "lldiv", "lldiv_t", "llrint",
    "llrintf", "llrintl", "llround", "llroundf", "llroundl", "locale_t", "loff_t", "log", "log10",
    "log10f", "log10l", "log1p", "log1pf", "log1pl", "log2", "log2f", "log2l", "logb", "logbf",
    "logbl", "logf", "logl", "lrand48", "lrand48_r", "lrint", "lrintf", "lrintl", "lround",
    "lroundf", "lroundl", "malloc", "math_errhandling", "mblen", "mbstowcs", "mbtowc", "memccpy",
    "memchr", "memcmp", "memcpy", "memmove", "memset", "mkdtemp", "mkstemp", "mkstemps", "mktemp",
    "mode_t", "modf", "modff", "modfl", "mrand48", "mrand48_r", "nan", "nanf", "nanl", "nearbyint",
    "nearbyintf", "nearbyintl", "nextafter", "nextafterf", "nextafterl", "nexttoward",
    "nexttowardf", "nexttowardl", "nlink_t", "nrand48", "nrand48_r", "off_t", "on_exit",
    "open_memstream", "pclose", "perror", "pid_t", "popen", "posix_memalign", "pow", "powf", "powl",
    "printf", "pselect", "pthread_attr_t", "pthread_barrier_t", "pthread_barrierattr_t",
    "pthread_cond_t", "pthread_condattr_t", "pthread_key_t", "pthread_mutex_t",
    "pthread_mutexattr_t", "pthread_once_t", "pthread_rwlock_t", "pthread_rwlockattr_t",
    "pthread_spinlock_t", "pthread_t", "putc", "putc_unlocked", "putchar", "putchar_unlocked",
    "putenv", "puts", "putw", "qecvt", "qecvt_r", "qfcvt", "qfcvt_r", "qgcvt", "qsort", "quad_t",
    "quick_exit", "rand", "rand_r", "random", "random_r", "realloc", "reallocarray", "realpath",
    "register_t", "remainder", "remainderf", "remainderl", "remove", "remquo", "remquof", "remquol",
    "rename", "renameat", "rewind", "rindex", "rint", "rintf", "rintl", "round", "roundf", "roundl",
    "rpmatch", "scalb", "scalbf", "scalbl", "scalbln", "scalblnf", "scalblnl", "scalbn", "scalbnf",
    "scalbnl", "scanf", "seed48", "seed48_r", "select", "setbuf", "setbuffer", "setenv",
    "setlinebuf", "setstate", "setstate_r", "setvbuf", "signgam", "significand", "significandf",
    "significandl", "sigset_t", "sin", "sinf", "sinh", "sinhf", "sinhl", "sinl", "size_t",
    "snprintf", "sprintf", "sqrt", "sqrtf", "sqrtl", "srand", "srand48", "srand48_r", "srandom",
    "srandom_r", "sscanf", "ssize_t", "static_assert", "stderr", "stdin", "stdout", "stpcpy",
    "stpncpy", "strcasecmp", "strcasecmp_l", "strcat", "strchr", "strcmp", "strcoll", "strcoll_l",
    "strcpy", "strcspn", "strdup", "strerror", "strerror_l", "strerror_r", "strlen", "strncasecmp",
    "strncasecmp_l", "strncat", "strncmp", "strncpy", "strndup", "strnlen", "strpbrk", "strrchr",
    "strsep", "strsignal", "strspn", "strstr", "strtod", "strtof", "strtok", "strtok_r", "strtol",
    "strtold", "strtoll", "strtoq", "strtoul", "strtoull", "strtouq", "strxfrm", "strxfrm_l",
    "suseconds_t", "system", "tan", "tanf", "tanh", "tanhf", "tanhl", "tanl", "tempnam", "tgamma",
    "tgammaf", "tgammal", "time_t", "timer_t", "tmpfile", "tmpnam", "tmpnam_r", "trunc", "truncf",
    "truncl", "u_char", "u_int", "u_int16_t", "u_int32_t", "u_int64_t", "u_int8_t", "u_long",
    "u_quad_t", "u_short", "uid_t", "uint", "ulong", "ungetc", "unix", "unsetenv", "ushort",
    "va_list", "valloc", "vdprintf", "vfprintf", "vfscanf", "vprintf", "vscanf", "vsnprintf",
    "vsprintf", "vsscanf", "wchar_t", "wcstombs", "wctomb", "y0", "y0f", "y0l", "y1", "y1f", "y1l",
    "yn", "ynf", "ynl"};

// The array is taken by reference, so N is deduced from the argument and the lists need neither an
// element count nor an end marker. A pointer to the first element would not compile here. The
// table owns std::string copies of the names, so a look-up compares text and not the addresses of
// the literals.
template <size_t N>
std::unordered_set<std::string> reservedNameTable(const char* const (&names)[N])
{
    // Each entry is turned into a std::string, which reads up to the terminating zero, so a list
    // must never hold a null pointer, not even as a closing element. A name listed twice collapses
    // into one entry, and the order of the list has no influence on the table.
    return std::unordered_set<std::string>(std::begin(names), std::end(names));
}

// The word with each number replaced by "#"; empty when a number has a leading zero, which the
// generator never writes.
std::string numberPattern(const std::string& word)
{
    // This grows by one character for each non-digit of the word and by one "#" for each run of
    // digits, so it is never longer than the word. An empty word gives an empty pattern, the same
    // value that reports a rejected number; isNumberedCName tests for a digit before it calls
    // here, so there an empty pattern can only mean a rejected number.
    std::string pattern;
    // The header has no increment because the two branches advance by different amounts: one
    // character for ordinary text, a whole run for a number. For "_module12_clone" the steps copy
    // "_module", write "#" for "12" and copy "_clone", which gives "_module#_clone".
    for (size_t i = 0; i < word.size();) {
        // The cast is needed because isdigit is defined only for EOF and the values of unsigned
        // char. Where plain char is signed, a byte of 0x80 or more, as in UTF-8 text, would
        // otherwise be passed as a negative number.
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) {
            // A "#" that the word itself holds is copied like any other character and cannot be
            // told from a replaced number afterwards. Words that are C identifiers hold none, so
            // for them each "#" in the pattern stands for digits.
            pattern += word[i++];
            continue;
        }
        // The run [i, end) is the longest stretch of digits from i. It holds at least one, because
        // word[i] has just passed the digit test, so end moves beyond i and the outer loop makes
        // progress on every pass. The size test comes first in the condition to stop a number at
        // the end of the word, as in "_t12".
        size_t end = i;
        while (end < word.size() && std::isdigit(static_cast<unsigned char>(word[end]))) ++end;
        // A single "0" is a valid number, so "_t0" becomes "_t#", while "_t00" and "_t07" are
        // refused. One such number refuses the whole word, even after earlier good ones: "a1b02"
        // gives the empty string and not "a#b". The rule must stay the same as in isNumberAfter,
        // or the two functions would disagree on what counts as a number.
        if (word[i] == '0' && end - i > 1) return std::string();
        // One "#" stands for the whole run whatever its length, so "_t5" and "_t123" share the
        // pattern "_t#". The digits are never converted to an integer, so a very long number
        // cannot overflow.
        pattern += '#';
        // The character at end is either a non-digit or lies past the word, so the next pass never
        // sees the rest of the same number. Two "#" can therefore not come from adjacent digits.
        i = end;
    }
    // A word without digits comes back unchanged, and one with several numbers gets a "#" for
    // each: "_module1_clone2" gives "_module#_clone#". That matches no family, since each entry of
    // kNumberedGeneratedNames has exactly one "#".
    return pattern;
}

} // namespace

// Answers by exact, case-sensitive comparison with the fixed names: "pInst" is reserved, "pinst"
// is not. Names with a digit that are listed whole, such as "log10" or "j1", are found here too.
// Members of the numbered families are not: "_t5" gives false, and a caller that must avoid these
// as well has to ask isNumberedCName too.
bool isReservedCName(const std::string& word)
{
    // The three lists in one table: one look-up answers for all of them.
    static const std::unordered_set<std::string> reserved = [] {
        // The lambda runs once, on the first call of isReservedCName, and its result initialises
        // the static table; C++ guarantees that concurrent first calls wait for that one
        // initialisation. The table is const afterwards, so later calls only read it. A name added
        // to one of the three arrays is picked up here without further change.
        std::unordered_set<std::string> names = reservedNameTable(kGeneratedNames);
        // Inserting into a set skips names already present, so a name may stand in more than one
        // list without harm, and the order of the two insertions does not matter. What is lost is
        // the origin: the table can tell that a name is reserved, but not which list reserved it.
        names.insert(std::begin(kRuntimeNames), std::end(kRuntimeNames));
        names.insert(std::begin(kLibraryNames), std::end(kLibraryNames));
        return names;
    }();
    // The look-up hashes the whole word, so its cost does not grow noticeably with the lists. The
    // empty word is in none of them and gives false.
    return reserved.count(word) != 0;
}

// Tells whether the word is the prefix followed by one decimal number and nothing else. With the
// prefix "log", "log10" passes, while "log1p" fails at the "p" and "log" itself has no number. The
// views are only read during the call and nothing is allocated, which matters because
// fixedCNameTakesNumberAfter calls this for name after name.
bool isNumberAfter(std::string_view word, std::string_view prefix)
{
    // The length test demands at least one character after the prefix. It makes the read of
    // word[first] below valid, and it must stay strict: with "<" a word equal to the prefix would
    // get through to that read, past the end of the view. An empty prefix is allowed, and the
    // whole word must then be a number.
    if (word.size() <= prefix.size() || word.substr(0, prefix.size()) != prefix) return false;
    // The number starts right behind the prefix, even if the prefix itself ends in a digit: for
    // "x12" and the prefix "x1" the number is "2", and for the prefix "x" it is "12".
    const size_t first = prefix.size();
    // Refuses a leading zero but accepts zero itself: after the prefix "t", "t0" passes and "t01"
    // does not. This is the same rule as in numberPattern. A word such as "t0a" is refused here as
    // well, before the digit loop would refuse it.
    if (word[first] == '0' && word.size() - first > 1) return false;
    // Every character up to the end of the word has to be a digit, so a number with a tail does
    // not count: "atan2" passes for the prefix "atan", but "atan2f" fails at its last character.
    // The cast to unsigned char keeps bytes above 0x7f within the range that isdigit accepts.
    for (size_t i = first; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// Tells whether numbering names with this prefix could produce one of the fixed names. "atan"
// gives true because of "atan2", and "VLX_V" because of "VLX_V2"; "VLX_dist" gives false, since in
// names such as "VLX_dist2_normal" more text follows the number. The numbered families are not
// consulted: "_t" gives false although isNumberedCName accepts "_t1".
bool fixedCNameTakesNumberAfter(const std::string& prefix)
{
    // The parameter is generic because the three arrays differ in length and so in type. It has to
    // be a reference: passed by value, an array would decay to a pointer and the range-based loop
    // would no longer compile.
    const auto anyIn = [&prefix](const auto& names) {
        // The hash table of isReservedCName is no help here, as it finds whole names only, so the
        // list is walked from its start to the first match. Each entry is converted to a
        // string_view for the call, which measures its length and again requires that no entry is
        // null.
        for (const char* name : names)
            if (isNumberAfter(name, prefix)) return true;
        return false;
    };
    // The evaluation stops at the first list with a match, so the order of the lists affects only
    // the time taken, not the answer. A prefix that matches nowhere costs a walk through all three
    // lists on each call, and no result is kept between calls.
    return anyIn(kGeneratedNames) || anyIn(kRuntimeNames) || anyIn(kLibraryNames);
}

// Recognises the names of the numbered families by shape, whatever the number: "_module12_clone"
// and "t3" are accepted, "_module012_clone" and "T3" are not. It does not check whether the
// generator has in fact used that number. Fixed names with digits, such as "log10", give false
// here and belong to isReservedCName.
bool isNumberedCName(const std::string& word)
{
    // Built once, on the first call, from the patterns as they are written. Since numberPattern
    // turns every digit of a word into "#", an entry with a literal digit could never be matched:
    // a word "_x2_7" would be looked up as "_x#_#", not as "_x2_#". New entries must therefore
    // hold "#" as their only sign of a number.
    static const std::unordered_set<std::string> families =
        reservedNameTable(kNumberedGeneratedNames);
    // A word without a digit belongs to no family, so most of the work is spared for it. The test
    // also keeps a text spelled literally "_t#" from matching, because numberPattern would return
    // it unchanged and the table does hold that entry.
    if (word.find_first_of("0123456789") == std::string::npos) return false;
    std::string pattern = numberPattern(word);
    // An empty pattern means that a number with a leading zero was found, and the first test
    // answers false for it without relying on the contents of the table. Otherwise the whole
    // pattern must be an entry: "_module3_clone" becomes "_module#_clone" and is found, while
    // "my_module3_clone" becomes "my_module#_clone" and is not.
    return !pattern.empty() && families.count(pattern) != 0;
}

} // namespace VLX
