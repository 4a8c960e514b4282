// The branch census of statements and its sequential and alternative merges.
#include "ast/stmt/BranchCensus.h"

namespace VLX {

namespace {

// Records how surely each branch receives flow and potential, and combines such records along the
// control flow. Statements that run one after the other go through the sequential merge, where a
// certain contribution outweighs a conditional one; the paths of a choice go through the
// alternative merge, where only what both paths do for certain stays certain. Both merges write
// their result into the first argument and treat flow and potential independently.
uint32_t byteOf(uint32_t flags, int byte)
{
    return (flags >> (8 * byte)) & 1u;
}

uint32_t pack(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3)
{
    return (b0 & 1u) | ((b1 & 1u) << 8) | ((b2 & 1u) << 16) | ((b3 & 1u) << 24);
}

} // namespace

const BranchCensus::Entry* BranchCensus::find(const Branch* branch) const
{
    auto found = positions_.find(branch);
    return found == positions_.end() ? nullptr : &entries_[found->second];
}

uint32_t BranchCensus::flags(const Branch* branch) const
{
    const Entry* entry = find(branch);
    return entry ? entry->second : 0;
}

void BranchCensus::set(Branch* branch, uint32_t flags)
{
    // The size is taken before the append, so it is the index the new entry will get; for a known
    // branch emplace changes nothing and the old position is used.
    auto placed = positions_.emplace(branch, entries_.size());
    if (!placed.second) {
        entries_[placed.first->second].second = flags;
        return;
    }
    entries_.emplace_back(branch, flags);
}

void BranchCensus::addContribution(Branch* branch, int accessKind)
{
    set(branch, accessKind == 1 ? CensusPotentialAlways : CensusFlowAlways);
}

void mergeSequentialCensus(BranchCensus& running, const BranchCensus& next)
{
    for (const BranchCensus::Entry& entry : next.entries()) {
        if (!running.contains(entry.first)) {
            running.set(entry.first, entry.second);
            continue;
        }
        uint32_t c = running.flags(entry.first);
        uint32_t d = entry.second;
        uint32_t c0 = byteOf(c, 0), c1 = byteOf(c, 1), c2 = byteOf(c, 2), c3 = byteOf(c, 3);
        uint32_t d0 = byteOf(d, 0), d1 = byteOf(d, 1), d2 = byteOf(d, 2), d3 = byteOf(d, 3);
        // Certainty on either side clears the "sometimes" byte: 0x100 followed by 0x1 gives 0x1,
        // while 0x100 followed by 0x100 stays 0x100.
        running.set(
            entry.first, pack(c0 | d0, (c1 & !d0) | (d1 & !c0), c2 | d2, (c3 & !d2) | (d3 & !c2)));
    }
}

void mergeAlternativeCensus(BranchCensus& first, const BranchCensus& second)
{
    // Branches of the first path that the second lacks are contributed on some paths only.
    for (const BranchCensus::Entry& entry : first.entries()) {
        if (second.contains(entry.first)) continue;
        uint32_t x = entry.second;
        // The branch is already held, so set overwrites in place and the vector being iterated
        // does not grow. A flag 0x00010000 becomes 0x01000000.
        first.set(
            entry.first, pack(0, byteOf(x, 0) | byteOf(x, 1), 0, byteOf(x, 2) | byteOf(x, 3)));
    }
    for (const BranchCensus::Entry& entry : second.entries()) {
        uint32_t c = entry.second;
        if (!first.contains(entry.first)) {
            first.set(
                entry.first, pack(0, byteOf(c, 0) | byteOf(c, 1), 0, byteOf(c, 2) | byteOf(c, 3)));
            continue;
        }
        uint32_t b = first.flags(entry.first);
        uint32_t b0 = byteOf(b, 0), b2 = byteOf(b, 2);
        uint32_t c0 = byteOf(c, 0), c2 = byteOf(c, 2);
        // Differing "always" bits turn into "sometimes": 0x1 against 0x00010000 gives 0x01000100,
        // and 0x1 on both paths stays 0x1.
        first.set(entry.first,
            pack(b0 & c0, byteOf(b, 1) | byteOf(c, 1) | (b0 != c0 ? 1u : 0u), b2 & c2,
                byteOf(b, 3) | byteOf(c, 3) | (b2 != c2 ? 1u : 0u)));
    }
}

} // namespace VLX
