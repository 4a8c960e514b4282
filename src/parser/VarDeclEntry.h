// One name of a variable, net or function-item declaration: the name, its initial value and
// its array ranges (none for a scalar).
#pragma once

#include "parser/ParseAllocations.h"

namespace VLX {

struct VarDeclEntry {
    const char* name = nullptr;           // interned
    GenericExpr* initial = nullptr;       // none when written without a value
    RangeList* ranges = nullptr;          // with the allocation registry; none for a scalar
};

}  // namespace VLX
