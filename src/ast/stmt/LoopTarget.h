// The left side of a `for` loop's initial or step assignment: the variable name and its index
// list. A loop statement or loop generate construct copies both fields and deletes the record.
#pragma once

#include "ast/expr/ExprList.h"

namespace VLX {

struct LoopTarget {
    const char* name = nullptr; // interned
    ExprList* indices = nullptr; // none without indices; taken over by the loop
};

} // namespace VLX
