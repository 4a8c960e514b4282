// The steps of a module's completion that set up the block cache of the invariance
// optimisation: its start from the setting, its switch-off by time-varying constructs and the
// decision of what each run of invariant statements caches. ModuleRep::completeModule
// (FinishModule.cpp) calls them in their place among the other steps.
#include "ast/stmt/StatementRep.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/stmt/BlockCache.h"
#include "codegen/stmt/StatementInvariance.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* blockCacheModuleName(const char* name)
{
    return name ? name : "";
}

} // namespace

void ModuleRep::startInvarianceOptimisation(const CompilerSettings* settings)
{
    // The invariance optimisation starts from its setting; the classification passes of the
    // completion ask its switch.
    emission_->blockCache->init(this, settings == nullptr || settings->invarianceOptimization());
}

// Time-varying constructs switch the invariance optimisation off.
void ModuleRep::reportTimeVarying()
{
    if (!timeVarying_) return;
    warnAtName(
        context(), name(), VLX_MSG(ModuleTimeVaryingConstructs), blockCacheModuleName(name()));
    emission_->blockCache->disable();
}

// Numbers the runs of invariant statements of the analog block and decides what each caches;
// the memory states must be known.
void ModuleRep::prepareBlockCache()
{
    if (!analogBlock_ || !emission_->blockCache->enabled()) return;
    {
        InvarianceRegistration registration(*this);
        analogBlock_->registerInvariance();
    }
    emission_->blockCache->decideCaches();
}

} // namespace VLX
