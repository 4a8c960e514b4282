// The save and restore lines of the block cache's runs, and the guard that opens and closes
// each run, as the statements' C text writes them.
#include <string>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "deriv/BlockCache.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

// Builds the C text around a run of cached statements: an if on _execInvarCode holds the run's
// statements and then the lines that store its variables in pPrivateInfo, and the else branch
// loads them back. emitRunOpen has to be called before the run's statements and emitRunClose after
// them, with the same run number. Save and restore walk the same cachedByRun_ entry and name each
// field through fieldIdentifier, so both sides agree on the field.
std::string_view BlockCache::fieldIdentifier(const std::string& name) const
{
    const Symbol* symbol = module_ != nullptr ? module_->findSymbol(name) : nullptr;
    return symbol != nullptr ? std::string_view(symbol->cIdentifier()) : std::string_view();
}

// The cache fields of a run are "pPrivateInfo->_cache<run>_<C identifier>".
void BlockCache::emitCacheSave(std::string& text, RunNumber run)
{
    auto found = cachedByRun_.find(run);
    // A run with no entry, or a cache without a module, adds no lines; emitRunClose then still
    // writes balanced braces around its comments.
    if (found == cachedByRun_.end() || module_ == nullptr) return;
    const std::string number = std::to_string(run);
    for (const std::string& name : found->second)
        appendText(text, {"pPrivateInfo->_cache", number, "_", fieldIdentifier(name), " = ",
                             module_->getMangledSymbolName(name.c_str(), nullptr), ";\n"});
}

void BlockCache::emitCacheRestore(std::string& text, RunNumber run)
{
    auto found = cachedByRun_.find(run);
    if (found == cachedByRun_.end() || module_ == nullptr) return;
    const std::string number = std::to_string(run);
    for (const std::string& name : found->second)
        appendText(text, {module_->getMangledSymbolName(name.c_str(), nullptr), " = ",
                             "pPrivateInfo->_cache", number, "_", fieldIdentifier(name), ";\n"});
}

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
    emitCacheSave(text, run);
    // Closes the if that emitRunOpen left open. The save lines stand before it because they belong
    // to the pass that has just computed the values.
    c.close().open({"else"});
    c.line({"/* --- Cache var restore ---  blk:", number, tag, " */"});
    emitCacheRestore(text, run);
    c.close({"  /* end of _execInvarCode (blk:", number, tag, ") */"});
}

} // namespace VLX
