// The runs, records, cache decisions and save/restore lines of the invariance optimisation.
#include "codegen/stmt/BlockCache.h"

#include <typeinfo>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

void BlockCache::init(ModuleRep* module, bool enabled)
{
    module_ = module;
    enabled_ = enabled;
}

// Opens a numbered run at its first statement. Names recorded from here until endRun or closeRun
// are booked to this number, so runs cannot nest.
void BlockCache::beginRun(const StatementRep* statement)
{
    // The counter moves before the number is taken, because lookUp answers 0 for "no run".
    ++runCounter_;
    inRun_ = true;
    runBegin_[statement] = runCounter_;
}

// Files the current number under the last statement of the run. The counter stays as it is, so the
// begin and end tables give the same number for one run.
void BlockCache::endRun(const StatementRep* statement)
{
    inRun_ = false;
    runEnd_[statement] = runCounter_;
}

// The counterpart of endRun for a run that lasts to the end of its block: the key is the block, in
// a table of its own, so emission can tell the two endings apart.
void BlockCache::closeRun(const StatementRep* block)
{
    inRun_ = false;
    runBlockEnd_[block] = runCounter_;
}

void BlockCache::recordName(const std::string& name)
{
    if (!inRun_) {
        writtenOutside_.insert(name);
        return;
    }
    std::vector<RunNumber>& runs = writtenInRun_[name];
    // Run numbers only grow, so comparing with the last entry is enough to keep the list free of
    // duplicates. A name written twice in run 3 and once in run 5 gives {3, 5}, and decideCaches
    // can take the size as the number of runs.
    if (runs.empty() || runs.back() != runCounter_) runs.push_back(runCounter_);
}

void BlockCache::recordWrittenVariables(GenericExpr* expression)
{
    if (expression == nullptr) return;
    ExprCollection written;
    expression->collectWrittenVariables(written);
    for (GenericExpr* node : written)
        if (const SymbolicIdentifier* identifier = node->asIdentifier())
            recordName(identifier->resolvedName());
}

// Assignments nested inside an expression write variables too. A target that is not a plain
// identifier is passed over.
void BlockCache::recordInlineAssignTargets(GenericExpr* expression)
{
    if (expression == nullptr) return;
    ExprCollection found;
    // The class has no subclasses, so its type is compared, not cast to.
    expression->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return typeid(node) == typeid(InlineAssn);
    });
    for (GenericExpr* node : found)
        if (auto* target =
                dynamic_cast<SymbolicIdentifier*>(static_cast<InlineAssn*>(node)->target()))
            recordName(target->resolvedName());
}

// Only real and integer scalars qualify; an unknown name or a null module gives false, which makes
// decideCaches drop the runs that write the name.
bool BlockCache::isCacheableKind(const std::string& name) const
{
    const Symbol* symbol = module_ != nullptr ? module_->findSymbol(name) : nullptr;
    return symbol != nullptr && (symbol->kind() == SymbolReal || symbol->kind() == SymbolInteger);
}

// Must follow the recording of all writes, since one later write outside a run can change the
// answer. The results are rebuilt from the records each time.
void BlockCache::decideCaches()
{
    cachedByRun_.clear();
    droppedRuns_.clear();
    for (const auto& [name, runs] : writtenInRun_) {
        // A name written in a single run, nowhere outside, and not a memory state needs no cache
        // field.
        bool cached = (module_ != nullptr && module_->isMemoryState(name)) ||
            writtenOutside_.count(name) != 0 || runs.size() >= 2;
        if (!cached) continue;
        if (!isCacheableKind(name)) {
            // One name that needs a cache but cannot have one disqualifies every run that writes
            // it, not just the name.
            droppedRuns_.insert(runs.begin(), runs.end());
            continue;
        }
        for (RunNumber run : runs) cachedByRun_[run].insert(name);
    }
    // Erased after the loop, since a later name may still drop a run that already has entries.
    // With real x in runs 2 and 3 and an array in run 3 and outside, run 3 goes and run 2 keeps x.
    for (RunNumber run : droppedRuns_) cachedByRun_.erase(run);
}

// Gives 0 both for a statement that marks no run and for a dropped run, so callers see a dropped
// run as ordinary code.
BlockCache::RunNumber BlockCache::lookUp(const RunTable& runs, const StatementRep* statement) const
{
    auto found = runs.find(statement);
    if (found == runs.end() || droppedRuns_.count(found->second) != 0) return 0;
    return found->second;
}

BlockCache::RunNumber BlockCache::runBeginningAt(const StatementRep* statement)
{
    return lookUp(runBegin_, statement);
}

BlockCache::RunNumber BlockCache::runEndingAt(const StatementRep* statement)
{
    return lookUp(runEnd_, statement);
}

BlockCache::RunNumber BlockCache::runClosedBy(const StatementRep* block)
{
    return lookUp(runBlockEnd_, block);
}

std::string_view BlockCache::fieldIdentifier(const std::string& name) const
{
    const Symbol* symbol = module_ != nullptr ? module_->findSymbol(name) : nullptr;
    return symbol != nullptr ? std::string_view(symbol->cIdentifier()) : std::string_view();
}

// The cache fields of a run are "pPrivateInfo->_cache<run>_<C identifier>".
void BlockCache::emitCacheSave(std::string& text, RunNumber run)
{
    auto found = cachedByRun_.find(run);
    // A run may survive with nothing to cache; it then gets no save lines.
    if (found == cachedByRun_.end() || module_ == nullptr) return;
    const std::string number = std::to_string(run);
    for (const std::string& name : found->second)
        appendText(text, {"pPrivateInfo->_cache", number, "_", fieldIdentifier(name), " = ",
                             module_->getMangledSymbolName(name.c_str(), nullptr), ";\n"});
}

// Mirrors emitCacheSave with the sides swapped. Both must build the field name alike: for run 4
// and identifier x, _cache4_x.
void BlockCache::emitCacheRestore(std::string& text, RunNumber run)
{
    auto found = cachedByRun_.find(run);
    if (found == cachedByRun_.end() || module_ == nullptr) return;
    const std::string number = std::to_string(run);
    for (const std::string& name : found->second)
        appendText(text, {module_->getMangledSymbolName(name.c_str(), nullptr), " = ",
                             "pPrivateInfo->_cache", number, "_", fieldIdentifier(name), ";\n"});
}

// Leaves the generated brace open: the run's statements go next, then emitRunClose with the same
// number.
void BlockCache::emitRunOpen(std::string& text, RunNumber run)
{
    CWriter(text).open(
        {"if(pPrivateInfo->_execInvarCode)   /* (blk:", std::to_string(run), ") */"});
}

void BlockCache::emitRunClose(std::string& text, RunNumber run, bool atBlockEnd)
{
    const std::string number = std::to_string(run);
    const char* tag = atBlockEnd ? "(b)" : "(a)";
    CWriter c(text);
    c.line({"/* --- Cache var load ---  blk:", number, atBlockEnd ? "" : " ", tag, " */"});
    // Saved after the run's statements, still inside the if branch, so the fields take the final
    // values; the else branch puts them back when the statements are skipped.
    emitCacheSave(text, run);
    c.close().open({"else"});
    c.line({"/* --- Cache var restore ---  blk:", number, tag, " */"});
    emitCacheRestore(text, run);
    c.close({"  /* end of _execInvarCode (blk:", number, tag, ") */"});
}

} // namespace VLX
