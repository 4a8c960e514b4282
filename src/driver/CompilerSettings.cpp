// Compiler settings: defaults, the fingerprint that enters every file hash, and the copy of
// the configured switches.
#include "driver/CompilerSettings.h"

#include "config/AmsConfig.h"

#include <cstdio>

// Holds the compiler's switches through three operations: setDefaults gives every switch a
// starting value and empties the override and suffix containers, fromConfiguration then copies the
// configured switches over them, and fingerprint turns the result into a short text. Because
// fromConfiguration leaves some members alone, such as mangleMode_ and smooth_, the defaults must
// be set before it runs. The fingerprint reflects the members as they stand at the call, so it
// belongs after both.
void CompilerSettings::setDefaults()
{
    amsEnabled_ = true;
    noNodeAliasing_ = false;
    reservedSwitch_ = false;
    mangleMode_ = 0;
    debugMangling_ = false;
    smooth_ = false;
    smartSmooth_ = false;
    inlineAnalogFunctions_ = true;
    allowTempInParamInit_ = false;
    allowContribInGlobalEvent_ = false;
    allowContribInEvent_ = false;
    allowInlineAssignments_ = false;
    outputModuleSummary_ = false;
    cmInfo_ = false;
    hierarchicalSystemParams_ = true;
    idtmodRangeReduction_ = false;
    varCheck_ = false;
    fpProtection_ = false;
    compiledTopology_ = false;
    cmOpt_ = false;
    minimizeMemory_ = false;
    verilogSourceFlow_ = false;
    debugInternals_ = false;
    invarianceOptimization_ = true;
    debugLexer_ = false;
    debugStrobe_ = false;
    disableFileMarkers_ = false;
    maxSoftExpArg_ = 0.0;
    noFunctionsInDigitalParamDefaults_ = false;
    paramOverrides_.clear();
    controlParamOverrides_.clear();
    moduleSuffixes_.clear();
}

// Writes the switches by position, without names or separators: one character for each flag, the
// mangle mode in decimal and the soft exponent limit as a number. The defaults give 28 characters,
// all zeros except for ones at positions 7, 14 and 23. Moving, adding or removing an entry changes
// the text for unchanged settings, and with it every hash built from it.
void CompilerSettings::fingerprint(std::string& out) const
{
    out.clear();
    auto flag = [&out](bool value) { out += value ? '1' : '0'; };
    flag(noNodeAliasing_);
    flag(reservedSwitch_);
    out += std::to_string(mangleMode_);
    for (bool value : {debugMangling_, smooth_, smartSmooth_, inlineAnalogFunctions_,
             allowTempInParamInit_, allowContribInGlobalEvent_, allowContribInEvent_,
             allowInlineAssignments_, outputModuleSummary_, cmInfo_, hierarchicalSystemParams_,
             idtmodRangeReduction_, varCheck_, fpProtection_, compiledTopology_, cmOpt_,
             minimizeMemory_, verilogSourceFlow_, debugInternals_, invarianceOptimization_,
             debugLexer_, debugStrobe_, disableFileMarkers_})
        flag(value);
    char number[64];
    // The %g form drops trailing zeros, so 80.0 enters as "80" and the default 0.0 as "0".
    std::snprintf(number, sizeof number, "%g", maxSoftExpArg_);
    out += number;
    flag(noFunctionsInDigitalParamDefaults_);
}

// ---------------------------------------------------------------------------------------------
// Copy of the configured switches; the maps, mangleMode and the switches without a key keep
// their values.
void CompilerSettings::fromConfiguration(const AmsConfig& config)
{
    // The configuration states this switch and the node aliasing one in the negative; only this
    // one is inverted here, so disableAms == 0 turns AMS on.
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
