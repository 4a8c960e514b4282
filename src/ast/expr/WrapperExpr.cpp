// Wrapper nodes: construction at the wrapped expression's location, copy and the visitor's
// entry.
#include "ast/expr/WrapperExpr.h"

#include "ast/expr/ExprAcceptDispatch.h"

namespace VLX {

namespace {

// Builds nodes that stand in for another expression, either owning it or, through reference, only
// pointing at it.
SourceLocation locationOf(const GenericExpr* expression)
{
    return expression ? expression->location() : SourceLocation();
}

} // namespace

WrapperExpr::WrapperExpr(TreeHost* context, TopItem* owner, GenericExpr* wrapped)
    : GenericExpr(context, owner, locationOf(wrapped)), wrapped_(wrapped)
{
    setKind(ExprKind::Wrapper);
}

WrapperExpr* WrapperExpr::reference(TreeHost* context, TopItem* owner, const GenericExpr* referred)
{
    auto* wrapper = new WrapperExpr(context, owner, const_cast<GenericExpr*>(referred));
    wrapper->ownsWrapped_ = false;
    return wrapper;
}

WrapperExpr::~WrapperExpr()
{
    // The unique_ptr would otherwise delete an expression that belongs to another owner.
    if (!ownsWrapped_) wrapped_.release();
}

GenericExpr* WrapperExpr::clone(const SubstitutionMap& map) const
{
    // The wrapper itself drops out of the copy, so copying a reference wrapper does not carry its
    // borrowed pointer along.
    return cloneExprWith(wrapped_.get(), map);
}

bool WrapperExpr::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

} // namespace VLX
