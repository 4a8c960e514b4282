// The statements that may have given a variable its value at one read: the reaching definitions
// a statement keeps for every name it reads. A set taken from a walk's table shares the walk's
// numbering of the variable's definitions and holds one bit a definition, so that the reads of a
// long chain of definitions (each read reached by all the definitions before it) cost a bit per
// definition instead of a tree node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace VLX {

class StatementRep;

class DefinitionSet {
public:
    // The definitions of one variable by slot, in the order the walk numbered them; the walk
    // only appends, so a slot keeps its statement. The slots also note, per key, which of them
    // a walk over the members of the sets that share them has visited (forEachMemberOnce).
    class Slots : public std::vector<StatementRep*> {
    public:
        using std::vector<StatementRep*>::vector;
        // The visited slots of the key among those of word `word` (64 slots a word).
        uint64_t visitedWord(uint64_t key, size_t word) const;
        // Marks the slot visited under the key; false when it was already.
        bool markVisited(uint64_t key, size_t slot) const;

    private:
        struct Visited {
            uint64_t key;
            std::vector<uint64_t> words;
        };
        mutable std::vector<Visited> visited_;
    };

    DefinitionSet() = default;
    DefinitionSet(std::initializer_list<StatementRep*> statements);
    // Slot s is a member when bit s of `bits` is set; every set slot exists in `slots`.
    DefinitionSet(std::shared_ptr<const Slots> slots, std::vector<uint64_t> bits);

    // Becomes the set over `slots` whose bits are the `count` words given, the first of which
    // holds slots 64 * firstWord to 64 * firstWord + 63; reuses the storage the set holds. The set
    // keeps the words from its first member to its last only, so that a set of a few late
    // definitions of a long chain is a word or two, however many slots come before: the words
    // given are those, neither end word zero.
    void assign(const std::shared_ptr<const Slots>& slots, size_t firstWord, const uint64_t* words,
        size_t count)
    {
        if (slots_ != slots) slots_ = slots;
        offset_ = firstWord;
        bits_.assign(words, words + count);
        sorted_.reset();
    }

    bool empty() const;
    size_t size() const;
    size_t count(const StatementRep* statement) const;
    void insert(StatementRep* statement);
    // The members in the order of their addresses (the null definition first), as an ordered
    // set of pointers gives them; worked out once and kept with the set.
    const std::vector<StatementRep*>& members() const;
    // Calls visit(statement) for every member, in the order of the slots: for walks whose result
    // does not depend on the order.
    template <class Visit>
    void forEachMember(Visit visit) const
    {
        for (size_t word = 0; word < bits_.size(); ++word)
            for (uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1)
                visit((*slots_)[64 * (offset_ + word) + static_cast<size_t>(__builtin_ctzll(rest))]);
    }
    // True when test(statement) holds for every member, asked in the order of the slots up to
    // the first member that fails: for questions whose answer does not depend on the order.
    template <class Test>
    bool everyMember(Test test) const
    {
        for (size_t word = 0; word < bits_.size(); ++word)
            for (uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1)
                if (!test((*slots_)[64 * (offset_ + word) +
                        static_cast<size_t>(__builtin_ctzll(rest))]))
                    return false;
        return true;
    }
    // Calls visit(statement) for every member that no walk under the same key has visited in
    // any set sharing these slots, so that walks over many sets of one variable (the reads of
    // a long chain of definitions, each reached by all the definitions before it) visit each
    // definition once instead of once a set. A member counts as visited when its visit starts
    // (the visit may come back to these sets), so a visit must leave its statement such that a
    // second visit under the key would change nothing.
    template <class Visit>
    void forEachMemberOnce(uint64_t key, Visit visit) const
    {
        for (size_t word = 0; word < bits_.size(); ++word)
            for (uint64_t rest = bits_[word] & ~slots_->visitedWord(key, offset_ + word);
                 rest != 0; rest &= rest - 1) {
                size_t slot = 64 * (offset_ + word) + static_cast<size_t>(__builtin_ctzll(rest));
                if (slots_->markVisited(key, slot)) visit((*slots_)[slot]);
            }
    }
    // True when every member of the other set is a member of this one.
    bool includes(const DefinitionSet& other) const;
    bool operator==(const DefinitionSet& other) const;
    bool operator!=(const DefinitionSet& other) const { return !(*this == other); }

private:
    bool test(size_t slot) const;
    long slotOf(const StatementRep* statement) const;
    // The word of the absolute word number (0 outside the words kept).
    uint64_t wordAt(size_t word) const
    {
        return word >= offset_ && word - offset_ < bits_.size() ? bits_[word - offset_] : 0;
    }
    // Drops the zero words at both ends; an empty set keeps no words and no offset.
    void normalize();

    std::shared_ptr<const Slots> slots_;
    // bits_[w] holds slots 64 * (offset_ + w) to 64 * (offset_ + w) + 63; the first and the last
    // word are not zero.
    size_t offset_ = 0;
    std::vector<uint64_t> bits_;
    mutable std::shared_ptr<const std::vector<StatementRep*>> sorted_;
};

} // namespace VLX
