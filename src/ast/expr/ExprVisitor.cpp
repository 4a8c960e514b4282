// Default visit operations of the expression visitor: each accepts the node's children in a
// fixed order, skipping absent ones, and answers false as soon as one refuses.
#include "ast/expr/ExprVisitor.h"

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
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

bool ExprVisitor::acceptChild(GenericExpr* child)
{
    return !child || child->accept(*this);
}

bool ExprVisitor::acceptChildren(const ExprList* children)
{
    if (!children) return true;
    for (GenericExpr* child : *children)
        if (!acceptChild(child)) return false;
    return true;
}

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
bool ExprVisitor::visit(SlewCall& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(TransitionCall& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(Z_Call& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(LaplaceXX_Call& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(DelayCall& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(idtCall& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(ddtCall& node)
{
    return visit(static_cast<AnalogOperator&>(node));
}
bool ExprVisitor::visit(AnalogOperator& node)
{
    const ExprList roles = node.argumentExpressions();
    return acceptChildren(&roles);
}

bool ExprVisitor::visit(AC_Stim& node)
{
    for (int slot = 0; slot < 4; ++slot)
        if (!acceptChild(node.expression(slot))) return false;
    return true;
}

bool ExprVisitor::visit(HierarchicalReference& node)
{
    return acceptChild(node.index());
}
bool ExprVisitor::visit(ddxOp& node)
{
    return acceptChild(node.operand());
}
bool ExprVisitor::visit(PortValue& node)
{
    return acceptChild(node.index());
}
bool ExprVisitor::visit(ExternNetValue& node)
{
    return acceptChild(node.index());
}

bool ExprVisitor::visit(BranchValue& node)
{
    return acceptChild(node.firstIndex()) && acceptChild(node.secondIndex());
}

bool ExprVisitor::visit(SymbolicIdentifier& node)
{
    const SelectList* list = node.indexList();
    if (!list || !list->indices()) return true;
    for (GenericExpr* index : *list->indices())
        if (!acceptChild(index)) return false;
    return true;
}

bool ExprVisitor::visit(NoiseTable& node)
{
    return acceptChild(node.arrayLiteral());
}

bool ExprVisitor::visit(FlickerNoise& node)
{
    return acceptChild(node.power()) && acceptChild(node.exponent());
}

bool ExprVisitor::visit(WhiteNoise& node)
{
    return acceptChild(node.power());
}

// The limited access, then the limiter's extra arguments.
bool ExprVisitor::visit(LimitFunc& node)
{
    return acceptChildren(&node.arguments());
}

bool ExprVisitor::visit(AccessOrUserFuncCall& node)
{
    return acceptChild(node.target());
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

bool ExprVisitor::visit(ConnTerm& node)
{
    return acceptChild(node.concatenation());
}

bool ExprVisitor::visit(ConcatExpr& node)
{
    if (const ExprList* elements = node.elements()) {
        for (GenericExpr* element : *elements)
            if (!acceptChild(element)) return false;
    }
    return acceptChild(node.count()) && acceptChild(node.replicated());
}

bool ExprVisitor::visit(InlineAssn& node)
{
    return acceptChild(node.target()) && acceptChild(node.value());
}

bool ExprVisitor::visit(UnaryOperation& node)
{
    return acceptChild(node.operand());
}

bool ExprVisitor::visit(QuestionColon& node)
{
    return acceptChild(node.condition()) && acceptChild(node.trueValue()) &&
        acceptChild(node.falseValue());
}

bool ExprVisitor::visit(SmoothBooleanOperation& node)
{
    return acceptChild(node.left()) && acceptChild(node.right()) &&
        acceptChild(node.plainComparison()) && acceptChild(node.smoothedForm());
}

bool ExprVisitor::visit(BinaryOperation& node)
{
    return acceptChild(node.left()) && acceptChild(node.right());
}

bool ExprVisitor::visit(WrapperExpr& node)
{
    return acceptChild(node.wrapped());
}
bool ExprVisitor::visit(GenericExpr&)
{
    return true;
}

} // namespace VLX
