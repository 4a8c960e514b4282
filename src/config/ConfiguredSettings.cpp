// The compiler settings taken from the configuration: the configuration stands above the driver's
// settings, so the copy of the configured switches is made here.
#include "config/AmsConfig.h"
#include "driver/ground/CompilerSettings.h"

// Copy of the configured switches; the maps, mangleMode and the switches without a key keep
// their values.
void CompilerSettings::fromConfiguration(const AmsConfig& config)
{
    amsEnabled_ = config.disableAms == 0;
    noNodeAliasing_ = config.disableNodeAliasing;
    smartSmooth_ = config.hyperbolicSmoothing;
    inlineAnalogFunctions_ = config.inlineAnalogFunctions;
    allowTempInParamInit_ = config.allowTempInParamInit;
    allowContribInGlobalEvent_ = config.allowContribInGlobalEvent;
    allowContribInEvent_ = config.allowContribInEvent;
    allowInlineAssignments_ = config.allowInlineAssignments;
    outputModuleSummary_ = config.outputModuleSummary;
    hierarchicalSystemParams_ = config.hierarchicalSystemParams;
    idtmodRangeReduction_ = config.idtmodRangeReduction;
    varCheck_ = config.enableExceptionChecking;
    fpProtection_ = config.enableFpProtection;
    compiledTopology_ = config.enableCompiledTopology;
    cmOpt_ = config.xCmopt;
    minimizeMemory_ = config.minimizeMemory;
    verilogSourceFlow_ = config.enableVerilogSourceFlow;
    debugInternals_ = config.debugInternals;
    // Memory-minimising generation has no room for the invariance caches.
    invarianceOptimization_ = config.minimizeMemory ? false : config.invarianceOptimization;
    maxSoftExpArg_ = config.maxSoftExpArg;
    noFunctionsInDigitalParamDefaults_ = config.noFunctionsInDigitalParamDefaults;
}
