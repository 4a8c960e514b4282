// The double-dispatch walker over expression trees: a node's accept asks the visitor's filter
// and the node's category hook, then the visitor's operation for the node's class, whose
// default visits the node's operands in a fixed order and stops at the first refusal.
#pragma once

#include "driver/SourceLocation.h"

namespace VLX {

class AC_Stim;
class AccessOrUserFuncCall;
class BinaryOperation;
class BranchValue;
class ConcatExpr;
class ConnTerm;
class ExternNetValue;
class FlickerNoise;
class FunctionCall;
class GenericExpr;
class HierarchicalReference;
class InlineAssn;
class NoiseTable;
class PortValue;
class QuestionColon;
class SmoothBooleanOperation;
class SymbolicIdentifier;
class UnaryOperation;
class WhiteNoise;
class WrapperExpr;
class ddxOp;

// The most reasons against the evaluation-block optimisation that a module collects.
constexpr unsigned kMaxEvalOptReasons = 20;

class ExprVisitor {
public:
    ExprVisitor() = default;
    ExprVisitor(const ExprVisitor&) = delete;
    ExprVisitor& operator=(const ExprVisitor&) = delete;
    virtual ~ExprVisitor() = default;

    virtual bool filter(GenericExpr& /*node*/) { return true; }
    virtual bool enterBranchAccess(GenericExpr& node) { return onNode(node); }
    virtual bool enterIdentifier(GenericExpr& node) { return onNode(node); }
    virtual bool enterValue(GenericExpr& node) { return onValue(node); }
    virtual bool enterOperation(GenericExpr& node) { return onNode(node); }

    // seam: the system calls and analog operators get visit operations of their own with
    // their classes; until then no node of theirs exists.
    virtual bool visit(AC_Stim& node);
    virtual bool visit(HierarchicalReference& node);
    virtual bool visit(ddxOp& node);
    virtual bool visit(PortValue& node);
    virtual bool visit(ExternNetValue& node);
    virtual bool visit(BranchValue& node);
    virtual bool visit(SymbolicIdentifier& node);
    virtual bool visit(NoiseTable& node);
    virtual bool visit(FlickerNoise& node);
    virtual bool visit(WhiteNoise& node);
    virtual bool visit(AccessOrUserFuncCall& node);
    virtual bool visit(FunctionCall& node);
    virtual bool visit(ConnTerm& node);
    virtual bool visit(ConcatExpr& node);
    virtual bool visit(InlineAssn& node);
    virtual bool visit(UnaryOperation& node);
    virtual bool visit(QuestionColon& node);
    virtual bool visit(SmoothBooleanOperation& node);
    virtual bool visit(BinaryOperation& node);
    virtual bool visit(WrapperExpr& node);
    virtual bool visit(GenericExpr& node);

    virtual bool onNode(GenericExpr& /*node*/) { return true; }
    virtual bool onValue(GenericExpr& node) { return onNode(node); }

    // The statement being walked; entries of the optimisation check quote it.
    const SourceLocation& location() const { return location_; }
    void setLocation(const SourceLocation& location) { location_ = location; }

protected:
    // Accepts a child that may be absent; an absent one counts as accepted.
    bool acceptChild(GenericExpr* child);

private:
    SourceLocation location_;
};

} // namespace VLX
