// What writing a module's C text leaves for the rest of the run: the text itself, which the store
// puts into the work database with the registration function after it, and the enumerator
// indices and counts that the describer writes into the structure text stored with it.
#pragma once

#include <string>
#include <unordered_map>

namespace VLX {

struct GeneratedCText {
    // The module's C text, without the registration function.
    std::string text;
    // The enumerators the writers recorded, with their indices.
    std::unordered_map<std::string, int> enumIndices;
    // The local state variables and the vector elements the enumerations counted.
    int localStateVarCount = 0;
    int vectorCount = 0;

    // The recorded index of the enumerator; -1 when never recorded.
    int enumIndex(const std::string& name) const
    {
        auto found = enumIndices.find(name);
        return found == enumIndices.end() ? -1 : found->second;
    }
};

} // namespace VLX
