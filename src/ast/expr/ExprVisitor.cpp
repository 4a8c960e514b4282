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

namespace VLX {

// Walking is a mutual recursion: this calls the child's accept, which leads to the visit operation
// for its class, which comes back here for the operands. The native stack therefore grows with the
// depth of the tree.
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

bool ExprVisitor::visit(AC_Stim& node)
{
    // The four slots are tried in index order, and an unused slot does not end the loop.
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

// The && stops the walk: when the first index refuses, the second is not visited. The other
// operations with several operands depend on this in the same way.
bool ExprVisitor::visit(BranchValue& node)
{
    return acceptChild(node.firstIndex()) && acceptChild(node.secondIndex());
}

bool ExprVisitor::visit(SymbolicIdentifier& node)
{
    const SelectList* list = node.indexList();
    // Either the select list or its index vector may be missing; both cases count as an identifier
    // without operands and let the walk go on.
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

// Only the target is walked, not the call's own argument list. While no target is set the node
// counts as accepted, and its arguments stay unseen by the visitor.
bool ExprVisitor::visit(AccessOrUserFuncCall& node)
{
    return acceptChild(node.target());
}

bool ExprVisitor::visit(ConnTerm& node)
{
    return acceptChild(node.concatenation());
}

// Both forms are handled by one path: elements first, then count and replicated part, where the
// parts a node does not have are accepted as absent.
bool ExprVisitor::visit(ConcatExpr& node)
{
    if (const ExprList* elements = node.elements()) {
        for (GenericExpr* element : *elements)
            if (!acceptChild(element)) return false;
    }
    return acceptChild(node.count()) && acceptChild(node.replicated());
}

// The written target is visited like any operand, and before the value, so a visitor interested
// only in reads has to tell the two apart itself.
bool ExprVisitor::visit(InlineAssn& node)
{
    return acceptChild(node.target()) && acceptChild(node.value());
}

bool ExprVisitor::visit(UnaryOperation& node)
{
    return acceptChild(node.operand());
}

// Both alternatives are walked whatever the condition is, even a constant one.
bool ExprVisitor::visit(QuestionColon& node)
{
    return acceptChild(node.condition()) && acceptChild(node.trueValue()) &&
        acceptChild(node.falseValue());
}

// Beside the operands, the plain and the smoothed form are both walked, whichever of them
// printsSmoothedForm() would choose, so a refusal inside the form that is not printed stops the
// walk too.
bool ExprVisitor::visit(SmoothBooleanOperation& node)
{
    return acceptChild(node.left()) && acceptChild(node.right()) &&
        acceptChild(node.plainComparison()) && acceptChild(node.smoothedForm());
}

// Left comes before right here, the reverse of the order in BinaryOperation::toStructureText().
bool ExprVisitor::visit(BinaryOperation& node)
{
    return acceptChild(node.left()) && acceptChild(node.right());
}

bool ExprVisitor::visit(WrapperExpr& node)
{
    return acceptChild(node.wrapped());
}
// The recursion ends here for nodes without operands. A class that has operands needs its own
// accept and its own overload; if it arrives here as a GenericExpr, its children are not walked.
bool ExprVisitor::visit(GenericExpr&)
{
    return true;
}

} // namespace VLX
