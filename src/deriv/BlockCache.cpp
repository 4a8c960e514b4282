// The runs, records and cache decisions of the invariance optimisation; the save and restore
// lines are written with the C text (codegen/stmt/BlockCacheText.cpp).
#include "deriv/BlockCache.h"

#include <typeinfo>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// Numbers the runs of invariant statements and works out which variables each must cache. A
// registration pass opens and closes runs and records the names written meanwhile; decideCaches
// then folds those records into per-run sets, and the run queries answer from the begin and end
// tables. Queries made before decideCaches cannot yet leave out dropped runs.
void BlockCache::init(ModuleRep* module, bool enabled)
{
    module_ = module;
    enabled_ = enabled;
}

void BlockCache::beginRun(const StatementRep* statement)
{
    ++runCounter_;
    inRun_ = true;
    runBegin_[statement] = runCounter_;
}

void BlockCache::endRun(const StatementRep* statement)
{
    inRun_ = false;
    runEnd_[statement] = runCounter_;
}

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
    // The counter only grows, so checking the last entry keeps the list free of duplicates: writes
    // in runs 1, 1 and 3 give {1, 3}.
    std::vector<RunNumber>& runs = writtenInRun_[name];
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

void BlockCache::recordInlineAssignTargets(GenericExpr* expression)
{
    if (expression == nullptr) return;
    ExprCollection found;
    // The class has no subclasses, so its type is compared, not cast to.
    expression->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return typeid(node) == typeid(InlineAssn);
    });
    // The exact type match makes the static_cast valid; a target that is not a SymbolicIdentifier
    // is passed over.
    for (GenericExpr* node : found)
        if (auto* target =
                dynamic_cast<SymbolicIdentifier*>(static_cast<InlineAssn*>(node)->target()))
            recordName(target->resolvedName());
}

bool BlockCache::isCacheableKind(const std::string& name) const
{
    const Symbol* symbol = module_ != nullptr ? module_->findSymbol(name) : nullptr;
    return symbol != nullptr && (symbol->kind() == SymbolReal || symbol->kind() == SymbolInteger);
}

void BlockCache::decideCaches()
{
    cachedByRun_.clear();
    droppedRuns_.clear();
    for (const auto& [name, runs] : writtenInRun_) {
        // A variable written in one run alone still holds that run's value when it is skipped. If
        // runs 1 and 2 both write it, skipping run 1 would leave run 2's value in place, so both
        // need a cache.
        bool cached = (module_ != nullptr && module_->isMemoryState(name)) ||
            writtenOutside_.count(name) != 0 || runs.size() >= 2;
        if (!cached) continue;
        if (!isCacheableKind(name)) {
            droppedRuns_.insert(runs.begin(), runs.end());
            continue;
        }
        for (RunNumber run : runs) cachedByRun_[run].insert(name);
    }
    // Erased only after the loop, because the names come in no fixed order and a later one could
    // add a dropped run's entry again.
    for (RunNumber run : droppedRuns_) cachedByRun_.erase(run);
}

BlockCache::RunNumber BlockCache::lookUp(const RunTable& runs, const StatementRep* statement) const
{
    auto found = runs.find(statement);
    // Zero can mean "none" because beginRun increments the counter before using it, making 1 the
    // first run.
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

} // namespace VLX
