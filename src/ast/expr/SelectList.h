// The index list of an identifier: its index expressions (owned; the list may be absent) and
// a flag word.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class SelectList {
public:
    SelectList() = default;
    SelectList(ExprList* indices, int flags) : indices_(indices), flags_(flags) { }
    SelectList(const SelectList&) = delete;
    SelectList& operator=(const SelectList&) = delete;
    ~SelectList() { deleteExprList(indices_); }

    const ExprList* indices() const { return indices_; }
    size_t size() const { return indices_ ? indices_->size() : 0; }
    int flags() const { return flags_; }
    // Hands the index list (or none) to the caller; the select list is left without one.
    ExprList* releaseIndices()
    {
        ExprList* indices = indices_;
        indices_ = nullptr;
        return indices;
    }

    // Copies of an index list (null gives null), the indices copied with the map.
    static SelectList* cloneWith(const SelectList* list, const SubstitutionMap& map);
    static SelectList* clone(const SelectList* list);

private:
    ExprList* indices_ = nullptr;
    int flags_ = 0;
};

// Whether every index of the list (none when there is no list) passes the test.
template <typename Test>
bool everySelectIndex(const SelectList* indices, Test test)
{
    if (!indices || !indices->indices()) return true;
    for (const GenericExpr* index : *indices->indices())
        if (index && !test(*index)) return false;
    return true;
}

} // namespace VLX
