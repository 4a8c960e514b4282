// Strong and weak updates, joins and queries of the variable dependency state.
#include "deriv/VarDepState.h"

#include <algorithm>

#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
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
        auto [found, added] = into.try_emplace(entry.first, entry.second);
        if (!added) found->second = std::max(found->second, entry.second);
    }
}

VarDepState::VarDepState(Session& run, TempNameRegistry* owner, const VarDepState* copyFrom)
    : run_(&run), owner_(owner)
{
    if (copyFrom) {
        chunks_ = copyFrom->chunks_;
        mayCarryStimuli_ = copyFrom->mayCarryStimuli_;
    }
}

const VarDepState::Entry* VarDepState::entryOf(const Symbol* symbol) const
{
    int slot = symbol != nullptr ? symbol->flowSlot() : -1;
    if (slot < 0) return nullptr;
    std::size_t chunk = static_cast<std::size_t>(slot) / kChunkSlots;
    if (chunk >= chunks_.size() || !chunks_[chunk]) return nullptr;
    const Entry& entry = chunks_[chunk]->slots[static_cast<std::size_t>(slot) % kChunkSlots];
    return entry.second ? &entry : nullptr;
}

const VarDepState::Facts* VarDepState::factsOf(const Symbol* symbol) const
{
    const Entry* entry = entryOf(symbol);
    return entry != nullptr ? entry->second.get() : nullptr;
}

VarDepState::Facts VarDepState::copyOf(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return facts ? *facts : Facts();
}

void VarDepState::store(const Symbol* symbol, Facts facts)
{
    bool present = entryOf(symbol) != nullptr;
    if (facts.empty() && !present) return;
    if (symbol->flowSlot() < 0) symbol->setFlowSlot(run_->takeFlowSlot());
    std::size_t slot = static_cast<std::size_t>(symbol->flowSlot());
    std::size_t index = slot / kChunkSlots;
    if (chunks_.size() <= index) chunks_.resize(index + 1);
    auto chunk =
        chunks_[index] ? std::make_shared<Chunk>(*chunks_[index]) : std::make_shared<Chunk>();
    Entry& entry = chunk->slots[slot % kChunkSlots];
    if (facts.empty())
        entry = Entry();
    else
        entry = Entry(symbol, std::make_shared<const Facts>(std::move(facts)));
    chunks_[index] = std::move(chunk);
}

void VarDepState::addDependencies(Facts& facts, const Symbol* symbol, const DependencyLevelMap& map)
{
    registerDerivativeNames(symbol, map);
    if (map.empty()) return;
    if (!facts.dependencies) {
        facts.dependencies = std::make_shared<const DependencyLevelMap>(map);
        return;
    }
    // Replaced only when the added map raises or adds a level.
    for (const auto& entry : map) {
        auto found = facts.dependencies->find(entry.first);
        if (found == facts.dependencies->end() || found->second < entry.second) {
            auto merged = std::make_shared<DependencyLevelMap>(*facts.dependencies);
            mergeDependencyLevels(*merged, map);
            facts.dependencies = std::move(merged);
            return;
        }
    }
}

void VarDepState::addNoise(Facts& facts, const NoiseSourceSet& sources)
{
    if (sources.empty()) return;
    if (!facts.noiseSources) {
        facts.noiseSources = std::make_shared<const NoiseSourceSet>(sources);
        return;
    }
    auto merged = std::make_shared<NoiseSourceSet>(*facts.noiseSources);
    mergeNoiseSources(*merged, sources);
    if (merged->size() != facts.noiseSources->size()) facts.noiseSources = std::move(merged);
}

void VarDepState::addStimuli(Facts& facts, const Symbol* symbol, const StimulusNames& names)
{
    registerStimulusNames(symbol, names);
    if (names.empty()) return;
    mayCarryStimuli_ = true;
    if (!facts.acStimNames) {
        facts.acStimNames = std::make_shared<const StimulusNames>(names);
        return;
    }
    auto joined = std::make_shared<StimulusNames>(*facts.acStimNames);
    joined->insert(names.begin(), names.end());
    if (joined->size() != facts.acStimNames->size()) facts.acStimNames = std::move(joined);
}

void VarDepState::assign(const Anchor& anchor, const Symbol* symbol, DependencyLevelMap map)
{
    if (!symbol) return;
    if (isRealKind(symbol->kind())) {
        Facts facts = copyOf(symbol);
        if (map.empty()) {
            if (!facts.dependencies) return;
            facts.dependencies.reset();
        } else {
            if (facts.dependencies && facts.registeredMap == facts.dependencies &&
                facts.registeredFor == owner_ && *facts.dependencies == map)
                return;
            registerDerivativeNames(symbol, map);
            facts.dependencies = std::make_shared<const DependencyLevelMap>(std::move(map));
            facts.registeredMap = facts.dependencies;
            facts.registeredFor = owner_;
        }
        store(symbol, std::move(facts));
        return;
    }
    if (!map.empty())
        warnAtName(1, anchor.context, anchor.name, VLX_MSG(VariableNotRealDerivativesIgnored),
            symbol->hierarchicalName().c_str());
}

void VarDepState::addAssignment(
    const Anchor& anchor, const Symbol* symbol, const DependencyLevelMap& map)
{
    if (!symbol) return;
    if (isRealKind(symbol->kind())) {
        Facts facts = copyOf(symbol);
        auto before = facts.dependencies;
        addDependencies(facts, symbol, map);
        if (facts.dependencies != before) store(symbol, std::move(facts));
        return;
    }
    if (!map.empty())
        warnAtName(1, anchor.context, anchor.name, VLX_MSG(VariableNotRealDerivativesIgnoredNoStop),
            symbol->hierarchicalName().c_str());
}

void VarDepState::setNoiseSources(const Symbol* symbol, NoiseSourceSet sources)
{
    Facts facts = copyOf(symbol);
    if (sources.empty()) {
        if (!facts.noiseSources) return;
        facts.noiseSources.reset();
    } else {
        facts.noiseSources = std::make_shared<const NoiseSourceSet>(std::move(sources));
    }
    store(symbol, std::move(facts));
}

void VarDepState::addNoiseSources(const Symbol* symbol, const NoiseSourceSet& sources)
{
    Facts facts = copyOf(symbol);
    auto before = facts.noiseSources;
    addNoise(facts, sources);
    if (facts.noiseSources != before) store(symbol, std::move(facts));
}

void VarDepState::setAcStimNames(const Symbol* symbol, const StimulusNames& names)
{
    Facts facts = copyOf(symbol);
    if (names.empty()) {
        if (!facts.acStimNames) return;
        facts.acStimNames.reset();
    } else {
        facts.acStimNames = std::make_shared<const StimulusNames>(names);
        registerStimulusNames(symbol, names);
        mayCarryStimuli_ = true;
    }
    store(symbol, std::move(facts));
}

VarDepState* VarDepState::merge(const VarDepState* first, const VarDepState* second, TopItem* owner)
{
    VarDepState* result = owner ? owner->cloneVarDepState(first) : nullptr;
    if (!result) return nullptr;
    if (!second) return result;
    result->mayCarryStimuli_ = result->mayCarryStimuli_ || second->mayCarryStimuli_;
    // A part that came from an update under this owner had its names registered then: a part
    // the two states share is left as it is, one that only the second carries is shared.
    bool sameOwner = result->owner_ == second->owner_;
    if (result->chunks_.size() < second->chunks_.size())
        result->chunks_.resize(second->chunks_.size());
    for (std::size_t index = 0; index < second->chunks_.size(); ++index) {
        const ChunkPtr& theirChunk = second->chunks_[index];
        ChunkPtr& ourChunk = result->chunks_[index];
        if (!theirChunk || (sameOwner && (ourChunk == theirChunk || !ourChunk))) {
            if (theirChunk && !ourChunk) ourChunk = theirChunk;
            continue;
        }
        auto joined = ourChunk ? std::make_shared<Chunk>(*ourChunk) : std::make_shared<Chunk>();
        for (std::size_t slot = 0; slot < kChunkSlots; ++slot) {
            const Entry& theirs = theirChunk->slots[slot];
            if (!theirs.second) continue;
            Entry& ours = joined->slots[slot];
            bool both = ours.second != nullptr;
            if (sameOwner && (!both || ours.second == theirs.second)) {
                if (!both) ours = theirs;
                continue;
            }
            const Symbol* symbol = theirs.first;
            const Facts& added = *theirs.second;
            Facts facts = both ? *ours.second : Facts();
            if (added.dependencies) {
                if (sameOwner && !facts.dependencies)
                    facts.dependencies = added.dependencies;
                else if (!(sameOwner && facts.dependencies == added.dependencies))
                    result->addDependencies(facts, symbol, *added.dependencies);
            }
            if (added.noiseSources) {
                if (!facts.noiseSources)
                    facts.noiseSources = added.noiseSources;
                else if (facts.noiseSources != added.noiseSources)
                    addNoise(facts, *added.noiseSources);
            }
            // The stimuli of both paths reach the join: a variable keeps every stimulus
            // derivative.
            if (added.acStimNames) {
                if (sameOwner && !facts.acStimNames)
                    facts.acStimNames = added.acStimNames;
                else if (!(sameOwner && facts.acStimNames == added.acStimNames))
                    result->addStimuli(facts, symbol, *added.acStimNames);
            }
            ours = Entry(symbol, std::make_shared<const Facts>(std::move(facts)));
        }
        ourChunk = std::move(joined);
    }
    return result;
}

namespace {

template <class Part>
bool sameParts(const std::shared_ptr<const Part>& a, const std::shared_ptr<const Part>& b)
{
    if (a == b) return true;
    if (!a || !b) return (a ? a->empty() : true) && (b ? b->empty() : true);
    return *a == *b;
}

// Noise sources are kept in the order they were added: compared as sets.
bool sameNoiseSources(
    const std::shared_ptr<const NoiseSourceSet>& a, const std::shared_ptr<const NoiseSourceSet>& b)
{
    if (a == b) return true;
    if (!a || !b) return (a ? a->empty() : true) && (b ? b->empty() : true);
    return a->size() == b->size() && std::is_permutation(a->begin(), a->end(), b->begin());
}

} // namespace

bool VarDepState::sameFacts(const VarDepState& other) const
{
    std::size_t count = std::max(chunks_.size(), other.chunks_.size());
    for (std::size_t index = 0; index < count; ++index) {
        const Chunk* ourChunk = index < chunks_.size() ? chunks_[index].get() : nullptr;
        const Chunk* theirChunk =
            index < other.chunks_.size() ? other.chunks_[index].get() : nullptr;
        if (ourChunk == theirChunk) continue;
        for (std::size_t slot = 0; slot < kChunkSlots; ++slot) {
            const Facts* ours = ourChunk ? ourChunk->slots[slot].second.get() : nullptr;
            const Facts* theirs = theirChunk ? theirChunk->slots[slot].second.get() : nullptr;
            if (ours == theirs) continue;
            if (!ours || !theirs) return false;
            if (!sameParts(ours->dependencies, theirs->dependencies) ||
                !sameNoiseSources(ours->noiseSources, theirs->noiseSources) ||
                !sameParts(ours->acStimNames, theirs->acStimNames))
                return false;
        }
    }
    return true;
}

DependencyLevelMap VarDepState::dependenciesOf(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return facts && facts->dependencies ? *facts->dependencies : DependencyLevelMap();
}

const DependencyLevelMap& VarDepState::dependenciesRef(const Symbol* symbol) const
{
    static const DependencyLevelMap none;
    const Facts* facts = factsOf(symbol);
    return facts && facts->dependencies ? *facts->dependencies : none;
}

std::shared_ptr<const DependencyLevelMap> VarDepState::dependenciesShared(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return facts ? facts->dependencies : nullptr;
}

NoiseSourceSet VarDepState::noiseSourcesOf(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return facts && facts->noiseSources ? *facts->noiseSources : NoiseSourceSet();
}

VarDepState::StimulusNames VarDepState::acStimNamesOf(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return facts && facts->acStimNames ? *facts->acStimNames : StimulusNames();
}

bool VarDepState::hasNoDependencies(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return !facts || !facts->dependencies || facts->dependencies->empty();
}

bool VarDepState::hasNoNoiseSources(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return !facts || !facts->noiseSources || facts->noiseSources->empty();
}

} // namespace VLX
