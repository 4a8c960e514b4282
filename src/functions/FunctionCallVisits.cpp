// Default visit operations of the expression visitor for the function calls, system calls and
// analog operators: each accepts the call's arguments in a fixed order, skipping absent ones, and
// answers false as soon as one refuses.
#include "ast/expr/ExprVisitor.h"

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

// The random and distribution calls visit every argument, the seed first.
bool ExprVisitor::visit(SysCall_IntegerDist& node)
{
    return visit(static_cast<SystemCall&>(node));
}
bool ExprVisitor::visit(SysCall_random& node)
{
    return visit(static_cast<SystemCall&>(node));
}
bool ExprVisitor::visit(SysCall_rdist& node)
{
    return visit(static_cast<SystemCall&>(node));
}

bool ExprVisitor::visit(SysCallSimProbe& node)
{
    return acceptChild(node.probeArg1()) && acceptChild(node.probeArg2()) &&
        acceptChild(node.defaultArg());
}
bool ExprVisitor::visit(SysCallSimParam& node)
{
    return acceptChild(node.nameArg()) && acceptChild(node.defaultArg());
}

// The string $ferror stores into is written, not read.
bool ExprVisitor::visit(SysCall_ferror& node)
{
    return acceptChild(node.fdArg());
}
bool ExprVisitor::visit(SysCall_feof& node)
{
    return acceptChild(node.fdArg());
}
bool ExprVisitor::visit(SysCall_fgets& node)
{
    return acceptChild(node.stringArg()) && acceptChild(node.fdArg());
}

// The descriptor or source, the format, then the targets.
bool ExprVisitor::visit(SysCall_scanf& node)
{
    return visit(static_cast<SystemCallConstArgs&>(node));
}
bool ExprVisitor::visit(SysCall_fopen& node)
{
    return acceptChild(node.fileNameArg()) && acceptChild(node.modeArg());
}
bool ExprVisitor::visit(SysCall_system_time& node)
{
    return acceptChild(node.optionalArg());
}
bool ExprVisitor::visit(SystemCallConstArgs& node)
{
    return acceptChildren(node.arguments());
}
bool ExprVisitor::visit(SystemCall& node)
{
    return acceptChildren(node.arguments());
}

// Each operator visits its role arguments in its own order (an argument without a role, such
// as the tolerance of ddt or the assert of idt, is not visited).
#define VLX_ANALOG_OPERATOR_CLASS(name)                                                            \
    bool ExprVisitor::visit(name& node)                                                            \
    {                                                                                              \
        return visit(static_cast<AnalogOperator&>(node));                                          \
    }
#include "driver/ground/AnalogOperatorTable.def"
bool ExprVisitor::visit(AnalogOperator& node)
{
    const ExprList roles = node.argumentExpressions();
    return acceptChildren(&roles);
}

// The limited access, then the limiter's extra arguments.
bool ExprVisitor::visit(LimitFunc& node)
{
    return acceptChildren(&node.arguments());
}

// An expanded call visits its result in place of the arguments.
bool ExprVisitor::visit(UserFunctionCall& node)
{
    if (node.replacement()) return acceptChild(node.replacement());
    return visit(static_cast<FunctionCall&>(node));
}

bool ExprVisitor::visit(FunctionCall& node)
{
    for (GenericExpr* argument : node.arguments())
        if (!acceptChild(argument)) return false;
    return true;
}

} // namespace VLX
