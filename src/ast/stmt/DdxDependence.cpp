// The chains of the ddx request walk, one shared entry per distinct chain, and the set of
// chains an assignment is requested.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ast/stmt/DdxRequests.h"

namespace VLX {

std::size_t DdxChainTable::StepHash::operator()(const StepKey& key) const
{
    std::size_t base = std::hash<const void*>()(key.base);
    return base ^ (std::hash<const void*>()(key.op) + 0x9e3779b97f4a7c15ull + (base << 6) +
                      (base >> 2));
}

DdxChainTable::DdxChainTable()
{
    entries_.push_back({{}, nullptr, 0});
}

const DdxChainEntry* DdxChainTable::extend(const DdxChainEntry* base, ddxOp* op)
{
    auto found = extensions_.find({base, op});
    if (found != extensions_.end()) return found->second;
    std::vector<ddxOp*> chain;
    chain.reserve(base->chain.size() + 1);
    chain = base->chain;
    chain.push_back(op);
    entries_.push_back({std::move(chain), base, entries_.size()});
    const DdxChainEntry* entry = &entries_.back();
    extensions_.emplace(StepKey {base, op}, entry);
    return entry;
}

const DdxChainEntry* DdxChainTable::intern(const std::vector<ddxOp*>& chain)
{
    const DdxChainEntry* entry = empty();
    for (ddxOp* op : chain) entry = extend(entry, op);
    return entry;
}

bool DdxRequestSet::add(const DdxChainEntry* entry)
{
    if (holds(entry)) return false;
    std::size_t word = entry->number / 64;
    if (word >= held_.size()) held_.resize(word + 1, 0);
    held_[word] |= std::uint64_t(1) << (entry->number % 64);
    chains_.push_back(entry);
    ordered_ = false;
    return true;
}

void DdxRequestSet::remove(const DdxChainEntry* entry)
{
    if (!holds(entry)) return;
    held_[entry->number / 64] &= ~(std::uint64_t(1) << (entry->number % 64));
    // Taken back soon after its addition: it lies near the end.
    for (std::size_t at = chains_.size(); at-- > 0;) {
        if (chains_[at] != entry) continue;
        chains_.erase(chains_.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
}

void DdxRequestSet::putInOrder() const
{
    // The order of a std::set of the chains. No chain is empty, and most differ in their first
    // operator.
    std::sort(chains_.begin(), chains_.end(), [](const DdxChainEntry* x, const DdxChainEntry* y) {
        const std::vector<ddxOp*>& a = x->chain;
        const std::vector<ddxOp*>& b = y->chain;
        if (a.front() != b.front()) return a.front() < b.front();
        return a < b;
    });
    ordered_ = true;
}

} // namespace VLX
