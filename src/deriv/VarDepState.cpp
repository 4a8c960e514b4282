// Strong and weak updates, joins and queries of the variable dependency state.
#include "deriv/VarDepState.h"

#include <algorithm>

#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/Messages.h"
#include "driver/ground/TopItem.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// The kinds whose variables take dependency maps in assign and addAssignment; for any other kind a
// non-empty map is dropped with a warning. Both values are also among those isTrackedVariableKind
// accepts.
bool isRealKind(int kind)
{
    return kind == 10 || kind == 16;
}

} // namespace

// A strict order for sorted containers: null comes before every symbol, and two nulls are
// equivalent, so neither is less than the other. Symbols with equal keys are equivalent too, even
// at different addresses.
bool SymbolKeyLess::operator()(const Symbol* a, const Symbol* b) const
{
    if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
    return a->key() < b->key();
}

// Wider than isRealKind: kinds 11, 12, 15 and 17 pass here, though assign takes no dependencies
// for them.
bool isTrackedVariableKind(int kind)
{
    return kind == 10 || kind == 11 || kind == 12 || kind == 15 || kind == 16 || kind == 17;
}

namespace {

// True when looking the keys of `from` up one by one in `into` takes fewer comparisons than a
// walk along both maps.
bool fewerLookups(const DependencyLevelMap& into, const DependencyLevelMap& from)
{
    // Estimates the comparisons of one lookup as the number of halvings that bring the size down
    // to 1, plus one. With 1000 keys in `into` the depth is 10, so 5 keys cost 50 against 1005 for
    // the walk and are looked up; 200 keys cost 2000 against 1200 and are walked. An empty `into`
    // gives n < n, which is false, so it takes the walk.
    std::size_t depth = 1;
    for (std::size_t size = into.size(); size > 1; size >>= 1) ++depth;
    return from.size() * depth < into.size() + from.size();
}

// True when `added` raises a level of `existing` or adds a key to it.
bool raisesLevels(const DependencyLevelMap& existing, const DependencyLevelMap& added)
{
    // Only asks, changing nothing, so that a caller can skip copying a shared map when the merge
    // would leave it as it is.
    if (fewerLookups(existing, added)) {
        for (const auto& entry : added) {
            auto found = existing.find(entry.first);
            if (found == existing.end() || found->second < entry.second) return true;
        }
        return false;
    }
    // Both maps hold their keys in the same order: one walk along them.
    auto at = existing.begin();
    for (const auto& entry : added) {
        // After the inner loop a positive order means that `at` stands on a larger key, so the
        // wanted one is absent. With existing {a:2, c:1} and added {b:1} the walk stops on c and
        // reports a raise.
        int order = 1;
        while (at != existing.end() && (order = at->first.compare(entry.first)) < 0) ++at;
        if (at == existing.end() || order > 0 || at->second < entry.second) return true;
        // The matched key can be passed, since the next key of `added` is larger.
        ++at;
    }
    return false;
}

} // namespace

void mergeDependencyLevels(DependencyLevelMap& into, const DependencyLevelMap& from)
{
    // A key in both maps ends with the higher of its levels, so merging the same map twice changes
    // nothing more.
    if (fewerLookups(into, from)) {
        for (const auto& entry : from) {
            // try_emplace leaves a level already present untouched, hence the separate step that
            // raises it.
            auto [found, added] = into.try_emplace(entry.first, entry.second);
            if (!added) found->second = std::max(found->second, entry.second);
        }
        return;
    }
    // One walk along both maps; a new key goes in right before the first larger one.
    auto at = into.begin();
    for (const auto& entry : from) {
        int order = 1;
        while (at != into.end() && (order = at->first.compare(entry.first)) < 0) ++at;
        if (at != into.end() && order == 0) {
            at->second = std::max(at->second, entry.second);
            ++at;
        } else {
            // Inserting leaves `at` valid and on the larger key, which the next key of `from` may
            // match. Merging {b:3, c:1} into {a:1, c:2} puts b before c, then finds c and keeps
            // its 2.
            into.emplace_hint(at, entry.first, entry.second);
        }
    }
}

VarDepState::VarDepState(Session& run, TempNameRegistry* owner, const VarDepState* copyFrom)
    : run_(&run), owner_(owner)
{
    // The copy takes over the root pointer, not the entries. This works because updates build new
    // nodes along their path instead of changing those the two states share. The owner comes from
    // the argument, so facts registered for the source's owner do not count as registered for a
    // different one.
    if (copyFrom) {
        root_ = copyFrom->root_;
        height_ = copyFrom->height_;
        mayCarryStimuli_ = copyFrom->mayCarryStimuli_;
    }
}

const VarDepState::Entry* VarDepState::entryOf(const Symbol* symbol) const
{
    // The slot number sits on the symbol itself. A null symbol or one not numbered yet has no
    // entry.
    int number = symbol != nullptr ? symbol->flowSlot() : -1;
    if (number < 0) return nullptr;
    std::size_t slot = static_cast<std::size_t>(number);
    // A slot beyond what a tree of this height can hold was never stored in this state, though
    // another state may have it.
    if (!holds(height_, slot)) return nullptr;
    const void* at = root_.get();
    for (int level = height_; level > 0 && at != nullptr; --level)
        at = static_cast<const Node*>(at)->children[childIndex(slot, level)].get();
    if (at == nullptr) return nullptr;
    const Entry& entry = static_cast<const Chunk*>(at)->slots[slot % kChunkSlots];
    // An entry without facts is how store leaves a variable whose facts were removed, so it reads
    // as absent.
    return entry.second ? &entry : nullptr;
}

// The facts are owned by the tree's entries: a later store for the symbol may free them, so
// callers copy what they need first.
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

// Replaces the variable's facts whole. The symbol may be null only with empty facts, which return
// before it is dereferenced.
void VarDepState::store(const Symbol* symbol, Facts facts)
{
    bool present = entryOf(symbol) != nullptr;
    // Nothing to remove: no slot number is used up and the tree stays shared.
    if (facts.empty() && !present) return;
    if (symbol->flowSlot() < 0) symbol->setFlowSlot(run_->takeFlowSlot());
    std::size_t slot = static_cast<std::size_t>(symbol->flowSlot());
    // Grows just far enough for the slot, before withEntry descends, as the descent relies on the
    // slot fitting the height.
    int height = height_;
    while (!holds(height, slot)) ++height;
    raiseTo(height);
    Entry entry;
    // Empty facts leave the entry blank, which clears the slot.
    if (!facts.empty()) entry = Entry(symbol, std::make_shared<const Facts>(std::move(facts)));
    root_ = withEntry(root_, height_, slot, std::move(entry));
}

// Returns a new subtree with the entry in place, copying one node per level and the chunk at the
// bottom. Subtrees off that path stay shared, and states that hold the old root still see the old
// entry.
VarDepState::TreePtr VarDepState::withEntry(
    const TreePtr& at, int level, std::size_t slot, Entry entry)
{
    if (level == 0) {
        auto chunk = at ? std::make_shared<Chunk>(*static_cast<const Chunk*>(at.get()))
                        : std::make_shared<Chunk>();
        chunk->slots[slot % kChunkSlots] = std::move(entry);
        return chunk;
    }
    auto node =
        at ? std::make_shared<Node>(*static_cast<const Node*>(at.get())) : std::make_shared<Node>();
    // The node was just copied, so this child pointer belongs to the copy; replacing it does not
    // reach the original.
    TreePtr& child = node->children[childIndex(slot, level)];
    child = withEntry(child, level - 1, slot, std::move(entry));
    return node;
}

// Each added level puts the former tree under child 0, where the slots it already holds are looked
// up from the new root. An empty tree only has its height raised.
void VarDepState::raiseTo(int height)
{
    for (; height_ < height; ++height_) {
        if (!root_) continue;
        auto node = std::make_shared<Node>();
        node->children[0] = std::move(root_);
        root_ = std::move(node);
    }
}

void VarDepState::addDependencies(
    Facts& facts, const Symbol* symbol, const DependencyLevelMap& map, bool registered)
{
    // Taken before the map changes, because it tells whether the names already in the variable's
    // own map were registered.
    const bool named = registeredDependencies(facts) != nullptr;
    if (!registered)
        registerDerivativeNames(symbol, map, named ? facts.dependencies.get() : nullptr);
    if (map.empty()) return;
    // The map's names are registered now: so are those of what it merges into when the
    // variable's own were.
    if (!facts.dependencies) {
        facts.dependencies = std::make_shared<const DependencyLevelMap>(map);
        markNamed(facts);
        return;
    }
    // Replaced only when the added map raises or adds a level.
    if (raisesLevels(*facts.dependencies, map)) {
        // The map may be shared with other states, so the merge goes into a copy. When nothing is
        // raised the old pointer stays, which lets addAssignment see that there is nothing to
        // store.
        auto merged = std::make_shared<DependencyLevelMap>(*facts.dependencies);
        mergeDependencyLevels(*merged, map);
        facts.dependencies = std::move(merged);
        // The merged map holds the old names as well, so it counts as named only if those were
        // registered too.
        if (named) markNamed(facts);
    }
}

void VarDepState::addNoise(Facts& facts, const NoiseSourceSet& sources)
{
    if (sources.empty()) return;
    if (!facts.noiseSources) {
        facts.noiseSources = std::make_shared<const NoiseSourceSet>(sources);
        return;
    }
    // Joined in a copy, as the set may be shared. An unchanged size is taken to mean that no
    // source was new, and the old set stays so that callers can compare pointers.
    auto merged = std::make_shared<NoiseSourceSet>(*facts.noiseSources);
    mergeNoiseSources(*merged, sources);
    if (merged->size() != facts.noiseSources->size()) facts.noiseSources = std::move(merged);
}

void VarDepState::addStimuli(Facts& facts, const Symbol* symbol, const StimulusNames& names)
{
    registerStimulusNames(symbol, names);
    if (names.empty()) return;
    // Setting a variable's stimuli to none does not turn this off again, so true means only that
    // some variable may carry stimuli.
    mayCarryStimuli_ = true;
    if (!facts.acStimNames) {
        facts.acStimNames = std::make_shared<const StimulusNames>(names);
        return;
    }
    auto joined = std::make_shared<StimulusNames>(*facts.acStimNames);
    joined->insert(names.begin(), names.end());
    if (joined->size() != facts.acStimNames->size()) facts.acStimNames = std::move(joined);
}

// A strong update: the map replaces the variable's former dependencies, while its noise sources
// and stimuli stay. An empty map removes the dependencies.
void VarDepState::assign(const Anchor& anchor, const Symbol* symbol, DependencyLevelMap map)
{
    if (!symbol) return;
    if (isRealKind(symbol->kind())) {
        const Facts* current = factsOf(symbol);
        // None before and none after: returns without copying facts or touching the tree.
        if (map.empty() && (current == nullptr || !current->dependencies)) return;
        Facts facts = current != nullptr ? *current : Facts();
        if (map.empty()) {
            facts.dependencies.reset();
        } else {
            // The same levels, already registered for this owner by an earlier assign: nothing to
            // do. The pointer test matters because a merge or join gives the variable another map,
            // after which registeredMap no longer matches and the names are registered again.
            if (facts.dependencies && facts.registeredMap == facts.dependencies &&
                facts.registeredFor == owner_ && *facts.dependencies == map)
                return;
            // Must come before the map is moved from below, and still sees the former dependencies
            // in `facts`.
            registerDerivativeNames(symbol, map, registeredDependencies(facts));
            facts.dependencies = std::make_shared<const DependencyLevelMap>(std::move(map));
            facts.registeredMap = facts.dependencies;
            facts.registeredFor = owner_;
            markNamed(facts);
        }
        store(symbol, std::move(facts));
        return;
    }
    if (!map.empty())
        warnAtName(anchor.context, anchor.name, VLX_MSG(VariableNotRealDerivativesIgnored),
            symbol->hierarchicalName().c_str());
}

// A weak update: the former dependencies remain and levels only rise. A variable at {x:2} given
// {x:1, y:1} ends at {x:2, y:1}.
void VarDepState::addAssignment(
    const Anchor& anchor, const Symbol* symbol, const DependencyLevelMap& map)
{
    if (!symbol) return;
    if (isRealKind(symbol->kind())) {
        Facts facts = copyOf(symbol);
        // Holding the old map keeps its address from being reused, so a different pointer
        // afterwards proves a change. Without one the store, and the path copy it costs, is
        // skipped.
        auto before = facts.dependencies;
        addDependencies(facts, symbol, map);
        if (facts.dependencies != before) store(symbol, std::move(facts));
        return;
    }
    if (!map.empty())
        warnAtName(anchor.context, anchor.name, VLX_MSG(VariableNotRealDerivativesIgnoredNoStop),
            symbol->hierarchicalName().c_str());
}

void VarDepState::setNoiseSources(const Symbol* symbol, NoiseSourceSet sources)
{
    // Most variables carry no noise before or after: their facts are not copied.
    const Facts* current = factsOf(symbol);
    if (sources.empty() && (current == nullptr || !current->noiseSources)) return;
    Facts facts = current != nullptr ? *current : Facts();
    if (sources.empty()) {
        // Drops the noise part alone; store clears the whole entry if no other part remains.
        facts.noiseSources.reset();
    } else {
        facts.noiseSources = std::make_shared<const NoiseSourceSet>(std::move(sources));
    }
    store(symbol, std::move(facts));
}

// Adds to what the variable has, where setNoiseSources replaces it. Unlike the dependency updates,
// it does not look at the symbol's kind.
void VarDepState::addNoiseSources(const Symbol* symbol, const NoiseSourceSet& sources)
{
    Facts facts = copyOf(symbol);
    auto before = facts.noiseSources;
    addNoise(facts, sources);
    if (facts.noiseSources != before) store(symbol, std::move(facts));
}

void VarDepState::setAcStimNames(const Symbol* symbol, const StimulusNames& names)
{
    // Most variables carry no stimulus before or after: their facts are not copied.
    const Facts* current = factsOf(symbol);
    if (names.empty() && (current == nullptr || !current->acStimNames)) return;
    Facts facts = current != nullptr ? *current : Facts();
    if (names.empty()) {
        facts.acStimNames.reset();
    } else {
        facts.acStimNames = std::make_shared<const StimulusNames>(names);
        // Names are registered only when there are some; clearing the stimuli registers nothing.
        registerStimulusNames(symbol, names);
        mayCarryStimuli_ = true;
    }
    store(symbol, std::move(facts));
}

VarDepState* VarDepState::merge(const VarDepState* first, const VarDepState* second, TopItem* owner)
{
    // The result starts as the owner's clone of the first state, and the second is joined into it.
    // Without an owner or a clone there is no result; without a second state the clone is returned
    // as it is.
    VarDepState* result = owner ? owner->cloneVarDepState(first) : nullptr;
    if (!result) return nullptr;
    if (!second) return result;
    result->mayCarryStimuli_ = result->mayCarryStimuli_ || second->mayCarryStimuli_;
    // A part that came from an update under this owner had its names registered then: a part
    // the two states share is left as it is, one that only the second carries is shared.
    bool sameOwner = result->owner_ == second->owner_;
    // Both trees must have the same height before join, which steps down them level by level.
    result->raiseTo(second->height_);
    // The second's tree as one of the result's height: its root is the first child all the way
    // down.
    TreePtr theirs = second->root_;
    // The wrapping nodes are new and `theirs` is a local pointer, so the second state keeps its
    // own root and height.
    for (int height = second->height_; theirs && height < result->height_; ++height) {
        auto node = std::make_shared<Node>();
        node->children[0] = std::move(theirs);
        theirs = std::move(node);
    }
    result->root_ = result->join(result->root_, theirs, result->height_, sameOwner);
    return result;
}

// The subtree at the level that holds both; slots are joined in their order.
VarDepState::TreePtr VarDepState::join(
    const TreePtr& ours, const TreePtr& theirs, int level, bool sameOwner)
{
    // With the same owner, equal pointers settle a whole subtree at once, and one that only the
    // second state has is shared. With different owners even a shared subtree is walked, because
    // its names must be registered under the result's owner.
    if (!theirs || (sameOwner && (ours == theirs || !ours))) return ours ? ours : theirs;
    if (level > 0) {
        // Joined children go into a copy, since the first state may still hold this node.
        auto node = ours ? std::make_shared<Node>(*static_cast<const Node*>(ours.get()))
                         : std::make_shared<Node>();
        const Node& theirNode = *static_cast<const Node*>(theirs.get());
        for (std::size_t index = 0; index < kFanOut; ++index)
            node->children[index] =
                join(node->children[index], theirNode.children[index], level - 1, sameOwner);
        return node;
    }
    const Chunk& theirChunk = *static_cast<const Chunk*>(theirs.get());
    auto joined = ours ? std::make_shared<Chunk>(*static_cast<const Chunk*>(ours.get()))
                       : std::make_shared<Chunk>();
    for (std::size_t slot = 0; slot < kChunkSlots; ++slot) {
        const Entry& their = theirChunk.slots[slot];
        // The second state knows nothing of this variable, so the first state's entry stands.
        if (!their.second) continue;
        Entry& our = joined->slots[slot];
        bool both = our.second != nullptr;
        // The same shortcut as for subtrees, for one entry: take theirs whole or keep the shared
        // one.
        if (sameOwner && (!both || our.second == their.second)) {
            if (!both) our = their;
            continue;
        }
        // A slot number belongs to one symbol, so both entries in the slot describe the same
        // variable.
        const Symbol* symbol = their.first;
        const Facts& added = *their.second;
        Facts facts = both ? *our.second : Facts();
        if (added.dependencies) {
            // The map is shared along with the mark that its names are registered. registeredMap
            // is not carried over, so a later assign registers again.
            if (sameOwner && !facts.dependencies) {
                facts.dependencies = added.dependencies;
                facts.namedMap = added.namedMap;
                facts.namedFor = added.namedFor;
            } else if (!(sameOwner && facts.dependencies == added.dependencies))
                addDependencies(
                    facts, symbol, *added.dependencies, registeredDependencies(added) != nullptr);
        }
        // Noise sources have no names to register here, so sharing the set does not depend on the
        // owner.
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
                addStimuli(facts, symbol, *added.acStimNames);
        }
        our = Entry(symbol, std::make_shared<const Facts>(std::move(facts)));
    }
    return joined;
}

namespace {

// A missing part and an empty one count as the same. Equal pointers save comparing contents.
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
    // The sizes must be compared first: this form of is_permutation reads as many elements of `b`
    // as `a` has.
    return a->size() == b->size() && std::is_permutation(a->begin(), a->end(), b->begin());
}

} // namespace

// Trees of different heights can still be equal, so the comparison starts at the greater height.
bool VarDepState::sameFacts(const VarDepState& other) const
{
    int height = std::max(height_, other.height_);
    return sameTrees(root_.get(), height_, other.root_.get(), other.height_, height);
}

// The subtrees at the level of trees of the given heights; a tree lower than the level stands
// as the first child all the way down.
bool VarDepState::sameTrees(
    const void* ours, int ourHeight, const void* theirs, int theirHeight, int level)
{
    // A subtree sits at one level only.
    if (ours == theirs) return true;
    if (level > 0) {
        auto child = [level](const void* at, int height, std::size_t index) -> const void* {
            // A tree too low for this level stands in for child 0, and its other children are
            // missing.
            if (at == nullptr || level > height) return index == 0 ? at : nullptr;
            return static_cast<const Node*>(at)->children[index].get();
        };
        // With heights 1 and 2 the start is level 2: the lower tree is compared with the other's
        // child 0, both at height 1, and the remaining children of the taller tree must hold no
        // facts.
        for (std::size_t index = 0; index < kFanOut; ++index)
            if (!sameTrees(child(ours, ourHeight, index), std::min(ourHeight, level - 1),
                    child(theirs, theirHeight, index), std::min(theirHeight, level - 1), level - 1))
                return false;
        return true;
    }
    const Chunk* ourChunk = static_cast<const Chunk*>(ours);
    const Chunk* theirChunk = static_cast<const Chunk*>(theirs);
    for (std::size_t slot = 0; slot < kChunkSlots; ++slot) {
        // A missing chunk reads as one without facts, so it equals a chunk whose entries were all
        // cleared.
        const Facts* our = ourChunk ? ourChunk->slots[slot].second.get() : nullptr;
        const Facts* their = theirChunk ? theirChunk->slots[slot].second.get() : nullptr;
        if (our == their) continue;
        if (!our || !their) return false;
        // Only the three parts count; the marks of what was registered, and for which owner, do
        // not make states differ.
        if (!sameParts(our->dependencies, their->dependencies) ||
            !sameNoiseSources(our->noiseSources, their->noiseSources) ||
            !sameParts(our->acStimNames, their->acStimNames))
            return false;
    }
    return true;
}

// Returns a copy that later updates of the state do not affect, at the price of copying the map.
DependencyLevelMap VarDepState::dependenciesOf(const Symbol* symbol) const
{
    const Facts* facts = factsOf(symbol);
    return facts && facts->dependencies ? *facts->dependencies : DependencyLevelMap();
}

// Avoids the copy, but the reference may dangle once the variable's facts are replaced. Variables
// without dependencies all give the same static empty map.
const DependencyLevelMap& VarDepState::dependenciesRef(const Symbol* symbol) const
{
    static const DependencyLevelMap none;
    const Facts* facts = factsOf(symbol);
    return facts && facts->dependencies ? *facts->dependencies : none;
}

// The caller shares ownership, so the map outlives later updates. Null stands for no dependencies.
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

// True for an unknown variable, for a missing map and for an empty one alike.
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
