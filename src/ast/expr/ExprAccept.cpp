// accept of every expression class: the visitor's filter, the node's category hook, then the
// visitor's operation for the node's class.
#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ExprVisitor.h"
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
#include "functions/AnalogOperator.h"
#include "functions/FileCall.h"
#include "functions/FunctionCall.h"
#include "functions/LimitFunc.h"
#include "functions/RandomCall.h"
#include "functions/ScanCall.h"
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "functions/SystemCall.h"
#include "functions/UserFunctionCall.h"

namespace VLX {

namespace {

using Hook = bool (ExprVisitor::*)(GenericExpr&);

template <typename Node, typename As = Node>
bool dispatch(ExprVisitor& visitor, Node& node, Hook hook)
{
    if (!visitor.filter(node) || !(visitor.*hook)(node)) return false;
    return visitor.visit(static_cast<As&>(node));
}

} // namespace

// Constants, named constants, based literals and proxies.
bool GenericExpr::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}

bool BinaryOperation::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool UnaryOperation::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool QuestionColon::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool SmoothBooleanOperation::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool WrapperExpr::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool InlineAssn::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool AccessOrUserFuncCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool FunctionCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool LimitFunc::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}
bool UserFunctionCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterOperation);
}

bool SymbolicIdentifier::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterIdentifier);
}
bool BranchValue::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterBranchAccess);
}

bool ConcatExpr::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool ConnTerm::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool PortValue::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool ExternNetValue::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool HierarchicalReference::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool ddxOp::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool AC_Stim::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool FlickerNoise::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool WhiteNoise::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool NoiseTable::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}

// System calls; the queries without operands of their own visit as plain system calls.
bool SystemCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SystemCallConstArgs::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_system_time::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_random::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_rdist::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_IntegerDist::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCallSimParam::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCallSimProbe::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_fopen::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_feof::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_ferror::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_fgets::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_scanf::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}

// Analog operators; transition and slew share the family of SimpleOperator but visit as
// themselves.
bool AnalogOperator::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool ddtCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool idtCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool DelayCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool TransitionCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool SlewCall::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool LaplaceXX_Call::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}
bool Z_Call::accept(ExprVisitor& visitor)
{
    return dispatch(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
