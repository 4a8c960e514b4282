// One declared variable of a variable declaration or an analog-function item: its name, its
// initial value and its array ranges.
#pragma once

#include <vector>

#include "ast/expr/ParseAllocations.h"

namespace VLX {

class GenericExpr;

struct VarDeclEntry {
    const char* name = nullptr;
    GenericExpr* initialValue = nullptr; // owned by the item that holds the entry
    RangeList* ranges = nullptr; // owned by the allocation registry
    void* spare = nullptr;
};

using VarDeclList = std::vector<VarDeclEntry>;

} // namespace VLX
