// Nature-attribute references: construction, copy and the visitor's entry.
#include "ast/expr/HierarchicalReference.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Builds, copies and dispatches an attribute reference and refuses it in a paramset. The three
// names are plain pointers that a copy shares, while the index is owned and copied.
HierarchicalReference::HierarchicalReference(TreeHost* context, const char* netName,
    const char* selector, const char* attributeName, GenericExpr* index,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), netName_(netName), selector_(selector),
      attributeName_(attributeName), index_(index)
{
}

// Raises the error without recording scope or owner, unlike the inherited binding for modules and
// analog functions.
void HierarchicalReference::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(HierarchicalReferencesNotYet));
}

// The map is applied to the index alone: a mapped name equal to netName_ leaves the net name as it
// is. A null index gives a copy without one.
GenericExpr* HierarchicalReference::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> index(cloneExprWith(index_.get(), map));
    return new HierarchicalReference(
        context(), netName_, selector_, attributeName_, index.release(), location(), parent());
}

bool HierarchicalReference::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
