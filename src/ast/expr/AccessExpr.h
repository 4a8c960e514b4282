// Building the expression of an access-function call such as V(a), V(a, b), I(br) or
// V(top.x): a local branch access, an out-of-module access, the difference of two one-net
// accesses, or the deprecated two-identical-nodes form of a port access.
#pragma once

#include "ast/expr/GenericExpr.h"
#include "ast/expr/NetRef.h"

namespace VLX {

// The access expression for one or two nets (second may be null). The nets' indices move into
// the nodes built; the records stay with the caller. A net named by a string parameter of the
// owner (when one is given) gets a one-name path list made by the factory.
GenericExpr* makeAccessExpr(TreeHost* context, const char* accessName, NetRef* first,
    NetRef* second, TopItem* owner, const NameListFactory& newNameList,
    const SourceLocation& location);

} // namespace VLX
