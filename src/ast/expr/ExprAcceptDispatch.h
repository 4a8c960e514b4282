// The common step of every expression node's accept: the visitor's filter, the node's category
// hook, then the visitor's operation for the node's class.
#pragma once

#include "ast/expr/ExprVisitor.h"

namespace VLX {

// A node category's entry hook of the visitor (enterOperation, enterValue, ...).
using ExprAcceptHook = bool (ExprVisitor::*)(GenericExpr&);

template <typename Node>
inline bool dispatchExprAccept(ExprVisitor& visitor, Node& node, ExprAcceptHook hook)
{
    if (!visitor.filter(node) || !(visitor.*hook)(node)) return false;
    return visitor.visit(node);
}

} // namespace VLX
