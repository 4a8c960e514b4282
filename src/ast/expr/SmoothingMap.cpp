// The smoothing map.
#include "ast/expr/SmoothingMap.h"

namespace VLX {

// Keeps plain comparisons under the address of the expression that replaced them; the replacement
// is only a key, neither owned nor dereferenced. A comparison stays owned by the map until take
// hands it over.
void SmoothingMap::record(const GenericExpr* replacement, GenericExpr* comparison)
{
    auto found = comparisons_.find(replacement);
    if (found != comparisons_.end()) {
        // Recording a replacement again deletes its earlier comparison, so a pointer got from find
        // is then stale.
        delete found->second;
        found->second = comparison;
        return;
    }
    comparisons_.emplace(replacement, comparison);
}

GenericExpr* SmoothingMap::find(const GenericExpr* replacement) const
{
    auto found = comparisons_.find(replacement);
    return found == comparisons_.end() ? nullptr : found->second;
}

GenericExpr* SmoothingMap::take(const GenericExpr* replacement)
{
    auto found = comparisons_.find(replacement);
    if (found == comparisons_.end()) return nullptr;
    GenericExpr* comparison = found->second;
    // Erased without a delete, since the caller now owns the comparison.
    comparisons_.erase(found);
    return comparison;
}

void SmoothingMap::clear()
{
    for (auto& entry : comparisons_) delete entry.second;
    comparisons_.clear();
}

} // namespace VLX
