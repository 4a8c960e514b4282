// Compiler switches taken from the configuration and overridden by the -X options.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Holds the switches that steer the compiler, along with per-module parameter overrides and
// suffixes. The constructor sets the defaults; after that fromConfiguration, the setters and the
// -X handling in CompilerOptions all write the same plain fields. No field remembers who wrote it,
// so the last writer wins, and the -X options override the configuration only if they are applied
// after it.
class AmsConfig;

class CompilerSettings {
public:
    using OverrideMap = std::map<std::string, std::map<std::string, std::string>>;
    using SuffixMap = std::map<std::string, std::string>;

    // The switches have no initialisers of their own, so a field added below also needs a line in
    // setDefaults, or it is read uninitialised.
    CompilerSettings() { setDefaults(); }

    void setDefaults();
    // Copies the configured switches; maps, mangleMode and unkeyed switches keep their values.
    void fromConfiguration(const AmsConfig& config);
    // Replaces the text with the settings fingerprint.
    void fingerprint(std::string& out) const;

    bool amsEnabled() const { return amsEnabled_; }
    bool noNodeAliasing() const { return noNodeAliasing_; }
    int32_t mangleMode() const { return mangleMode_; }
    bool debugMangling() const { return debugMangling_; }
    bool smooth() const { return smooth_; }
    bool smartSmooth() const { return smartSmooth_; }
    bool inlineAnalogFunctions() const { return inlineAnalogFunctions_; }
    bool allowTempInParamInit() const { return allowTempInParamInit_; }
    bool allowContribInGlobalEvent() const { return allowContribInGlobalEvent_; }
    bool allowContribInEvent() const { return allowContribInEvent_; }
    bool allowInlineAssignments() const { return allowInlineAssignments_; }
    bool outputModuleSummary() const { return outputModuleSummary_; }
    bool cmInfo() const { return cmInfo_; }
    bool hierarchicalSystemParams() const { return hierarchicalSystemParams_; }
    bool idtmodRangeReduction() const { return idtmodRangeReduction_; }
    bool fpProtection() const { return fpProtection_; }
    bool compiledTopology() const { return compiledTopology_; }
    bool cmOpt() const { return cmOpt_; }
    bool minimizeMemory() const { return minimizeMemory_; }
    bool verilogSourceFlow() const { return verilogSourceFlow_; }
    bool debugInternals() const { return debugInternals_; }
    bool invarianceOptimization() const { return invarianceOptimization_; }
    bool debugStrobe() const { return debugStrobe_; }
    bool disableFileMarkers() const { return disableFileMarkers_; }
    double maxSoftExpArg() const { return maxSoftExpArg_; }
    // Maps a module name to its parameter names and their values; the values are kept as text,
    // exactly as written after the equals sign.
    const OverrideMap& paramOverrides() const { return paramOverrides_; }
    const OverrideMap& controlParamOverrides() const { return controlParamOverrides_; }
    const SuffixMap& moduleSuffixes() const { return moduleSuffixes_; }

    // Written by the session after the configuration is read.
    void setAmsEnabled(bool value) { amsEnabled_ = value; }
    // Overwrites whatever the configuration or -Xno-alias stored before.
    void setNoNodeAliasing(bool value) { noNodeAliasing_ = value; }
    void setInvarianceOptimization(bool value) { invarianceOptimization_ = value; }
    void setCmOpt(bool value) { cmOpt_ = value; }
    void setMinimizeMemory(bool value) { minimizeMemory_ = value; }

private:
    friend class CompilerOptions; // applies the -X switches

    // On by default, as are inlineAnalogFunctions_, hierarchicalSystemParams_ and
    // invarianceOptimization_; the -X switches for these four turn them off.
    bool amsEnabled_;
    bool noNodeAliasing_;
    bool reservedSwitch_;
    // 0 by default, 1 after -Xmang-read, 2 after -Xmang-path.
    int32_t mangleMode_;
    bool debugMangling_;
    bool smooth_;
    bool smartSmooth_;
    bool inlineAnalogFunctions_;
    bool allowTempInParamInit_;
    bool allowContribInGlobalEvent_;
    bool allowContribInEvent_;
    bool allowInlineAssignments_;
    bool outputModuleSummary_;
    bool cmInfo_;
    bool hierarchicalSystemParams_;
    bool idtmodRangeReduction_;
    bool varCheck_;
    bool fpProtection_;
    bool compiledTopology_;
    bool cmOpt_;
    bool minimizeMemory_;
    bool verilogSourceFlow_;
    bool debugInternals_;
    bool invarianceOptimization_;
    bool debugLexer_;
    bool debugStrobe_;
    bool disableFileMarkers_;
    double maxSoftExpArg_;
    bool noFunctionsInDigitalParamDefaults_;
    OverrideMap paramOverrides_;
    OverrideMap controlParamOverrides_;
    // Keyed by module name, so a second -Xmodsfx for the same module replaces the first suffix.
    SuffixMap moduleSuffixes_;
};
