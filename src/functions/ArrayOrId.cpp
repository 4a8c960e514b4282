// Copies of array arguments.
#include "functions/ArrayOrId.h"

namespace VLX {

// The partial copy sits in a unique_ptr while its expressions are cloned; release() then hands
// ownership to the caller, who must delete it.
ArrayOrId* ArrayOrId::clone(const SubstitutionMap& map) const
{
    auto copy = std::make_unique<ArrayOrId>();
    copy->name = name;
    copy->expression.reset(cloneExprWith(expression.get(), map));
    copy->low.reset(cloneExprWith(low.get(), map));
    copy->high.reset(cloneExprWith(high.get(), map));
    return copy.release();
}

} // namespace VLX
