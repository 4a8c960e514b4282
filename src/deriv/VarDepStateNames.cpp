// The names a data-flow state registers with the name registry of its owner, for the code to
// declare: the derivative variables of a variable by the unknowns it depends on, and its
// stimulus derivative variables.
#include "deriv/VarDepState.h"
#include "module/Symbol.h"
#include "module/TempNameRegistry.h"

namespace VLX {

void VarDepState::registerDerivativeNames(
    const Symbol* symbol, const DependencyLevelMap& map, const DependencyLevelMap* registered)
{
    if (!owner_ || map.empty()) return;
    // One buffer for all the names: most are registered already and only looked up.
    std::string name = symbol->cIdentifier() + "_d";
    const std::size_t prefix = name.size();
    // The keys of both maps come in the same order: one walk along the registered map passes
    // over the names it gave, unless that map is so much larger that lookups cost less.
    const bool walk = registered && registered->size() <= 8 * map.size();
    DependencyLevelMap::const_iterator known;
    if (registered) known = registered->begin();
    for (const auto& entry : map) {
        if (walk) {
            int order = 1;
            while (known != registered->end() && (order = known->first.compare(entry.first)) < 0)
                ++known;
            if (known != registered->end() && order == 0) continue;
        } else if (registered && registered->count(entry.first) != 0) {
            continue;
        }
        name.resize(prefix);
        name += entry.first;
        if (symbol->kind() == 16)
            owner_->addDerivativePair(name, symbol->key());
        else
            owner_->declaredNames().insert(name);
    }
}

void VarDepState::registerStimulusNames(const Symbol* symbol, const StimulusNames& names)
{
    if (!owner_) return;
    for (const std::string& name : names)
        owner_->declaredNames().insert(symbol->cIdentifier() + "_d_" + name);
}

} // namespace VLX
