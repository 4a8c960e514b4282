// The module's answer to whether a variable depends on a solution variable at a node (ddx asks
// it): the answers by dependency map are kept in the module while they cannot change.
#include <memory>
#include <string>
#include <utility>

#include "deriv/VarDepState.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// True when a solution variable the map holds is at the node.
bool mapReachesNode(const ModuleRep& module, const DependencyLevelMap& map, const std::string& node)
{
    for (const auto& entry : map) {
        if (isLimitTempName(entry.first)) {
            std::pair<std::string, std::string> split = module.dependencyName(entry.first);
            if (split.first == node || split.second == node) return true;
            continue;
        }
        // dependencyName without the copies: the unknown's pair, or the unknown and ground.
        if (const std::pair<std::string, std::string>* pair = module.registeredPair(entry.first)) {
            if (pair->first == node || pair->second == node) return true;
        } else if (entry.first == node || node == "0") {
            return true;
        }
    }
    return false;
}

// Node names are a few characters: compared in place, without a call per name.
bool sameNodeName(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    for (std::size_t i = 0; i < size; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// The nodes the map reaches, kept only when every entry is a registered unknown: a registered
// pair never changes, while a limiter's temporary and an unregistered name may answer otherwise
// later.
DependsOnAnswers answersOf(const ModuleRep& module, std::shared_ptr<const DependencyLevelMap> map)
{
    DependsOnAnswers answers;
    for (const auto& entry : *map) {
        const std::pair<std::string, std::string>* pair =
            isLimitTempName(entry.first) ? nullptr : module.registeredPair(entry.first);
        if (!pair) {
            answers.nodes.clear();
            answers.map = std::move(map);
            return answers;
        }
        answers.nodes.push_back(&pair->first);
        answers.nodes.push_back(&pair->second);
    }
    answers.map = std::move(map);
    answers.kept = true;
    return answers;
}

} // namespace

bool ModuleRep::variableDependsOn(
    const Symbol* symbol, const std::string& node, VarDepState* state) const
{
    if (!symbol || !state) return false;
    const DependencyLevelMap& map = state->dependenciesRef(symbol);
    if (map.empty()) return false;
    // A map found among the answers is the one they hold: they keep it alive at its address.
    auto& answers = dependsOnAnswers_;
    auto found = answers.find(&map);
    if (found == answers.end())
        found = answers.emplace(&map, answersOf(*this, state->dependenciesShared(symbol))).first;
    const DependsOnAnswers& known = found->second;
    if (!known.kept) return mapReachesNode(*this, map, node);
    for (const std::string* reached : known.nodes)
        if (sameNodeName(*reached, node)) return true;
    return false;
}

} // namespace VLX
