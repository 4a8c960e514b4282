// The block cache of the invariance optimisation as the statement emitters read it: the runs of
// invariant statements, numbered from 1, and the save and restore lines of the variables each
// run caches in the private data.
#pragma once

#include <string>

namespace VLX {

class StatementRep;

class BlockCache {
public:
    virtual ~BlockCache() = default;
    // The run that begins at the statement, ends just before it, or is still open at the end
    // of the block; 0 for none.
    virtual long long runBeginningAt(const StatementRep* statement) = 0;
    virtual long long runEndingAt(const StatementRep* statement) = 0;
    virtual long long runClosedBy(const StatementRep* block) = 0;
    // "pPrivateInfo->_cache<N>_<variable> = <storage>;" per cached variable of the run, and
    // the same assignments reversed.
    virtual void emitCacheSave(std::string& text, int indentation, long long run) = 0;
    virtual void emitCacheRestore(std::string& text, int indentation, long long run) = 0;
};

} // namespace VLX
