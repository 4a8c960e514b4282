// Which parameters depend on which, by sequence number: for every parameter that others refer
// to, the set of parameters whose defaults refer to it, directly or (once closed) indirectly.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace VLX {

class ParamDependencyMap {
public:
    // Records that the parameter `dependent` refers to the parameter `key`.
    void add(std::uint64_t key, std::uint64_t dependent) { map_[key].insert(dependent); }
    // Adds the indirect dependents. Every dependent comes after its key, so one pass from the
    // largest key down closes the map.
    void closeTransitively();
    // Appends the "param_dependency" section: the header and one line per key.
    void writeSection(std::string& block) const;

    const std::map<std::uint64_t, std::set<std::uint64_t>>& entries() const { return map_; }

private:
    std::map<std::uint64_t, std::set<std::uint64_t>> map_;
};

} // namespace VLX
