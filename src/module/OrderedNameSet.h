// A set of names kept in byte order for the texts and reports that list them, with a hashed
// index beside it for the membership questions that the analyses ask once per read of a name.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_set>

namespace VLX {

class OrderedNameSet {
public:
    using const_iterator = std::set<std::string>::const_iterator;

    // True when the name was not in the set before.
    bool insert(const std::string& name)
    {
        if (!index_.insert(name).second) return false;
        ordered_.insert(name);
        return true;
    }
    std::size_t count(const std::string& name) const { return index_.count(name); }
    bool empty() const { return ordered_.empty(); }
    std::size_t size() const { return ordered_.size(); }
    const_iterator begin() const { return ordered_.begin(); }
    const_iterator end() const { return ordered_.end(); }
    // The names in byte order.
    const std::set<std::string>& ordered() const { return ordered_; }

private:
    std::set<std::string> ordered_;
    std::unordered_set<std::string> index_;
};

} // namespace VLX
