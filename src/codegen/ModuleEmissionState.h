// What the code generator keeps for one module while it writes the module's C text: the local
// names the load functions must declare and the block cache of the invariance optimisation.
// The module holds it out of line, so that the module's header stays free of the generator's
// types.
#pragma once

#include <memory>

#include "codegen/expr/TempNameRegistry.h"
#include "codegen/stmt/BlockCache.h"

namespace VLX {

class ModuleRep;

struct ModuleEmissionState {
    explicit ModuleEmissionState(ModuleRep* module)
        : blockCache(std::make_unique<BlockCache>(module, true))
    {
    }

    // The temporaries, derivative temporaries and derivative arrays registered module-wide.
    TempNameRegistry temporaries;
    // On for a new module; completion sets it from the settings.
    std::unique_ptr<BlockCache> blockCache;
};

} // namespace VLX
