// The double-dispatch walker over expression trees: a node's accept asks the visitor's filter
// and the node's category hook, then the visitor's operation for the node's class, whose
// default visits the node's operands in a fixed order and stops at the first refusal.
#pragma once

#include <vector>

#include "driver/ground/SourceLocation.h"

namespace VLX {

class AC_Stim;
class AccessOrUserFuncCall;
class AnalogOperator;
class BinaryOperation;
class BranchValue;
class ConcatExpr;
class ConnTerm;
class ddxOp;
class ExternNetValue;
class FlickerNoise;
class FunctionCall;
class GenericExpr;
class HierarchicalReference;
class InlineAssn;
class LimitFunc;
class NoiseTable;
class PortValue;
class QuestionColon;
class SmoothBooleanOperation;
class SymbolicIdentifier;
class SysCall_feof;
class SysCall_ferror;
class SysCall_fgets;
class SysCall_fopen;
class SysCall_IntegerDist;
class SysCall_random;
class SysCall_rdist;
class SysCall_scanf;
class SysCall_system_time;
class SysCallSimParam;
class SysCallSimProbe;
class SystemCall;
class SystemCallConstArgs;
class UnaryOperation;
class UserFunctionCall;
class WhiteNoise;
class WrapperExpr;
// The node classes of the analog operators.
#define VLX_ANALOG_OPERATOR_CLASS(name) class name;
#include "driver/ground/AnalogOperatorTable.def"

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

    // One operation per node class. A system call or analog operator without operands of its
    // own visits like its family (every present argument, or the operator's role arguments);
    // the others visit their operands in a fixed order.
    virtual bool visit(SysCall_IntegerDist& node);
    virtual bool visit(SysCall_random& node);
    virtual bool visit(SysCall_rdist& node);
    virtual bool visit(SysCallSimProbe& node);
    virtual bool visit(SysCallSimParam& node);
    virtual bool visit(SysCall_ferror& node);
    virtual bool visit(SysCall_feof& node);
    virtual bool visit(SysCall_fgets& node);
    virtual bool visit(SysCall_scanf& node);
    virtual bool visit(SysCall_fopen& node);
    virtual bool visit(SysCall_system_time& node);
    virtual bool visit(SystemCallConstArgs& node);
    virtual bool visit(SystemCall& node);
    virtual bool visit(AnalogOperator& node);
    virtual bool visit(NoiseTable& node);
    virtual bool visit(FlickerNoise& node);
    virtual bool visit(WhiteNoise& node);
    virtual bool visit(AC_Stim& node);
    virtual bool visit(HierarchicalReference& node);
    virtual bool visit(ddxOp& node);
    virtual bool visit(PortValue& node);
    virtual bool visit(ExternNetValue& node);
    virtual bool visit(BranchValue& node);
    virtual bool visit(SymbolicIdentifier& node);
    virtual bool visit(LimitFunc& node);
    virtual bool visit(AccessOrUserFuncCall& node);
    virtual bool visit(UserFunctionCall& node);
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

    // The operations of the analog operators' classes, one per class of the operator table
    // (listed last, as the table is read in here).
#define VLX_ANALOG_OPERATOR_CLASS(name) virtual bool visit(name& node);
#include "driver/ground/AnalogOperatorTable.def"

protected:
    // Accepts a child that may be absent; an absent one counts as accepted.
    bool acceptChild(GenericExpr* child);
    // Accepts each child of a list that may be absent, in order, up to the first refusal.
    bool acceptChildren(const std::vector<GenericExpr*>* children);

private:
    SourceLocation location_;
};

} // namespace VLX
