// Expression lists of the grammar (argument lists, concatenation elements): expressions in
// source order, an entry being none where a position was left empty.
#pragma once

#include <vector>

namespace VLX {
class GenericExpr;
using ExprList = std::vector<GenericExpr*>;

// A list that holds exactly one entry whose value is none becomes empty, so that `f()` has no
// arguments while `f(,)` has two empty ones; any other list, and none, stay as they are.
inline ExprList* dropEmptySingletonList(ExprList* list)
{
    if (list != nullptr && list->size() == 1 && list->front() == nullptr) list->clear();
    return list;
}
} // namespace VLX
