// Out-of-module net accesses: construction and copy (the whole access may be replaced by a
// map entry), and the visitor's entry.
#include "ast/expr/ExternNetValue.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// The name and path pointers are stored as given, so both must outlive the node. The access kind
// stays 0 until binding.
ExternNetValue::ExternNetValue(TreeHost* context, const char* accessName, NameList* path,
    GenericExpr* index, const SourceLocation& location, TopItem* owner, bool parameterNamed)
    : GenericValue(context, owner, location), accessName_(accessName), path_(path),
      parameterNamed_(parameterNamed), index_(index)
{
}

// The access is refused here without looking at scope or owner.
void ExternNetValue::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbidden));
}

void ExternNetValue::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbiddenInside));
}

GenericExpr* ExternNetValue::clone(const SubstitutionMap& map) const
{
    // A map entry under this key, whose leading space keeps it apart from plain identifiers,
    // replaces the whole access, index included. The entry is copied with an empty map, so nothing
    // is substituted inside it and the map keeps its own expression.
    auto replacement = map.find(" ExternNetValue");
    if (replacement != map.end()) return cloneExpr(replacement->second);
    std::unique_ptr<GenericExpr> index(cloneExprWith(index_.get(), map));
    return new ExternNetValue(
        context(), accessName_, path_, index.release(), location(), parent(), parameterNamed_);
}

// Entering as a value leads to onValue() by default. ExprStatelessVisitor thus stops at this node,
// because isGenvarExpression() is false.
bool ExternNetValue::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
