// Naming and registration of temporaries.
#include "codegen/expr/TempNameRegistry.h"

#include "codegen/expr/CodeScratch.h"

namespace VLX {

std::string insertName(TempNameRegistry::NameSet& names, const std::string& name)
{
    names.insert(name);
    return name;
}

// Number 3 with unknown "a" gives "_t3_da".
std::string newTemp(TempNameRegistry* registry, int number, const char* unknown)
{
    std::string name = "_t" + std::to_string(number);
    if (unknown) {
        name += "_d";
        name += unknown;
    }
    // Without a registry the name is still returned, but nothing records it for declaration.
    // Asking again for a registered name changes nothing.
    if (registry) registry->declaredNames().insert(name);
    return name;
}

void declareTemp(TempNameRegistry* registry, const std::string& name)
{
    if (registry) registry->declaredNames().insert(name);
}

std::string newDerivativeTemp(TempNameRegistry* registry, int number, const std::string& unknown)
{
    // The pointer passed is never null, so the "_d" part is always present.
    return newTemp(registry, number, unknown.c_str());
}

} // namespace VLX
