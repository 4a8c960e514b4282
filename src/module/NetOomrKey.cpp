// Ordering of out-of-module net reference keys.
#include "module/NetOomrKey.h"

#include <tuple>

namespace VLX {

// A shorter path sorts first whatever its names: {"z"} comes before {"a", "b"}. Serials replace
// the expression pointers, whose order could change between runs.
bool NetOomrKey::operator<(const NetOomrKey& other) const
{
    if (path.size() != other.path.size()) return path.size() < other.path.size();
    if (path != other.path) return path < other.path;
    return std::tie(subscriptSerial, leftSerial, rightSerial, flag, accessCode) <
        std::tie(other.subscriptSerial, other.leftSerial, other.rightSerial, other.flag,
            other.accessCode);
}

} // namespace VLX
