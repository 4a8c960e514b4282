// Port accesses: construction from the port's net record, copy and the visitor's entry.
#include "ast/expr/PortValue.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Builds a port access that is bound later, in a module only: the paramset and analog function
// bindings both end in a compile error at the access's location. The public constructor takes its
// data from a net record, and the private one serves clone(), which already has the separate
// parts.
PortValue::PortValue(TreeHost* context, const char* accessName, NetRef& port,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), accessName_(accessName), portName_(port.name),
      index_(port.index), path_(port.path)
{
    setKind(ExprKind::PortAccess);
    // index_ now owns the expression, so the record must let go of it or two owners would hold the
    // same pointer.
    port.index = nullptr;
}

PortValue::PortValue(TreeHost* context, const char* accessName, const char* portName,
    GenericExpr* index, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), accessName_(accessName), portName_(portName),
      index_(index)
{
    setKind(ExprKind::PortAccess);
}

void PortValue::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(PortAccessForbiddenInside));
}

void PortValue::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(PortAccessNotAllowed));
}

GenericExpr* PortValue::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> index(cloneExprWith(index_.get(), map));
    // The copy starts unbound: its branch name is empty, so isBiasDependent() answers false until
    // the copy is bound itself.
    return new PortValue(context(), accessName_, portName_, index.release(), location(), parent());
}

bool PortValue::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
