// ddx(expression, V(node)): the partial derivative of an expression by one node potential or
// branch flow.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"

namespace VLX {

class BranchDiff;

class ddxOp : public GenericValue {
public:
    std::string toCText() const override;
    DependencyLevelMap dependencyLevels() const override;
    bool accept(ExprVisitor& visitor) override;
    // Takes the operand over, and the node reference when ownsReference is set. A reference
    // that names a second node is refused.
    ddxOp(ParseContext* context, GenericExpr* operand, BranchAccessRef* reference,
        const SourceLocation& location, bool ownsReference, TopItem* owner);
    ~ddxOp() override;

    GenericExpr* operand() const { return operand_.get(); }
    const BranchAccessRef* reference() const { return reference_; }
    bool ownsReference() const { return ownsReference_; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStatic() const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override { operand_->registerDependencies(); }
    // A copy with its own copy of the node reference.
    GenericExpr* clone(const SubstitutionMap& map) const override;

    std::string displayName() const override { return "ddx()"; }
    bool isBiasDependent() const override { return operand_->isBiasDependent(); }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void checkStatementContext(StatementRep* statement) override;

    // The ddx scope number the module gave the operator; -1 before binding.
    int scopeNumber() const { return index_; }
    // The operator whose operand holds this one; null for an outermost operator.
    ddxOp* enclosingDdx() const { return enclosing_; }
    bool inCompactModelOpBlock() const { return flag_; }

private:
    ddxOp* enclosing_ = nullptr;
    std::unique_ptr<GenericExpr> operand_;
    BranchAccessRef* reference_;
    int index_ = -1;
    int count_ = 0;
    BranchDiff* branchDiff_ = nullptr; // set by the context check
    bool ownsReference_;
    bool flag_ = false;
};

// The chains of operators enclosing d, innermost first: (e1), (e1, e2), ... up to the
// outermost; empty for an outermost operator.
std::vector<std::vector<ddxOp*>> collectChainPrefixes(const ddxOp& d);

// A deep copy of a node reference: names and paths shared, indices copied.
BranchAccessRef* copyBranchAccessRef(const BranchAccessRef& reference);

} // namespace VLX
