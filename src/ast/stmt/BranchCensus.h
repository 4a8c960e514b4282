// Which branches a statement contributes to, and whether on every path or on some only: per
// branch four one-byte flags packed in one word (byte 0 flow on every path, byte 1 flow on
// some paths only, byte 2 potential on every path, byte 3 potential on some paths only).
// Entries keep the order in which their branches were first met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VLX {

class Branch;

enum CensusFlag : uint32_t {
    CensusFlowAlways = 0x00000001u,
    CensusFlowSometimes = 0x00000100u,
    CensusPotentialAlways = 0x00010000u,
    CensusPotentialSometimes = 0x01000000u,
};

class BranchCensus {
public:
    using Entry = std::pair<Branch*, uint32_t>;

    // The flags of the branch; 0 when the census does not hold it.
    uint32_t flags(const Branch* branch) const;
    bool contains(const Branch* branch) const { return find(branch) != nullptr; }
    // Sets the flags of the branch, adding it when new.
    void set(Branch* branch, uint32_t flags);
    // The census of one contribution: the potential (access kind 1) or the flow on every path.
    void addContribution(Branch* branch, int accessKind);
    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    const Entry* find(const Branch* branch) const;
    std::vector<Entry> entries_;
    // Where each branch's entry stands in entries_.
    std::unordered_map<const Branch*, std::size_t> positions_;
};

// Merges the census of a statement into the census of the statements before it.
void mergeSequentialCensus(BranchCensus& running, const BranchCensus& next);
// Merges the census of an alternative path into the census of the first path.
void mergeAlternativeCensus(BranchCensus& first, const BranchCensus& second);

} // namespace VLX
