// A relational comparison built under smart smoothing: it keeps the plain comparison and,
// unless both operands are numeric literals, the smoothed form
// (VLX_KSMOOTH > 0) ? 0.5*(1.0 + tanh(VLX_KSMOOTH*d)) : plain comparison.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class BooleanOperation;

class SmoothBooleanOperation : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    // The code of the form printsSmoothedForm chooses.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    // The smoothed form when the node has one, is not plain and an operand is bias-dependent.
    bool printsSmoothedForm() const;
    // Takes left and right over; the plain comparison and the smoothed form use copies.
    SmoothBooleanOperation(TreeHost* context, GenericExpr* left, const char* operatorText,
        GenericExpr* right, const SourceLocation& location, TopItem* owner);
    ~SmoothBooleanOperation() override;

    GenericExpr* left() const { return left_.get(); }
    GenericExpr* right() const { return right_.get(); }
    const char* operatorText() const { return operator_; }
    BooleanOperation* plainComparison() const { return plain_.get(); }
    GenericExpr* smoothedForm() const { return smoothed_.get(); }
    bool isPlain() const { return plainFlag_; }
    void setPlain() { plainFlag_ = true; }

    ValueType valueType() const override;
    bool isNumericLiteral() const override
    {
        return left_->isNumericLiteral() && right_->isNumericLiteral();
    }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // The value of the plain comparison.
    double evaluateConstant() const override;
    bool isStaticUnder(StaticQuery query) const override
    {
        return left_->isStaticUnder(query) && right_->isStaticUnder(query);
    }
    bool isGenvarExpression() const override
    {
        return left_->isGenvarExpression() && right_->isGenvarExpression();
    }
    bool isInvariant() const override { return left_->isInvariant() && right_->isInvariant(); }
    bool isBiasDependent() const override;
    bool isBiasIndependentGiven(const FlowContext& flow) const override;
    void applyPostOrder(ExprAction& action) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void collectWrittenVariables(ExprCollection& written) override;
    void checkStatementContext(StatementRep* statement) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void typeCheck() override;

private:
    // Binds left, right and the plain comparison with the operation; drops (and deletes) the
    // smoothed form of string operands, else binds it; then the type check.
    template <typename Bind>
    void bindParts(StatementRep* scope, TopItem* owner, Bind bind);

public:
private:
    bool plainFlag_ = false;
    std::unique_ptr<GenericExpr> left_;
    std::unique_ptr<GenericExpr> right_;
    const char* operator_;
    std::unique_ptr<BooleanOperation> plain_;
    std::unique_ptr<GenericExpr> smoothed_;
};

template <>
struct ExprKindOf<SmoothBooleanOperation> {
    static constexpr ExprKind kind = ExprKind::SmoothComparison;
};

// The difference a smoothed comparison steps over: left - right for ">" and ">=", right - left
// otherwise; the operands are taken over.
GenericExpr* makeComparisonDifference(TreeHost* context, const char* operatorText,
    GenericExpr* left, GenericExpr* right, const SourceLocation& location, TopItem* owner);

} // namespace VLX
