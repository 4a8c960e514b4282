// Port connections: what may be connected, copy and the visitor's entry.
#include "ast/expr/ConnTerm.h"

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Sorts a port connection into a net given by path or name, a general expression, or a
// concatenation. The node owns the expression through either expression_ or concat_, never both,
// and both are null for an empty connection. The type and constancy queries look at expression_
// alone, while clone copies whichever is set and lets this constructor sort the copy again.
ConnTerm::ConnTerm(TreeHost* context, GenericExpr* expression, const SourceLocation& location,
    const SourceLocation& secondLocation, TopItem* owner)
    : GenericValue(context, owner, location), secondLocation_(secondLocation),
      expression_(expression)
{
    setKind(ExprKind::ConnectionTerm);
    if (auto* identifier = exprAs<SymbolicIdentifier>(expression)) {
        if (identifier->namePath())
            netPath_ = identifier->namePath();
        else
            netName_ = identifier->name();
        // The list is the identifier's own, reached through a raw pointer, so expression_ must
        // keep the identifier. Returning here lets a net reference skip the AMS check.
        indices_ = identifier->indexList();
        return;
    }
    // An empty ordered connection leaves the port unconnected, in every mode.
    if (!expression) return;
    bool ams = context && context->session().isAmsMode();
    if (!ams) raiseCompileError(location, VLX_MSG(ExpressionsCannotUsedPort));
    if (auto* concat = exprAs<ConcatExpr>(expression)) {
        // Releasing before the reset keeps the two smart pointers from owning, and later deleting,
        // the same node.
        expression_.release();
        concat_.reset(concat);
    }
}

// Defined here because deleting through unique_ptr needs the complete ConcatExpr, which the header
// merely forward-declares.
ConnTerm::~ConnTerm() = default;

ValueType ConnTerm::valueType() const
{
    return expression_ ? expression_->valueType() : ValueInteger;
}

GenericExpr* ConnTerm::connected() const
{
    return concat_ ? static_cast<GenericExpr*>(concat_.get()) : expression_.get();
}

bool ConnTerm::isNumericLiteral() const
{
    return expression_ ? expression_->isNumericLiteral() : true;
}

bool ConnTerm::isStaticUnder(StaticQuery query) const
{
    return expression_ ? expression_->isStaticUnder(query) : true;
}

GenericExpr* ConnTerm::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> copy(cloneExprWith(
        concat_ ? static_cast<const GenericExpr*>(concat_.get()) : expression_.get(), map));
    GenericExpr* connected = copy.release();
    return new ConnTerm(context(), connected, location(), secondLocation_, parent());
}

bool ConnTerm::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
