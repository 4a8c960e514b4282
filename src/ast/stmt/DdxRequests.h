// The chains of the ddx request walk, one shared entry per distinct chain, and the set of
// chains an assignment is requested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace VLX {

class ddxOp;

// One distinct chain of ddx operators, innermost first. Entries are made by a DdxChainTable
// and live as long as it; equal chains are one entry, so an entry's address names its chain.
struct DdxChainEntry {
    std::vector<ddxOp*> chain;
    // The chain without its last operator; null for the empty chain.
    const DdxChainEntry* prefix;
    // The table's number of the entry, counted from 0 (the empty chain).
    std::size_t number;
};

// The chains the ddx request walks of a run have met. The run keeps the table, so that the
// assignments' requests can name their chains by entry.
class DdxChainTable {
public:
    DdxChainTable();
    DdxChainTable(const DdxChainTable&) = delete;
    DdxChainTable& operator=(const DdxChainTable&) = delete;

    const DdxChainEntry* empty() const { return &entries_.front(); }
    // The chain `base` followed by `op`.
    const DdxChainEntry* extend(const DdxChainEntry* base, ddxOp* op);
    // The entry of `chain`.
    const DdxChainEntry* intern(const std::vector<ddxOp*>& chain);

private:
    struct StepKey {
        const DdxChainEntry* base;
        ddxOp* op;
        bool operator==(const StepKey& other) const
        {
            return base == other.base && op == other.op;
        }
    };
    struct StepHash {
        std::size_t operator()(const StepKey& key) const;
    };
    std::deque<DdxChainEntry> entries_;
    std::unordered_map<StepKey, const DdxChainEntry*, StepHash> extensions_;
};

// The chains an assignment is requested. Iterated, it gives the chains in the order of a
// std::set of them (by the operators' addresses, element by element), put in that order when
// first iterated after an addition; membership is asked by entry.
class DdxRequestSet {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::vector<ddxOp*>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        explicit const_iterator(std::vector<const DdxChainEntry*>::const_iterator at) : at_(at) {}
        reference operator*() const { return (*at_)->chain; }
        pointer operator->() const { return &(*at_)->chain; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        std::vector<const DdxChainEntry*>::const_iterator at_;
    };

    bool holds(const DdxChainEntry* entry) const
    {
        std::size_t word = entry->number / 64;
        return word < held_.size() && (held_[word] >> (entry->number % 64) & 1u) != 0;
    }
    // Adds the chain, which is not empty; false when it is held already.
    bool add(const DdxChainEntry* entry);
    // Takes back a chain that was added.
    void remove(const DdxChainEntry* entry);

    const_iterator begin() const
    {
        if (!ordered_) putInOrder();
        return const_iterator(chains_.begin());
    }
    const_iterator end() const { return const_iterator(chains_.end()); }
    std::size_t size() const { return chains_.size(); }
    bool empty() const { return chains_.empty(); }

private:
    void putInOrder() const;

    // One bit per entry number.
    std::vector<std::uint64_t> held_;
    // In the order of the additions until put in order.
    mutable std::vector<const DdxChainEntry*> chains_;
    mutable bool ordered_ = true;
};

} // namespace VLX
