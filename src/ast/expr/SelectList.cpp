// Copies of identifier index lists.
#include "ast/expr/SelectList.h"

namespace VLX {

// Deep-copies index lists: null gives null, an absent list stays absent, and only one of the two
// copies substitutes through a map.
SelectList* SelectList::cloneWith(const SelectList* list, const SubstitutionMap& map)
{
    if (!list) return nullptr;
    return new SelectList(cloneExprList(list->indices_, map), list->flags_);
}

SelectList* SelectList::clone(const SelectList* list)
{
    if (!list) return nullptr;
    // Held by a unique_ptr until release, so a throw while copying an index frees the partial
    // copy.
    auto copy = std::make_unique<SelectList>(nullptr, list->flags_);
    if (list->indices_) {
        copy->indices_ = new ExprList;
        for (const GenericExpr* index : *list->indices_)
            copy->indices_->push_back(cloneExpr(index));
    }
    return copy.release();
}

} // namespace VLX
