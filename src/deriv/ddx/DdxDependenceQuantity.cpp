// The unknown a ddx operator's quantity stands for, as the ddx dependence check of identifiers
// asks for it.
#include <string>

#include "ast/expr/ddxOp.h"
#include "ast/stmt/StatementFlow.h"
#include "deriv/ddx/Differentiator.h"

namespace VLX {

const std::string* ddxUnknownName(const ddxOp& op)
{
    const BranchDiff* quantity = op.branchDiff();
    return quantity != nullptr ? &quantity->unknownName() : nullptr;
}

} // namespace VLX
