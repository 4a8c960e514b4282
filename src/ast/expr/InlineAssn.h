// An assignment used as an expression (target = value), made by the inline-assignment
// rewriting; it owns both.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

// Joins a target and a value into one expression node that owns both. Its answers are split
// between the two: the value type comes from the target, bias dependence from the value. The
// constant, static and zero queries answer fixed values, which keeps the node from being folded
// away or treated as known before the analysis. Binding must come before any use that relies on a
// valid target, because construction accepts any expression there.
class InlineAssn final : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    // The plain text, no derivatives.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    bool accept(ExprVisitor& visitor) override;
    // Empty, so neither the stored module description nor messages show the assignment; toCText is
    // the one that gives text.
    std::string toStructureText() const override { return std::string(); }
    std::string toSourceText() const override { return std::string(); }
    InlineAssn(TreeHost* context, GenericExpr* target, GenericExpr* value,
        const SourceLocation& location, TopItem* owner);

    GenericExpr* target() const { return target_.get(); }
    GenericExpr* value() const { return value_.get(); }

    bool isNumericLiteral() const override { return false; }
    // A placeholder, not the value's result: isNumericLiteral is false, so callers should ask that
    // first.
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    // Leaves the reason string untouched and does not ask the operands.
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // With an integer target and a real value, the expression as a whole is an integer.
    ValueType valueType() const override { return target_->valueType(); }
    // The target is not asked: assigning a bias-dependent value makes the node bias dependent
    // whatever the target answers.
    bool isBiasDependent() const override { return value_->isBiasDependent(); }
    void applyPostOrder(ExprAction& action) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void collectWrittenVariables(ExprCollection& written) override
    {
        value_->collectWrittenVariables(written);
    }
    void checkStatementContext(StatementRep* statement) override
    {
        target_->checkStatementContext(statement);
        value_->checkStatementContext(statement);
    }
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    // Binding checks the target; there is no type rule of its own.
    void typeCheck() override { }

private:
    // Call it after the target is bound; it raises an error unless the target is an identifier of
    // an accepted symbol kind.
    void checkTarget() const;

public:
private:
    // Must not be null: valueType and the walks dereference it unchecked, and the same holds for
    // value_.
    std::unique_ptr<GenericExpr> target_;
    std::unique_ptr<GenericExpr> value_;
};

} // namespace VLX
