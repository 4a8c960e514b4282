// A module's symbols by name: walked in name order, looked up through a hash index over the
// names the ordered map holds. The index keeps the map's iterators, which stay valid because
// entries are only ever added or all cleared. The table also counts its symbols by kind;
// each symbol it holds reports its changes of kind to those counts.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "module/Symbol.h"

namespace VLX {

class SymbolTable {
public:
    using Map = std::map<std::string, std::unique_ptr<Symbol>>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;
    using value_type = Map::value_type;

    SymbolTable() = default;
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }

    iterator find(std::string_view name)
    {
        auto found = index_.find(name);
        return found == index_.end() ? map_.end() : found->second;
    }
    const_iterator find(std::string_view name) const
    {
        auto found = index_.find(name);
        return found == index_.end() ? map_.end() : const_iterator(found->second);
    }
    std::size_t count(std::string_view name) const { return index_.count(name); }
    // The first entry whose name is not before the key in name order.
    const_iterator lowerBound(const std::string& key) const { return map_.lower_bound(key); }

    template <typename... Args>
    std::pair<iterator, bool> emplace(Args&&... args)
    {
        auto added = map_.emplace(std::forward<Args>(args)...);
        if (added.second) {
            index_.emplace(std::string_view(added.first->first), added.first);
            if (Symbol* symbol = added.first->second.get()) {
                ++kindCounts_[Symbol::kindCountSlot(symbol->kind())];
                symbol->setKindCounts(kindCounts_.data());
            }
        }
        return added;
    }
    void clear()
    {
        index_.clear();
        map_.clear();
        kindCounts_.fill(0);
    }
    // The symbols of the kind in the table now.
    int countOfKind(int kind) const
    {
        if (kind >= 0 && kind <= kLastSymbolKind) return kindCounts_[kind];
        int count = 0;
        for (const auto& entry : map_)
            if (entry.second->kind() == kind) ++count;
        return count;
    }

private:
    Map map_;
    std::unordered_map<std::string_view, iterator> index_;
    std::array<int, kLastSymbolKind + 2> kindCounts_{};
};

} // namespace VLX
