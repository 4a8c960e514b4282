// Inline assignments: construction, copy and the visitor's entry.
#include "ast/expr/InlineAssn.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Builds, walks, binds and copies an assignment that stands as an expression. Binding in a module
// or analog function records the scope, binds target and value, and then checks the target, since
// the check reads the identifier's symbol kind. In a paramset the node is refused outright. The
// walks and bindings call both operands without a null test, so both must be present.
InlineAssn::InlineAssn(TreeHost* context, GenericExpr* target, GenericExpr* value,
    const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), target_(target), value_(value)
{
    setKind(ExprKind::InlineAssignment);
}

// Operands come before the node, so the action has already handled target and value when it
// reaches the assignment.
void InlineAssn::applyPostOrder(ExprAction& action)
{
    target_->applyPostOrder(action);
    value_->applyPostOrder(action);
    action.apply(*this);
}

// Here the node is tested before its operands, the reverse of applyPostOrder; the predicate sees
// matches collected so far, so the order can matter to it.
void InlineAssn::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    target_->collectMatching(found, predicate);
    value_->collectMatching(found, predicate);
}

void InlineAssn::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(InlineAssignmentsNotSupported));
}

void InlineAssn::checkTarget() const
{
    auto* identifier = exprAs<const SymbolicIdentifier>(target_.get());
    // The next line dereferences identifier, so this call must not return.
    if (!identifier) raiseCompileError(location(), VLX_MSG(InvalidLhsTargetInline));
    int kind = identifier->symbolKind();
    // Symbol kinds 10 and 11 pass; for instance 9 or 12 raises the error at the assignment's
    // location.
    if (kind != 10 && kind != 11)
        raiseCompileError(location(), VLX_MSG(InlineAssignmentsOnlySupported));
}

void InlineAssn::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    target_->bindInAnalogFunction(scope, owner);
    value_->bindInAnalogFunction(scope, owner);
    checkTarget();
}

void InlineAssn::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    target_->bindInModule(scope, owner);
    value_->bindInModule(scope, owner);
    checkTarget();
}

// The map applies to the target too, so a replaced name may leave a target that is no identifier.
// The copy is not checked here; that happens when it is bound.
GenericExpr* InlineAssn::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> target(cloneExprWith(target_.get(), map));
    std::unique_ptr<GenericExpr> value(cloneExprWith(value_.get(), map));
    return new InlineAssn(context(), target.release(), value.release(), location(), parent());
}

bool InlineAssn::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

} // namespace VLX
