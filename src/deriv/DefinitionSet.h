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
    // only appends, so a slot keeps its statement.
    using Slots = std::vector<StatementRep*>;

    DefinitionSet() = default;
    DefinitionSet(std::initializer_list<StatementRep*> statements);
    // Slot s is a member when bit s of `bits` is set; every set slot exists in `slots`.
    DefinitionSet(std::shared_ptr<const Slots> slots, std::vector<uint64_t> bits);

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
                visit((*slots_)[64 * word + static_cast<size_t>(__builtin_ctzll(rest))]);
    }
    // True when every member of the other set is a member of this one.
    bool includes(const DefinitionSet& other) const;
    bool operator==(const DefinitionSet& other) const;
    bool operator!=(const DefinitionSet& other) const { return !(*this == other); }

private:
    bool test(size_t slot) const;
    long slotOf(const StatementRep* statement) const;

    std::shared_ptr<const Slots> slots_;
    std::vector<uint64_t> bits_;
    mutable std::shared_ptr<const std::vector<StatementRep*>> sorted_;
};

} // namespace VLX
