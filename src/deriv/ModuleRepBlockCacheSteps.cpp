// The steps of a module's completion that set up the block cache of the invariance
// optimisation: its start from the setting, its switch-off by time-varying constructs and the
// decision of what each run of invariant statements caches. ModuleRep::completeModule
// (FinishModule.cpp) calls them in their place among the other steps and hands the switch that
// the first two return on to the third.
#include "ast/stmt/StatementRep.h"
#include "deriv/BlockCache.h"
#include "deriv/stmt/StatementInvariance.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "module/CompletionRecords.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* blockCacheModuleName(const char* name)
{
    return name ? name : "";
}

} // namespace

BlockCacheSwitch ModuleRep::startInvarianceOptimisation(const CompilerSettings* settings)
{
    // The invariance optimisation starts from its setting; the classification passes of the
    // completion ask its switch.
    BlockCacheSwitch cacheSwitch;
    cacheSwitch.fromSetting = settings == nullptr || settings->invarianceOptimization();
    blockCache()->init(this, cacheSwitch.fromSetting);
    return cacheSwitch;
}

// Time-varying constructs switch the invariance optimisation off.
BlockCacheSwitch ModuleRep::reportTimeVarying(const BlockCacheSwitch& cacheSwitch)
{
    BlockCacheSwitch result = cacheSwitch;
    if (!timeVarying_) return result;
    result.timeVarying = true;
    warnAtName(
        context(), name(), VLX_MSG(ModuleTimeVaryingConstructs), blockCacheModuleName(name()));
    blockCache()->disable();
    return result;
}

// Numbers the runs of invariant statements of the analog block and decides what each caches;
// the memory states must be known.
BlockCachePlan ModuleRep::prepareBlockCache(const BlockCacheSwitch& cacheSwitch)
{
    BlockCachePlan plan;
    // The switch is the cache's: the two steps above alone turn the cache on and off.
    if (!analogBlock_ || !cacheSwitch.on()) return plan;
    BlockCache& cache = *blockCache();
    {
        InvarianceRegistration registration(*this);
        analogBlock_->registerInvariance();
    }
    cache.decideCaches();
    plan.registered = true;
    plan.runs = cache.runCount();
    plan.droppedRuns = cache.droppedRuns().size();
    for (const auto& [run, variables] : cache.cachedByRun()) {
        if (variables.empty()) continue;
        ++plan.cachingRuns;
        plan.cachedVariables += variables.size();
    }
    return plan;
}

} // namespace VLX
