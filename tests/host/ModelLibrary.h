// A device model built the way a simulator receives it: the source compiled with `vlxc -N -S` in
// a private copy of its folder, the stored module wrapped into its C file, compiled with gcc
// against the runtime stand-in and linked into a shared object that is opened with dlopen.
// Beside it, the declared default of every parameter, folded with the compiler's own constant
// folding from an in-process parse of the same source.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VLX_Interface.h"

namespace hosttest {

// The evaluation-optimised form: MINIMIZE_MEMORY in ams.cfg and -fast_compact.
const char* const kOptimisedConfig = "MINIMIZE_MEMORY = 1\n";
inline const std::vector<std::string> kOptimisedOptions = {"-fast_compact"};

// The declared default of one parameter.
struct ParameterDefault {
    enum Kind { Real, Integer, String } kind = Real;
    double value = 0.0;
    std::string text; // the value of a string parameter, without the literal's quotes
    bool folded = false; // false: the default is not a constant the folding can evaluate
};

using ParameterDefaults = std::map<std::string, ParameterDefault>;

// The value of a string literal as written in the source: without its quotes, with the escapes
// of a quote, a backslash, a tab and a line end read.
std::string literalValue(const std::string& literal);

// One entry of an enumeration of the C text: its value and the key its comment carries (the
// last word of the comment, so "instance_param $angle" gives "$angle").
struct EnumEntry {
    int value;
    std::string key;
};

class ModelLibrary {
public:
    // Builds the named module of `entry` (a file of `sourceFolder`, copied first) with the extra
    // lines of ams.cfg and the extra compiler options; on failure `error()` tells why and the
    // library is not open. A structure text whose parameter offsets are not those of the C
    // enumerations is such a failure.
    ModelLibrary(const std::string& sourceFolder, const std::string& entry,
        const std::string& moduleName, const std::string& configLines = "",
        const std::vector<std::string>& options = {});
    ~ModelLibrary();
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The C file of the module.
    const std::string& cText() const { return cText_; }
    const std::string& cName() const { return cName_; }
    // The module's registration entry, "registerCallbacks_" + name.
    void (*registerEntry() const)(VLX_ModuleDescriptor*) { return register_; }
    const ParameterDefaults& defaults() const { return defaults_; }
    // The stored structure text of the module (the part after its C text).
    const std::string& structureText() const { return structure_; }
    // The counts of the structure's allocs line: limexp calls, noise sources, ac stimuli,
    // events, file descriptors and $simprobe calls.
    const std::array<int, 6>& allocs() const { return allocs_; }

    // A symbol the library exports (the runtime's functions linked into it among them), null
    // when it has none.
    void* symbol(const std::string& name) const;

    // The entries of the enumeration named "<prefix><C name>_E", in text order; with a section
    // comment, only the entries after that comment and before the next one.
    std::vector<EnumEntry> enumeration(
        const std::string& prefix, const std::string& section = "") const;

private:
    // Where a params line of the structure text gives a parameter another offset than the C
    // enumeration of its type, or an enumeration counts another number of parameters than the
    // structure lists: what differs. Empty when they agree, as a simulator that places the
    // values by the structure text needs.
    std::string offsetDisagreement() const;

    std::string folder_;
    std::string error_;
    std::string cText_;
    std::string cName_;
    void* handle_ = nullptr;
    void (*register_)(VLX_ModuleDescriptor*) = nullptr;
    ParameterDefaults defaults_;
    std::string structure_;
    std::array<int, 6> allocs_ {};
};

} // namespace hosttest
