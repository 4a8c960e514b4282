// The block cache of the invariance optimisation: runs of consecutive invariant statements are
// numbered from 1, the variables written inside and outside runs are recorded, and the variables
// each run must save in the private data when it executes (and restore when it is skipped) are
// decided and written. The completion decides it (ModuleRepBlockCacheSteps.cpp); the statement
// emitters read it through the virtual queries, and its lines are written with the C text
// (codegen/stmt/BlockCacheText.cpp).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace VLX {

class GenericExpr;
class ModuleRep;
class StatementRep;

class BlockCache {
public:
    using RunNumber = long long;
    BlockCache() = default;
    BlockCache(ModuleRep* module, bool enabled) : module_(module), enabled_(enabled) { }
    virtual ~BlockCache() = default;

    void init(ModuleRep* module, bool enabled);
    bool enabled() const { return enabled_; }
    void disable() { enabled_ = false; }

    // --- Registration ----------------------------------------------------------------------
    bool inRun() const { return inRun_; }
    // A new run begins at the statement.
    void beginRun(const StatementRep* statement);
    // The open run ends before the statement.
    void endRun(const StatementRep* statement);
    // The open run ends at the end of the block.
    void closeRun(const StatementRep* block);
    // A variable written by an assignment, a loop or a scan task.
    void recordName(const std::string& name);
    // The variables the expression writes as a side effect (scan targets, seeds, ...).
    void recordWrittenVariables(GenericExpr* expression);
    // The targets of the inline assignments inside the expression.
    void recordInlineAssignTargets(GenericExpr* expression);
    // Reads are not recorded: a variable keeps its value in the instance between evaluations,
    // so a read alone never needs a cache.

    // Decides which variables each run caches, once the registration pass has run and the
    // memory states are known. A variable that must be cached but is neither real nor integer
    // has no cache field: the runs that write it are dropped and run on every evaluation.
    void decideCaches();

    // --- Emission --------------------------------------------------------------------------
    // The run that begins at the statement, ends before it, or closes at the block's end; 0
    // when there is none.
    virtual RunNumber runBeginningAt(const StatementRep* statement);
    virtual RunNumber runEndingAt(const StatementRep* statement);
    virtual RunNumber runClosedBy(const StatementRep* block);
    // "pPrivateInfo->_cache<N>_<variable> = <storage>;" per cached variable of the run, in name
    // order, and the same assignments reversed; nothing for a run without cached variables.
    virtual void emitCacheSave(std::string& text, RunNumber run);
    virtual void emitCacheRestore(std::string& text, RunNumber run);

    // The guard that opens a run, and its closing: the saves inside the executing branch, the
    // restores in the other. Tag (a) closes before a statement that ends the run, tag (b) at
    // the end of the block.
    static void emitRunOpen(std::string& text, RunNumber run);
    void emitRunClose(std::string& text, RunNumber run, bool atBlockEnd);

    const std::map<RunNumber, std::set<std::string>>& cachedByRun() const { return cachedByRun_; }
    const std::set<RunNumber>& droppedRuns() const { return droppedRuns_; }
    RunNumber runCount() const { return runCounter_; }

private:
    // The variable's C name in the field names of the runs (empty for a name with no symbol).
    std::string_view fieldIdentifier(const std::string& name) const;
    bool isCacheableKind(const std::string& name) const;
    using RunTable = std::unordered_map<const StatementRep*, RunNumber>;
    RunNumber lookUp(const RunTable& runs, const StatementRep* statement) const;

    ModuleRep* module_ = nullptr;
    bool enabled_ = false;
    bool inRun_ = false;
    RunNumber runCounter_ = 0;
    // The runs each variable is written in, ascending and each once (the run counter only
    // grows), and the variables written outside every run. Only looked up and folded into the
    // ordered tables below, so the order of their entries never reaches the text.
    std::unordered_map<std::string, std::vector<RunNumber>> writtenInRun_;
    std::unordered_set<std::string> writtenOutside_;
    std::map<RunNumber, std::set<std::string>> cachedByRun_;
    std::set<RunNumber> droppedRuns_;
    // Looked up by statement identity only; never iterated.
    RunTable runBegin_;
    RunTable runEnd_;
    RunTable runBlockEnd_;
};

} // namespace VLX
