// The record a top-level `if` hands to the contributions of its branches: the conditional
// statement, its condition and which branch (1 then, 2 else) the contribution lies in.
#pragma once

#include <cstdint>

namespace VLX {

class CondStmnt;
class GenericExpr;

struct IfBranchGuard {
    CondStmnt* statement = nullptr;
    GenericExpr* condition = nullptr;
    std::uint32_t selector = 0;
};

} // namespace VLX
