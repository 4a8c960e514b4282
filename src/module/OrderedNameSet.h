// A set of names kept in byte order for the texts and reports that list them, with a hashed
// index beside it for the membership questions asked once per read or registration of a name.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace VLX {

class OrderedNameSet {
public:
    using Ordered = std::set<std::string>;
    using value_type = std::string;
    using iterator = Ordered::const_iterator;
    using const_iterator = Ordered::const_iterator;

    OrderedNameSet() = default;
    OrderedNameSet(std::initializer_list<std::string> names)
    {
        for (const std::string& name : names) insert(name);
    }
    // The index refers to the names of its own set: a copy builds its own.
    OrderedNameSet(const OrderedNameSet& other) : ordered_(other.ordered_)
    {
        index_.reserve(ordered_.size());
        for (const std::string& name : ordered_) index_.insert(name);
    }
    OrderedNameSet& operator=(const OrderedNameSet& other)
    {
        if (this != &other) {
            OrderedNameSet copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    OrderedNameSet(OrderedNameSet&&) = default;
    OrderedNameSet& operator=(OrderedNameSet&&) = default;

    // True when the name was not in the set before.
    bool insert(const std::string& name)
    {
        if (index_.count(name) != 0) return false;
        index_.insert(*ordered_.insert(name).first);
        return true;
    }
    std::size_t count(const std::string& name) const { return index_.count(name); }
    bool empty() const { return ordered_.empty(); }
    std::size_t size() const { return ordered_.size(); }
    const_iterator begin() const { return ordered_.begin(); }
    const_iterator end() const { return ordered_.end(); }
    // The names in byte order.
    const Ordered& ordered() const { return ordered_; }

    bool operator==(const OrderedNameSet& other) const { return ordered_ == other.ordered_; }
    bool operator!=(const OrderedNameSet& other) const { return ordered_ != other.ordered_; }

private:
    Ordered ordered_;
    // Views of the names in ordered_, whose nodes stay where they are until erased (never; a
    // move hands the nodes over with the views).
    std::unordered_set<std::string_view> index_;
};

} // namespace VLX
