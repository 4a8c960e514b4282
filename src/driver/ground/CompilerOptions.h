// The parsed command line of one run, with the embedded compiler settings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/ground/CompilerSettings.h"
#include "driver/ground/Console.h"
#include "driver/ground/LibrarySearch.h"

// Keeps what one command line asks for, with defaults for what it leaves out, and offers it
// through read accessors. The embedded settings_ belongs to the same object, and CompilerSettings
// names this class a friend so that the -X handling can write its private switches. The values are
// meant to be read after parse has answered true, since a failed parse leaves them partly filled.
// A few setters supply values that do not come from the words.
class CompilerOptions {
public:
    using MacroDefinition = std::pair<std::string, std::string>;

    CompilerOptions() = default;

    // Reads the argument words; answers whether the command line is valid.
    bool parse(int count, const char* const* words);
    // Where parse reports a library search that failed; by default the run's console.
    void setConsole(const Console& console) { console_ = console; }
    void parseMacroDefinition(const std::string& text);
    void addMacroDefinition(const std::string& name, const std::string& value);
    // Applies one -X switch of the fixed table; false when the word is not one of them.
    bool applyXOption(const std::string& word);
    // The settings fingerprint followed by the options fingerprint.
    void fingerprint(std::string& out) const;

    // Also true before parse has run, so it tells nothing on a fresh object.
    bool valid() const { return valid_; }
    bool preprocessOnly() const { return preprocessOnly_; }
    bool tFlag() const { return tFlag_; }
    bool allCurrentsForOutput() const { return allCurrentsForOutput_; }
    bool allVariablesForOutput() const { return allVariablesForOutput_; }
    bool strict() const { return strict_; }
    bool distribute() const { return distribute_; }
    bool encryptWorkDatabase() const { return encryptWorkDatabase_; }
    bool fastCompact() const { return fastCompact_; }
    bool createVerilogXml() const { return createVerilogXml_; }
    bool encryptSources() const { return encryptSources_; }
    bool floatingPointChecking() const { return floatingPointChecking_; }
    bool simulatorMode() const { return simulatorMode_; }
    bool hashListing() const { return hashListing_; }
    bool noBanner() const { return noBanner_; }
    int32_t unrollDepth() const { return unrollDepth_; }
    int32_t statusLevel() const { return statusLevel_; }
    int32_t warningLevel() const { return warningLevel_; }
    int32_t reservedLevel() const { return reservedLevel_; }
    const std::vector<std::string>& includeDirs() const { return includeDirs_; }
    const std::vector<MacroDefinition>& macroDefinitions() const { return macroDefinitions_; }
    const std::string& preprocessOutputFile() const { return preprocessOutputFile_; }
    const std::vector<std::string>& inputFiles() const { return inputFiles_; }
    const LibrarySearch& librarySearch() const { return librarySearch_; }
    const CompilerSettings& settings() const { return settings_; }
    // fingerprint reads the settings when it is called, so changing a switch it covers through
    // this reference changes later fingerprints.
    CompilerSettings& settings() { return settings_; }
    const std::string& homeDirectory() const { return homeDirectory_; }
    const std::string& sessionName() const { return sessionName_; }
    bool newPreprocessor() const { return newPreprocessor_; }

    void setHomeDirectory(const std::string& home) { homeDirectory_ = home; }
    void setNewPreprocessor(bool value) { newPreprocessor_ = value; }
    // The hash pass runs with preprocessOnly set.
    void setPreprocessOnly(bool value) { preprocessOnly_ = value; }

private:
    // The target map is a parameter so that model and control parameter overrides share one split;
    // on false the map is untouched.
    bool parseOverride(
        const char* assignment, CompilerSettings::OverrideMap& map, const std::string& module);

    // No method sets it back to true, so an object that has failed once stays invalid.
    bool valid_ = true;
    // Set by -E and also by -P, which names the output file as well.
    bool preprocessOnly_ = false;
    bool tFlag_ = false;
    bool allCurrentsForOutput_ = false;
    bool allVariablesForOutput_ = false;
    bool strict_ = false;
    bool distribute_ = false;
    bool encryptWorkDatabase_ = true;
    bool fastCompact_ = false;
    bool createVerilogXml_ = false;
    bool encryptSources_ = false;
    bool floatingPointChecking_ = false;
    bool simulatorMode_ = false;
    bool hashListing_ = false;
    bool noBanner_ = false;
    int32_t unrollDepth_ = 10000;
    // parse accepts 0 to 2 for this level and for warningLevel_.
    int32_t statusLevel_ = 1;
    int32_t warningLevel_ = 1;
    // No option or setter changes it, but its value is part of the fingerprint.
    int32_t reservedLevel_ = 2;
    // Kept in command-line order, which the fingerprint reflects.
    std::vector<std::string> includeDirs_;
    std::vector<MacroDefinition> macroDefinitions_;
    std::string preprocessOutputFile_;
    std::vector<std::string> inputFiles_;
    LibrarySearch librarySearch_;
    // A copy of the handle, which points to its sink without owning it; a sink given this way has
    // to outlive parse.
    Console console_;
    CompilerSettings settings_;
    // Comes from its setter, as newPreprocessor_ does; parse touches neither.
    std::string homeDirectory_;
    std::string sessionName_;
    bool newPreprocessor_ = false;
};
