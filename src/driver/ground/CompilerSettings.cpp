// Compiler settings: defaults and the fingerprint that enters every file hash. The copy of the
// configured switches is made with the configuration (config/ConfiguredSettings.cpp).
#include "driver/ground/CompilerSettings.h"

#include <cstdio>

// Gives the switches their default values and writes them out as one compact text. The text is
// positional, without names or separators, so it can be compared but not read back reliably.
// amsEnabled_ and the three maps are not part of it.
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
    // The maps are emptied too, so a repeated call drops overrides and suffixes collected earlier.
    paramOverrides_.clear();
    controlParamOverrides_.clear();
    moduleSuffixes_.clear();
}

void CompilerSettings::fingerprint(std::string& out) const
{
    out.clear();
    auto flag = [&out](bool value) { out += value ? '1' : '0'; };
    flag(noNodeAliasing_);
    flag(reservedSwitch_);
    out += std::to_string(mangleMode_);
    // The place of a character tells which switch it stands for, so reordering or inserting an
    // entry changes the text for unchanged settings.
    for (bool value : {debugMangling_, smooth_, smartSmooth_, inlineAnalogFunctions_,
             allowTempInParamInit_, allowContribInGlobalEvent_, allowContribInEvent_,
             allowInlineAssignments_, outputModuleSummary_, cmInfo_, hierarchicalSystemParams_,
             idtmodRangeReduction_, varCheck_, fpProtection_, compiledTopology_, cmOpt_,
             minimizeMemory_, verilogSourceFlow_, debugInternals_, invarianceOptimization_,
             debugLexer_, debugStrobe_, disableFileMarkers_})
        flag(value);
    char number[64];
    // "%g" keeps six significant digits: 0.0 gives "0", and values that differ only beyond the
    // sixth digit give the same text.
    std::snprintf(number, sizeof number, "%g", maxSoftExpArg_);
    out += number;
    flag(noFunctionsInDigitalParamDefaults_);
}
