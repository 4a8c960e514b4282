// The default lowering of a function call: the element operation of the function's name over
// the lowered arguments.
#include <vector>

#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/StackValue.h"
#include "functions/FunctionCall.h"

namespace VLX {

StackValuePtr FunctionCall::toStackValue(DdxContext& context)
{
    std::vector<StackValuePtr> values(static_cast<size_t>(expectedCount_ > 0 ? expectedCount_ : 0));
    for (size_t i = 0; i < values.size() && i < arguments_->size(); ++i)
        values[i] = (*arguments_)[i]->toStackValue(context);
    StackValuePtr first = values.size() >= 1 ? values[0] : StackValuePtr();
    StackValuePtr second = values.size() >= 2 ? values[1] : StackValuePtr();
    return context.pushOperation(name_, first, second, this);
}

} // namespace VLX
