// The naming and registration of temporaries in the registry of the names a generated function
// declares.
#pragma once

#include <string>

#include "module/TempNameRegistry.h"

namespace VLX {

// Inserts the name (no change when present) and returns a copy of it.
std::string insertName(TempNameRegistry::NameSet& names, const std::string& name);
// "_t<number>", or "_t<number>_d<unknown>" when an unknown is given; registered in the
// registry when there is one.
std::string newTemp(TempNameRegistry* registry, int number, const char* unknown = nullptr);
// Registers the name when there is a registry.
void declareTemp(TempNameRegistry* registry, const std::string& name);
// "_t<number>_d<unknown>", registered.
std::string newDerivativeTemp(TempNameRegistry* registry, int number, const std::string& unknown);

} // namespace VLX
