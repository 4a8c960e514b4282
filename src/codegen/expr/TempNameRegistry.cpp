// Naming and registration of temporaries.
#include "codegen/expr/TempNameRegistry.h"

#include "codegen/expr/CodeScratch.h"

namespace VLX {

TempNameSet::TempNameSet(std::initializer_list<std::string> names)
{
    for (const std::string& name : names) insert(name);
}

TempNameSet::TempNameSet(const TempNameSet& other) : ordered_(other.ordered_)
{
    index_.reserve(ordered_.size());
    for (const std::string& name : ordered_) index_.insert(name);
}

TempNameSet& TempNameSet::operator=(const TempNameSet& other)
{
    if (this != &other) {
        TempNameSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool TempNameSet::insert(const std::string& name)
{
    if (index_.count(name) != 0) return false;
    index_.insert(*ordered_.insert(name).first);
    return true;
}

std::string insertName(TempNameRegistry::NameSet& names, const std::string& name)
{
    names.insert(name);
    return name;
}

std::string newTemp(TempNameRegistry* registry, int number, const char* unknown)
{
    std::string name = "_t" + std::to_string(number);
    if (unknown) {
        name += "_d";
        name += unknown;
    }
    if (registry) registry->declaredNames().insert(name);
    return name;
}

void declareTemp(TempNameRegistry* registry, const std::string& name)
{
    if (registry) registry->declaredNames().insert(name);
}

std::string newDerivativeTemp(TempNameRegistry* registry, int number, const std::string& unknown)
{
    return newTemp(registry, number, unknown.c_str());
}

} // namespace VLX
