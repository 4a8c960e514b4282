// Reaching-definition sets held as bits over a variable's numbered definitions.
#include "ast/stmt/DefinitionSet.h"

#include <algorithm>
#include <bitset>
#include <functional>

namespace VLX {

// Keeps a set of definitions as a bit per slot in a shared numbering, storing just the words from
// the first member to the last. Changes keep both end words nonzero, so two sets over the same
// numbering can be compared word by word. Sets with different numberings are compared through
// their address-sorted member lists, built on demand and dropped when a member is inserted. The
// visited marks live in the shared numbering, not in a set, so one walk can skip what another set
// already gave it.
uint64_t DefinitionSet::Slots::visitedWord(uint64_t key, size_t word) const
{
    for (const Visited& visited : visited_)
        if (visited.key == key) return word < visited.words.size() ? visited.words[word] : 0;
    return 0;
}

// Const because sets hold their slots as const; the marks are mutable. The result matters even
// after visitedWord was asked: a nested walk may have marked the slot since the caller read the
// word.
bool DefinitionSet::Slots::markVisited(uint64_t key, size_t slot) const
{
    auto found = std::find_if(visited_.begin(), visited_.end(),
        [key](const Visited& visited) { return visited.key == key; });
    if (found == visited_.end()) found = visited_.insert(visited_.end(), Visited {key, {}});
    size_t word = slot / 64;
    // Words grow on demand, and visitedWord reads those beyond the end as unvisited.
    if (word >= found->words.size()) found->words.resize(word + 1, 0);
    uint64_t bit = uint64_t(1) << (slot % 64);
    if ((found->words[word] & bit) != 0) return false;
    found->words[word] |= bit;
    return true;
}

DefinitionSet::DefinitionSet(std::initializer_list<StatementRep*> statements)
{
    for (StatementRep* statement : statements) insert(statement);
}

DefinitionSet::DefinitionSet(std::shared_ptr<const Slots> slots, std::vector<uint64_t> bits)
    : slots_(std::move(slots)), bits_(std::move(bits))
{
    normalize();
}

// For example, words {0, 0, 5, 0} become {5} with offset 2, which still means slots 128 and 130.
void DefinitionSet::normalize()
{
    while (!bits_.empty() && bits_.back() == 0) bits_.pop_back();
    size_t leading = 0;
    while (leading < bits_.size() && bits_[leading] == 0) ++leading;
    if (leading != 0) {
        bits_.erase(bits_.begin(), bits_.begin() + static_cast<std::ptrdiff_t>(leading));
        offset_ += leading;
    }
    if (bits_.empty()) offset_ = 0;
}

bool DefinitionSet::test(size_t slot) const
{
    return ((wordAt(slot / 64) >> (slot % 64)) & 1u) != 0;
}

// Linear search for the numbering's slot, or -1. A slot found does not mean membership, since the
// numbering may hold statements of other sets; callers test the bit as well.
long DefinitionSet::slotOf(const StatementRep* statement) const
{
    if (!slots_) return -1;
    for (size_t slot = 0; slot < slots_->size(); ++slot)
        if ((*slots_)[slot] == statement) return static_cast<long>(slot);
    return -1;
}

bool DefinitionSet::empty() const
{
    return bits_.empty();
}

size_t DefinitionSet::size() const
{
    size_t total = 0;
    for (uint64_t word : bits_) total += std::bitset<64>(word).count();
    return total;
}

size_t DefinitionSet::count(const StatementRep* statement) const
{
    long slot = slotOf(statement);
    return slot >= 0 && test(static_cast<size_t>(slot)) ? 1 : 0;
}

// Keeps the end words nonzero without normalize, because the word added at either end receives the
// new bit. With offset 3, slot 70 lies in word 1: two zero words go in front, the offset becomes 1
// and bit 6 is set.
void DefinitionSet::insert(StatementRep* statement)
{
    long slot = slotOf(statement);
    if (slot < 0) {
        // The slots may be shared with a walk's numbering or with other sets: a set made by hand
        // takes a copy of its own before it adds one.
        auto own = slots_ ? std::make_shared<Slots>(*slots_) : std::make_shared<Slots>();
        slot = static_cast<long>(own->size());
        own->push_back(statement);
        slots_ = std::move(own);
    }
    // The sorted list is stale from here on, and a reference obtained earlier from members() may
    // no longer be valid.
    sorted_.reset();
    size_t word = static_cast<size_t>(slot) / 64;
    if (bits_.empty()) {
        offset_ = word;
    } else if (word < offset_) {
        bits_.insert(bits_.begin(), offset_ - word, 0);
        offset_ = word;
    }
    if (word - offset_ >= bits_.size()) bits_.resize(word - offset_ + 1, 0);
    bits_[word - offset_] |= uint64_t(1) << (static_cast<size_t>(slot) % 64);
}

const std::vector<StatementRep*>& DefinitionSet::members() const
{
    if (!sorted_) {
        auto result = std::make_shared<std::vector<StatementRep*>>();
        result->reserve(size());
        forEachMember([&result](StatementRep* statement) { result->push_back(statement); });
        // std::less gives a total order even for pointers to unrelated objects, which the plain
        // operator does not promise.
        std::sort(result->begin(), result->end(), std::less<StatementRep*>());
        sorted_ = std::move(result);
    }
    return *sorted_;
}

bool DefinitionSet::includes(const DefinitionSet& other) const
{
    // Bits are comparable only when both sets number their slots alike; an empty other set passes
    // because the loop has nothing to check.
    if (slots_ == other.slots_ || other.bits_.empty()) {
        for (size_t word = 0; word < other.bits_.size(); ++word)
            if ((other.bits_[word] & ~wordAt(other.offset_ + word)) != 0) return false;
        return true;
    }
    const std::vector<StatementRep*>& ours = members();
    const std::vector<StatementRep*>& theirs = other.members();
    return std::includes(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
        std::less<StatementRep*>());
}

bool DefinitionSet::operator==(const DefinitionSet& other) const
{
    // The trimmed form is unique for a given numbering, so equal offsets and words mean equal
    // members.
    if (slots_ == other.slots_) return offset_ == other.offset_ && bits_ == other.bits_;
    return members() == other.members();
}

} // namespace VLX
