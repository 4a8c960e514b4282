// The dependency map of the parameter block.
#include "describe/ParamDependencyMap.h"

namespace VLX {

void ParamDependencyMap::closeTransitively()
{
    // With 0:{1}, 1:{2}, 2:{3}, the walk makes 1:{2,3} before key 0 reads it, so 0 ends as
    // {1,2,3}. An ascending walk would leave 0 without 3.
    for (auto entry = map_.rbegin(); entry != map_.rend(); ++entry) {
        // The copy holds the loop to the direct dependents while the inserts below grow the set
        // itself.
        const std::set<std::uint64_t> direct = entry->second;
        for (std::uint64_t member : direct) {
            auto indirect = map_.find(member);
            if (indirect != map_.end())
                entry->second.insert(indirect->second.begin(), indirect->second.end());
        }
    }
}

void ParamDependencyMap::writeSection(std::string& block) const
{
    block += "param_dependency " + std::to_string(map_.size()) + "\n";
    for (const auto& entry : map_) {
        block += std::to_string(entry.first) + " ";
        for (std::uint64_t member : entry.second) block += std::to_string(member) + " ";
        block += "\n";
    }
}

} // namespace VLX
