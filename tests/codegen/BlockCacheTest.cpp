// The block cache of the invariance optimisation: run numbering, the variables each run caches,
// the runs dropped for variables that have no cache field, and the save and restore lines.
#include <gtest/gtest.h>

#include <string>

#include "../expr/BindingStandIns.h"
#include "deriv/BlockCache.h"

namespace block_cache_test {

namespace {

using exprtest::ModuleStandIn;
using exprtest::StatementStandIn;
using VLX::BlockCache;

struct Statements {
    StatementStandIn first, second, dynamic, last, block;
};

// invariant (writes x, y), invariant (writes n), dynamic (writes z), invariant (writes x):
// runs 1 and 2 of one block.
void registerRuns(BlockCache& cache, Statements& s)
{
    cache.beginRun(&s.first);
    cache.recordName("x");
    cache.recordName("y");
    cache.recordName("n");
    cache.endRun(&s.dynamic);
    cache.recordName("z");
    cache.beginRun(&s.last);
    cache.recordName("x");
    cache.closeRun(&s.block);
}

TEST(BlockCache, RunsAreNumberedAndCacheWhatLaterCodeNeeds)
{
    ModuleStandIn module({{"x", 10}, {"y", 10}, {"z", 10}, {"n", 11}});
    module.addMemoryState("n");
    BlockCache cache;
    cache.init(&module, true);
    Statements s;
    registerRuns(cache, s);
    EXPECT_FALSE(cache.inRun());
    cache.decideCaches();

    EXPECT_EQ(cache.runCount(), 2);
    EXPECT_EQ(cache.runBeginningAt(&s.first), 1);
    EXPECT_EQ(cache.runBeginningAt(&s.second), 0);
    EXPECT_EQ(cache.runEndingAt(&s.dynamic), 1);
    EXPECT_EQ(cache.runBeginningAt(&s.last), 2);
    EXPECT_EQ(cache.runClosedBy(&s.block), 2);
    EXPECT_EQ(cache.runClosedBy(&s.first), 0);

    // x is written in both runs, n is a memory state; y is needed only inside run 1.
    std::string save1, restore1, save2, restore2;
    cache.emitCacheSave(save1, 1);
    cache.emitCacheRestore(restore1, 1);
    cache.emitCacheSave(save2, 2);
    cache.emitCacheRestore(restore2, 2);
    EXPECT_EQ(save1, "pPrivateInfo->_cache1_n = n;\npPrivateInfo->_cache1_x = x;\n");
    EXPECT_EQ(restore1, "n = pPrivateInfo->_cache1_n;\nx = pPrivateInfo->_cache1_x;\n");
    EXPECT_EQ(save2, "pPrivateInfo->_cache2_x = x;\n");
    EXPECT_EQ(restore2, "x = pPrivateInfo->_cache2_x;\n");
    std::string none;
    cache.emitCacheSave(none, 3);
    EXPECT_EQ(none, "");
}

TEST(BlockCache, AVariableAlsoWrittenOutsideRunsIsCached)
{
    ModuleStandIn module({{"x", 10}, {"y", 10}, {"z", 10}, {"n", 11}});
    BlockCache cache;
    cache.init(&module, true);
    Statements s;
    registerRuns(cache, s);
    cache.recordName("y"); // after the block, outside any run
    cache.decideCaches();
    EXPECT_EQ(cache.cachedByRun().at(1), (std::set<std::string> {"x", "y"}));
    EXPECT_EQ(cache.cachedByRun().at(2), (std::set<std::string> {"x"}));
}

// A string has no cache field: the runs that would have to cache it are dropped and run on
// every evaluation, without a guard, a save or a restore.
TEST(BlockCache, RunsThatWouldCacheAStringAreDropped)
{
    ModuleStandIn module({{"x", 10}, {"s", 12}, {"k", 11}});
    BlockCache cache;
    cache.init(&module, true);
    StatementStandIn a, b, c, d, e, block;
    cache.beginRun(&a);
    cache.recordName("s");
    cache.endRun(&b);
    cache.beginRun(&c);
    cache.recordName("s");
    cache.recordName("x");
    cache.endRun(&d);
    cache.beginRun(&e);
    cache.recordName("k");
    cache.recordName("x");
    cache.closeRun(&block);
    cache.decideCaches();
    EXPECT_EQ(cache.droppedRuns(), (std::set<BlockCache::RunNumber> {1, 2}));
    EXPECT_EQ(cache.runBeginningAt(&a), 0);
    EXPECT_EQ(cache.runEndingAt(&b), 0);
    EXPECT_EQ(cache.runBeginningAt(&c), 0);
    EXPECT_EQ(cache.runBeginningAt(&e), 3);
    EXPECT_EQ(cache.cachedByRun().count(2), 0u);
    std::string save;
    cache.emitCacheSave(save, 2);
    EXPECT_EQ(save, "");
    cache.emitCacheSave(save, 3);
    EXPECT_EQ(save, "pPrivateInfo->_cache3_x = x;\n");
}

} // namespace

} // namespace block_cache_test
