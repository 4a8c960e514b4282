// One run of the compiler: the options, the include path and the work database, the host
// callbacks through which every message leaves, the run-wide state that the stages share, and
// the four run modes. The session and its state stand below the front end and the stages after
// it, which reach the session through their parse context; the run modes, which run those
// stages, are defined with the run driver (SessionRunModes.cpp).
#pragma once

#include <cstdarg>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/AmsConfig.h"
#include "driver/ground/CIdentifierSet.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/HostCallbacks.h"
#include "driver/ground/IncludePath.h"
#include "driver/ground/Messages.h"
#include "workdb/WorkDatabase.h"

class CompilationUnit;
class PreprocessOutput;

namespace VLX {
class DdxChainTable;
struct DdxWalk;
struct SettledLoopHeads;
class InvarianceRegistration;
class LeafTextLog;
class ModuleDescriber;
class StatementRep;
struct PendingFlags;
} // namespace VLX

// The work lists of the statement-pass walks running in the run; null while none runs. A walk
// started below a running one adds its work to the running one's list.
struct FlowWalks {
    // The case statements whose usage-bit hand-ons a loop-body walk keeps until it ends.
    std::vector<VLX::StatementRep*>* laterCaseFlags = nullptr;
    // The expressions the usage-mask propagation has still to hand bits on from.
    std::vector<VLX::PendingFlags>* pendingFlags = nullptr;
    // The ddx request walk: its steps, last in first out, and the chains they carry.
    VLX::DdxWalk* ddxWalk = nullptr;
    // The heads the loops inside the outermost loop being settled have settled on.
    VLX::SettledLoopHeads* settledHeads = nullptr;
    // The chains the ddx request walks have met: made by the first walk and kept for the run,
    // as the assignments' requests name their chains by entry.
    std::shared_ptr<VLX::DdxChainTable> ddxChains;
};

// The leaf-text holds of the derivative code's declarations (see VLX::LeafTextHold): the
// number of the hold in force (0: none) and of the last one made in the run; and the log of the
// leaf-text recording in force (see VLX::LeafTextRecording; null: none).
struct LeafTextHolds {
    unsigned long current = 0;
    unsigned long last = 0;
    VLX::LeafTextLog* log = nullptr;
    // The log of the pieces used, printed afresh or held, and the number of its recording.
    VLX::LeafTextLog* useLog = nullptr;
    unsigned long useSerial = 0;
};

// The registration of a module's invariance under way in the run (see
// VLX::InvarianceRegistration; null: none), and the number of the last one begun.
struct InvarianceRegistrations {
    VLX::InvarianceRegistration* current = nullptr;
    unsigned long long last = 0;
};

class Session {
public:
    // The session keeps the configuration record of the run (read from the "ams.cfg" files,
    // or a record with its construction defaults); the work database is the record's.
    Session(std::unique_ptr<AmsConfig> config, const std::string& home,
        const HostCallbacks* callbacks, bool forceAms, bool openDatabase);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Applies the parsed options to the include path and the settings; always true.
    bool prepare();

    // The units and the run modes (defined with the run driver, above every stage).
    std::vector<std::unique_ptr<CompilationUnit>> createUnits();

    // 0 when every input file was protected, 1 when one of them could not be.
    int protectAll(std::vector<std::unique_ptr<CompilationUnit>>& units);
    int preprocessAll(std::vector<std::unique_ptr<CompilationUnit>>& units, bool tFlag);
    int hashAll(
        std::vector<std::unique_ptr<CompilationUnit>>& units, std::vector<std::string>& hashes);
    int compileAll(std::vector<std::unique_ptr<CompilationUnit>>& units);
    // Chooses the preprocessed-output stream: the given one, standard output, or the -P file
    // (owned through file, which replaces its target only when committed). Raises a compile
    // error when the file cannot be opened.
    bool openPreprocessOutput(std::ostream*& stream, std::unique_ptr<PreprocessOutput>& file);

    // Messages through host callback 0, filtered by the -V and -W levels.
    void vstatus(int level, const char* format, va_list args);
    void status(int level, const char* format, ...) VLX_PRINTF(3, 4);
    // Warnings, shown from the level of their catalogue row (see Diagnostics::vwarning).
    void vwarning(const DiagnosticLocation* location, const char* format, va_list args);
    void warning(const DiagnosticLocation* location, const char* format, ...) VLX_PRINTF(3, 4);
    // A warning text formatted earlier from the given row (null: a text without a row).
    void warningText(
        const MessageEntry* row, const DiagnosticLocation* location, const std::string& text);
    // Sends one complete text to host callback 0 when the entry is set.
    void sendMessage(const std::string& text) const;

    bool isAmsMode() const;
    bool isStrict() const { return diagnostics_.strict(); }
    bool allVariablesForOutput() const { return options_->allVariablesForOutput(); }
    bool allCurrentsForOutput() const { return options_->allCurrentsForOutput(); }
    bool createVerilogXml() const { return options_->createVerilogXml(); }
    bool fastCompact() const { return options_->fastCompact(); }
    bool floatingPointChecking() const { return options_->floatingPointChecking(); }
    int genvarUnrollDepth() const { return options_->unrollDepth(); }
    int statusLevel() const { return options_->statusLevel(); }
    IncludePath& includePath() { return includePath_; }
    const CompilerSettings::OverrideMap& paramOverrides() const
    {
        return options_->settings().paramOverrides();
    }
    const CompilerSettings::OverrideMap& controlParamOverrides() const
    {
        return options_->settings().controlParamOverrides();
    }
    const CompilerSettings::SuffixMap& moduleSuffixes() const
    {
        return options_->settings().moduleSuffixes();
    }

    // The configuration record of the run.
    AmsConfig& config() { return *config_; }
    const AmsConfig& config() const { return *config_; }
    CompilerOptions& options() { return *options_; }
    const CompilerOptions& options() const { return *options_; }
    WorkDatabase& workDatabase() { return workDatabase_; }
    const HostCallbacks* callbacks() const { return diagnostics_.callbacks(); }
    // The routes of the run's messages: the host, its levels and -strict.
    const Diagnostics& diagnostics() const { return diagnostics_; }
    // The run's console, which the session hands on to the work database, the model-library
    // build and the stages.
    const Console& console() const { return console_; }
    const std::string& versionText() const { return versionText_; }
    // The writers of the module descriptions that the run's designs use; whoever starts the
    // run sets them before its compilation units are prepared.
    void setModuleDescriber(const VLX::ModuleDescriber* describer) { describer_ = describer; }
    const VLX::ModuleDescriber* moduleDescriber() const { return describer_; }
    // Whether the process ends with this run, so that the compile mode may leave the modules of
    // its last unit to the end of the process once they are stored (see Design::storeAll);
    // false unless whoever starts the run says so.
    void setEndsProcess(bool ends) { endsProcess_ = ends; }
    bool endsProcess() const { return endsProcess_; }
    // The C identifiers given to symbols in this run (never cleared).
    VLX::CIdentifierSet& cIdentifiers() { return cIdentifiers_; }
    // Log files that this run has started: the first module writing one replaces it, later
    // ones append to it.
    std::set<std::string>& startedLogs() { return startedLogs_; }
    // The serial number of the next analog function call made in this run; the temporaries of
    // a call's expansion are named after it.
    unsigned nextFunctionCallSerial() { return nextFunctionCallSerial_++; }
    // The names of the analog functions declared so far in the module being parsed, shared by
    // every parse context of the run (the scanner asks it when the AMS language is disabled);
    // emptied when a module ends.
    std::set<std::string>& userFunctionNames() { return userFunctionNames_; }
    LeafTextHolds& leafTextHolds() { return leafTextHolds_; }
    FlowWalks& flowWalks() { return flowWalks_; }
    InvarianceRegistrations& invarianceRegistrations() { return invarianceRegistrations_; }
    // The number of the run's statement tree as it stands: it goes up whenever a statement of
    // the run takes another parent, and the ancestry a statement remembers holds while it stays
    // the same.
    unsigned long long statementTreeGeneration() const { return statementTreeGeneration_; }
    void noteStatementParentChanged() { ++statementTreeGeneration_; }
    // Set once the run has made a $fscanf or $sscanf call: until then no expression of the run
    // holds one, and the searches for them end at once.
    bool madeScanCalls() const { return madeScanCalls_; }
    void noteScanCall() { madeScanCalls_ = true; }
    // The next slot the variable dependency states give a symbol; a symbol keeps its slot
    // for the rest of the run.
    int takeFlowSlot() { return nextFlowSlot_++; }

    // --- Generate indices and genvar loops (statement unrolling) -----------------------------
    // The indices of the old-style generate statements being copied and the variables of the
    // genvar loops being checked, innermost first. Both are emptied when a module starts.
    std::deque<std::string>& generateIndexStack() { return generateIndexStack_; }
    std::deque<std::string>& genvarLoopStack() { return genvarLoopStack_; }
    // How many generate statements or genvar loops are being copied out at the moment; calls
    // that keep per-instance runtime state refuse to be copied while it is above 0.
    int& generateCopyDepth() { return generateCopyDepth_; }
    void clearGenerateStacks()
    {
        generateIndexStack_.clear();
        genvarLoopStack_.clear();
        generateCopyDepth_ = 0;
    }

private:
    bool overrideMode() const;

    bool forceAms_ = false;
    std::unique_ptr<AmsConfig> config_;
    std::string versionText_;
    std::unique_ptr<CompilerOptions> options_;
    Diagnostics diagnostics_;
    Console console_;
    IncludePath includePath_;
    WorkDatabase workDatabase_;
    const VLX::ModuleDescriber* describer_ = nullptr;
    bool endsProcess_ = false;
    VLX::CIdentifierSet cIdentifiers_;
    std::deque<std::string> generateIndexStack_;
    std::deque<std::string> genvarLoopStack_;
    int generateCopyDepth_ = 0;
    std::set<std::string> startedLogs_;
    unsigned nextFunctionCallSerial_ = 0;
    std::set<std::string> userFunctionNames_;
    LeafTextHolds leafTextHolds_;
    FlowWalks flowWalks_;
    int nextFlowSlot_ = 0;
    InvarianceRegistrations invarianceRegistrations_;
    unsigned long long statementTreeGeneration_ = 1;
    bool madeScanCalls_ = false;
};
