// accept of the tree's own expression classes (the function calls define theirs with the
// functions): the visitor's filter, the node's category hook, then the visitor's operation for
// the node's class.
#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/HierarchicalReference.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "ast/expr/ddxOp.h"

namespace VLX {

// Constants, named constants, based literals and proxies.
bool GenericExpr::accept(ExprVisitor& visitor)
{
    // The type of *this is GenericExpr here, so visit receives the node as a plain GenericExpr.
    // Classes that do not override accept take this path. The filter runs first, then the hook,
    // and a false from either ends the call with false before visit is reached.
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

// The overrides look alike but cannot be merged into the base: inside each one *this has the
// class's own type, so the dispatch template is instantiated for that class and visit is called
// with it. A new class without its own override would be visited as its base class. Operands are
// not walked by the dispatch step itself.
bool BinaryOperation::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
bool UnaryOperation::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
bool QuestionColon::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
bool SmoothBooleanOperation::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
bool WrapperExpr::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
bool InlineAssn::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
// Passes through enterOperation, not enterBranchAccess, so ExprIndexVisitor's branch numbering,
// which sits in the latter hook, is not run for this node.
bool AccessOrUserFuncCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

// Identifiers have their own hook, which lets a visitor act on them without testing every node;
// ExprIndexVisitor numbers symbols there.
bool SymbolicIdentifier::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterIdentifier);
}
// The hook runs before visit, so the numbers that ExprIndexVisitor gives to nodes and branches are
// assigned by the time visit is called.
bool BranchValue::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterBranchAccess);
}

bool ConcatExpr::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool ConnTerm::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool PortValue::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool ExternNetValue::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool HierarchicalReference::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// Despite its name this node enters as a value, so a visitor that overrides just enterOperation
// does not see it there.
bool ddxOp::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool AC_Stim::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool FlickerNoise::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool WhiteNoise::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool NoiseTable::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
