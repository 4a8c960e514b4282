// The pass-driven emission of the analog block (see ModePassDriver.h).
#include "codegen/ModePassDriver.h"

#include "codegen/ModuleEmissionState.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

constexpr unsigned kDefaultMode = 2;
constexpr std::size_t kModePassTextReserve = 1 << 20;

// Puts the mode word back to its default when the passes end, however they end.
struct DefaultModeGuard {
    ModuleRep& module;
    ~DefaultModeGuard() { module.setEmissionMode(kDefaultMode); }
};

} // namespace

std::string runModePasses(ModuleRep& module, const ModePasses& passes, const ModeTextWriter& write)
{
    DefaultModeGuard guard {module};
    std::string text;
    text.reserve(kModePassTextReserve);
    ReadNameLedger& names = module.readNames();
    module.setEmissionMode(passes.first);
    names.clear();
    write(text, passes.first);
    // Every repeat pass takes the queued names in, and a name taken in is never queued again,
    // so the passes end once the block reads no new name.
    while (names.takeInQueued()) {
        module.setEmissionMode(passes.repeat);
        write(text, passes.repeat);
    }
    text.clear();
    module.setEmissionMode(passes.final);
    write(text, passes.final);
    return text;
}

} // namespace VLX
