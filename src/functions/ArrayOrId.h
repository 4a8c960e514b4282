// The array argument of the transfer-function and noise-table calls as the grammar reads it: a
// concatenation, the name of an array, a slice name[low:high], or nothing for an omitted
// argument. The record owns its expressions.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

struct ArrayOrId {
    ArrayOrId() = default;
    ArrayOrId(const ArrayOrId&) = delete;
    ArrayOrId& operator=(const ArrayOrId&) = delete;

    const char* name = nullptr; // interned
    std::unique_ptr<GenericExpr> expression; // the concatenation
    std::unique_ptr<GenericExpr> low;
    std::unique_ptr<GenericExpr> high;

    bool isEmpty() const { return name == nullptr && !expression; }
    // A copy with the map applied to its expressions.
    ArrayOrId* clone(const SubstitutionMap& map) const;
};

} // namespace VLX
