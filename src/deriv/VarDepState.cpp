// Strong and weak updates, joins and queries of the variable dependency state.
#include "deriv/VarDepState.h"

#include <algorithm>

#include "codegen/expr/TempNameRegistry.h"
#include "driver/Messages.h"
#include "driver/TopItem.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

bool isRealKind(int kind)
{
    return kind == 10 || kind == 16;
}

} // namespace

bool SymbolKeyLess::operator()(const Symbol* a, const Symbol* b) const
{
    if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
    return a->key() < b->key();
}

bool isTrackedVariableKind(int kind)
{
    return kind == 10 || kind == 11 || kind == 12 || kind == 15 || kind == 16 || kind == 17;
}

void mergeDependencyLevels(DependencyLevelMap& into, const DependencyLevelMap& from)
{
    for (const auto& entry : from) {
        auto found = into.find(entry.first);
        if (found == into.end())
            into.insert(entry);
        else
            found->second = std::max(found->second, entry.second);
    }
}

VarDepState::VarDepState(TempNameRegistry* owner, const VarDepState* copyFrom) : owner_(owner)
{
    if (copyFrom) {
        dependencies_ = copyFrom->dependencies_;
        noiseSources_ = copyFrom->noiseSources_;
        acStimNames_ = copyFrom->acStimNames_;
    }
}

void VarDepState::registerDerivativeNames(const Symbol* symbol, const DependencyLevelMap& map)
{
    if (!owner_) return;
    for (const auto& entry : map) {
        std::string name = symbol->cIdentifier() + "_d" + entry.first;
        if (symbol->kind() == 16)
            owner_->addDerivativePair(name, symbol->key());
        else
            insertName(owner_->declaredNames(), name);
    }
}

void VarDepState::assign(const Anchor& anchor, const Symbol* symbol, const DependencyLevelMap& map)
{
    if (!symbol) return;
    if (isRealKind(symbol->kind())) {
        if (map.empty()) {
            dependencies_.erase(symbol);
            return;
        }
        dependencies_[symbol] = map;
        registerDerivativeNames(symbol, map);
        return;
    }
    if (!map.empty())
        warnAtName(1, anchor.context, anchor.name,
            "Variable '%s' isn't real-valued; derivatives will be ignored.",
            symbol->hierarchicalName().c_str());
}

void VarDepState::addAssignment(
    const Anchor& anchor, const Symbol* symbol, const DependencyLevelMap& map)
{
    if (!symbol) return;
    if (isRealKind(symbol->kind())) {
        registerDerivativeNames(symbol, map);
        mergeDependencyLevels(dependencies_[symbol], map);
        return;
    }
    if (!map.empty())
        warnAtName(1, anchor.context, anchor.name,
            "Variable '%s' isn't real-valued; derivatives will be ignored",
            symbol->hierarchicalName().c_str());
}

void VarDepState::setNoiseSources(const Symbol* symbol, NoiseSourceSet sources)
{
    if (sources.empty())
        noiseSources_.erase(symbol);
    else
        noiseSources_[symbol] = std::move(sources);
}

void VarDepState::addNoiseSources(const Symbol* symbol, const NoiseSourceSet& sources)
{
    mergeNoiseSources(noiseSources_[symbol], sources);
}

void VarDepState::setAcStimNames(const Symbol* symbol, const StimulusNames& names)
{
    if (names.empty()) {
        acStimNames_.erase(symbol);
        return;
    }
    acStimNames_[symbol] = names;
    if (owner_)
        for (const std::string& name : names)
            insertName(owner_->declaredNames(), symbol->cIdentifier() + "_d_" + name);
}

VarDepState* VarDepState::merge(const VarDepState* first, const VarDepState* second, TopItem* owner)
{
    VarDepState* result = owner ? owner->cloneVarDepState(first) : nullptr;
    if (!result) return nullptr;
    if (!second) return result;
    Anchor none;
    for (const auto& entry : second->dependencies_)
        result->addAssignment(none, entry.first, entry.second);
    for (const auto& entry : second->noiseSources_)
        result->addNoiseSources(entry.first, entry.second);
    // The stimuli of both paths reach the join: a variable keeps every stimulus derivative.
    for (const auto& entry : second->acStimNames_) {
        StimulusNames names = result->acStimNamesOf(entry.first);
        names.insert(entry.second.begin(), entry.second.end());
        result->setAcStimNames(entry.first, names);
    }
    return result;
}

DependencyLevelMap VarDepState::dependenciesOf(const Symbol* symbol) const
{
    auto found = dependencies_.find(symbol);
    return found == dependencies_.end() ? DependencyLevelMap() : found->second;
}

NoiseSourceSet VarDepState::noiseSourcesOf(const Symbol* symbol) const
{
    auto found = noiseSources_.find(symbol);
    return found == noiseSources_.end() ? NoiseSourceSet() : found->second;
}

VarDepState::StimulusNames VarDepState::acStimNamesOf(const Symbol* symbol) const
{
    auto found = acStimNames_.find(symbol);
    return found == acStimNames_.end() ? StimulusNames() : found->second;
}

bool VarDepState::hasNoDependencies(const Symbol* symbol) const
{
    auto found = dependencies_.find(symbol);
    return found == dependencies_.end() || found->second.empty();
}

bool VarDepState::hasNoNoiseSources(const Symbol* symbol) const
{
    auto found = noiseSources_.find(symbol);
    return found == noiseSources_.end() || found->second.empty();
}

} // namespace VLX
