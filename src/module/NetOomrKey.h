// The key of an out-of-module net reference: its path, part-range bounds, subscript, access
// code and flag. Keys order by path length, the path names, then the subscript and bounds by
// serial, then the flag and the access code; the carried number takes no part. The module gives
// each expression its serial when it first registers it (0 stands for none).
#pragma once

#include <string>
#include <vector>

namespace VLX {

class GenericExpr;

struct NetOomrKey {
    std::vector<std::string> path;
    const GenericExpr* left = nullptr;
    const GenericExpr* right = nullptr;
    int carried = 0;
    const GenericExpr* subscript = nullptr;
    unsigned long long leftSerial = 0;
    unsigned long long rightSerial = 0;
    unsigned long long subscriptSerial = 0;
    int accessCode = 0;
    bool flag = false;

    bool operator<(const NetOomrKey& other) const;
};

} // namespace VLX
