// The module's block cache of the invariance optimisation, made with the module: on for a new
// module until the completion sets it from the settings.
#include "deriv/BlockCache.h"
#include "module/ModuleRep.h"

namespace VLX {

std::shared_ptr<BlockCache> ModuleRep::newBlockCache(ModuleRep* module)
{
    return std::make_shared<BlockCache>(module, true);
}

bool ModuleRep::blockCacheOn() const
{
    return blockCache_->enabled();
}

} // namespace VLX
