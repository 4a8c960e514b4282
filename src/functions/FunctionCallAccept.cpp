// accept of the function-call classes: the visitor's filter, the call's category hook, then the
// visitor's operation for the call's class.
#include "ast/expr/ExprAcceptDispatch.h"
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

// Function calls, the limiter and user function calls enter as operations.
bool FunctionCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
// Enters as an operation, and the default visit then walks the whole argument list.
bool LimitFunc::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}
// The call itself is entered whether or not it has been expanded; only the default visit
// afterwards distinguishes the replacement from the arguments.
bool UserFunctionCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

// System calls; the queries without operands of their own visit as plain system calls.
bool SystemCall::accept(ExprVisitor& visitor)
{
    // Enters as a value, unlike the function calls above, so a visitor that hooks only
    // enterOperation is not told of it by that hook.
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// Classes derived from this one need their own accept to reach their own visit; with this one
// inherited, *this would have the base type.
bool SystemCallConstArgs::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// The argument may be absent, and the default visit then has nothing to walk.
bool SysCall_system_time::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// This and the two distribution classes have separate visit overloads, so a visitor can treat one
// of them specially; by default all three fall back to the SystemCall visit.
bool SysCall_random::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_rdist::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_IntegerDist::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// The default visit takes the parameter name first, then the default value.
bool SysCallSimParam::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCallSimProbe::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_fopen::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_feof::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// With the accept of SystemCallConstArgs the default visit would walk the complete argument list,
// including the string being stored into; its own overload takes the descriptor alone.
bool SysCall_ferror::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// Unlike $ferror, the default visit here takes the string as well as the descriptor.
bool SysCall_fgets::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SysCall_scanf::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

// Analog operators; transition and slew share the family of SimpleOperator but visit as
// themselves.
bool AnalogOperator::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// Dispatching as ddtCall lets a visitor override the visit of this operator alone and leave the
// others to the AnalogOperator default.
bool ddtCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool idtCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool DelayCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool TransitionCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool SlewCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
// One class covers the Laplace forms, so a visitor that must tell them apart has to ask the node.
bool LaplaceXX_Call::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}
bool Z_Call::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
