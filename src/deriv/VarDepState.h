// What each real variable carries at one point of an analog block or function body: the
// unknowns its value depends on with their levels, the noise sources and the AC stimuli that
// reach it. Assigning also registers the derivative-variable names the generated C declares.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ast/expr/GenericExpr.h"

class TreeHost;
class Session;

namespace VLX {

class Symbol;
class TempNameRegistry;
class TopItem;

// Orders symbols by their key, so that walks never depend on heap addresses.
struct SymbolKeyLess {
    bool operator()(const Symbol* a, const Symbol* b) const;
};

// True for the kinds whose assignments the data flow follows: real, integer, string, genvar,
// real array and integer array variables.
bool isTrackedVariableKind(int kind);

class VarDepState {
public:
    using StimulusNames = std::set<std::string>;

    // The run hands out the slots of the variables (see store).
    VarDepState(Session& run, TempNameRegistry* owner, const VarDepState* copyFrom = nullptr);
    VarDepState(const VarDepState& other) = default;
    VarDepState& operator=(const VarDepState&) = delete;

    // Messages go to the anchor's parse context at the given name text (a scanned name, or
    // any text without a recorded origin).
    struct Anchor {
        TreeHost* context = nullptr;
        const char* name = nullptr;
    };

    // Strong update: the variable's map becomes the given one (erased when it is empty).
    void assign(const Anchor& anchor, const Symbol* symbol, DependencyLevelMap map);
    // Weak update: the given map is added, a shared unknown taking the larger level.
    void addAssignment(const Anchor& anchor, const Symbol* symbol, const DependencyLevelMap& map);
    void setNoiseSources(const Symbol* symbol, NoiseSourceSet sources);
    void addNoiseSources(const Symbol* symbol, const NoiseSourceSet& sources);
    void setAcStimNames(const Symbol* symbol, const StimulusNames& names);

    // A new state for a control-flow join, created through the owner item: a copy of the first
    // with the second's dependencies, noise sources and stimulus names added.
    static VarDepState* merge(const VarDepState* first, const VarDepState* second, TopItem* owner);
    // True when every variable carries the same dependencies with the same levels, the same
    // noise sources and the same stimulus names in both states.
    bool sameFacts(const VarDepState& other) const;

    DependencyLevelMap dependenciesOf(const Symbol* symbol) const;
    // The same dependencies without a copy: valid while the state is not changed.
    const DependencyLevelMap& dependenciesRef(const Symbol* symbol) const;
    // The same dependencies as the states share them, never changed; null when there are none.
    std::shared_ptr<const DependencyLevelMap> dependenciesShared(const Symbol* symbol) const;
    NoiseSourceSet noiseSourcesOf(const Symbol* symbol) const;
    StimulusNames acStimNamesOf(const Symbol* symbol) const;
    bool hasNoDependencies(const Symbol* symbol) const;
    bool hasNoNoiseSources(const Symbol* symbol) const;
    // False when no variable carries a stimulus name; true only means that one may.
    bool mayCarryStimuli() const { return mayCarryStimuli_; }
    TempNameRegistry* owner() const { return owner_; }

private:
    // What one variable carries. The facts and their parts are shared between the states of a
    // flow and never changed in place: a copy of a state copies pointers, an update replaces
    // what it changes. A null part is an empty one.
    struct Facts {
        std::shared_ptr<const DependencyLevelMap> dependencies;
        std::shared_ptr<const NoiseSourceSet> noiseSources;
        std::shared_ptr<const StimulusNames> acStimNames;
        // The map a strong update registered the derivative names of, and for which owner: an
        // update that gives the variable the same dependencies again under that owner finds
        // them registered and the facts unchanged.
        std::shared_ptr<const DependencyLevelMap> registeredMap;
        const TempNameRegistry* registeredFor = nullptr;
        // A map whose derivative names are all registered with the given owner: kept when a
        // join or weak update merges into registered dependencies, so that later updates look
        // up only the names they add.
        std::shared_ptr<const DependencyLevelMap> namedMap;
        const TempNameRegistry* namedFor = nullptr;
        bool empty() const { return !dependencies && !noiseSources && !acStimNames; }
    };
    // The facts of a variable sit in the slot the variable was given the first time any state
    // recorded something about it. The slots are kept in fixed-size chunks at the leaves of a
    // tree of nodes, `height_` levels of them over the chunks (height 0: the root is a chunk),
    // that the states of a flow share: a copy of a state copies the root, an update copies the
    // chunk it changes and the nodes above it, and a join keeps every subtree the two states
    // share. An empty slot has no symbol; a null chunk or node has only empty slots below it.
    using Entry = std::pair<const Symbol*, std::shared_ptr<const Facts>>;
    static constexpr std::size_t kSlotBits = 4;
    static constexpr std::size_t kChunkSlots = std::size_t(1) << kSlotBits;
    static constexpr std::size_t kFanOutBits = 4;
    static constexpr std::size_t kFanOut = std::size_t(1) << kFanOutBits;
    struct Chunk {
        Entry slots[kChunkSlots];
    };
    // A node's children are nodes one level down, or chunks right above the leaves.
    using TreePtr = std::shared_ptr<const void>;
    struct Node {
        TreePtr children[kFanOut];
    };
    // The child of a node at `level` (1 and up) that holds the slot.
    static std::size_t childIndex(std::size_t slot, int level)
    {
        return (slot >> (kSlotBits + kFanOutBits * static_cast<std::size_t>(level - 1))) &
            (kFanOut - 1);
    }
    // True when a tree of the height holds the slot.
    static bool holds(int height, std::size_t slot)
    {
        return (slot >> (kSlotBits + kFanOutBits * static_cast<std::size_t>(height))) == 0;
    }
    static TreePtr withEntry(const TreePtr& at, int level, std::size_t slot, Entry entry);
    TreePtr join(const TreePtr& ours, const TreePtr& theirs, int level, bool sameOwner);
    static bool sameTrees(
        const void* ours, int ourHeight, const void* theirs, int theirHeight, int level);
    // The tree grows to the height.
    void raiseTo(int height);

    const Entry* entryOf(const Symbol* symbol) const;
    // Registers the derivative names of the map's unknowns; those of `registered`, a map whose
    // names were registered with the owner for the same variable, are passed over.
    void registerDerivativeNames(const Symbol* symbol, const DependencyLevelMap& map,
        const DependencyLevelMap* registered = nullptr);
    // The variable's dependencies when their names are known to be registered with the owner.
    const DependencyLevelMap* registeredDependencies(const Facts& facts) const
    {
        return facts.dependencies && facts.namedMap == facts.dependencies &&
                facts.namedFor == owner_
            ? facts.dependencies.get()
            : nullptr;
    }
    // Records that the names of the variable's dependencies are registered with the owner.
    void markNamed(Facts& facts) const
    {
        facts.namedMap = facts.dependencies;
        facts.namedFor = owner_;
    }
    void registerStimulusNames(const Symbol* symbol, const StimulusNames& names);
    const Facts* factsOf(const Symbol* symbol) const;
    // Replaces the variable's facts with the given ones (its entry goes when they are empty).
    void store(const Symbol* symbol, Facts facts);
    Facts copyOf(const Symbol* symbol) const;
    // `registered`: the map's derivative names are known to be registered with the owner.
    void addDependencies(
        Facts& facts, const Symbol* symbol, const DependencyLevelMap& map, bool registered = false);
    static void addNoise(Facts& facts, const NoiseSourceSet& sources);
    void addStimuli(Facts& facts, const Symbol* symbol, const StimulusNames& names);

    TreePtr root_;
    int height_ = 0;
    Session* run_;
    TempNameRegistry* owner_;
    // Set when a stimulus name is given to a variable or comes over from another state.
    bool mayCarryStimuli_ = false;
};

// Adds every entry of `from` to `into`; a key in both takes the larger level.
void mergeDependencyLevels(DependencyLevelMap& into, const DependencyLevelMap& from);

} // namespace VLX
