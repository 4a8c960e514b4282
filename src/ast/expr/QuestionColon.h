// The conditional operator: condition ? true value : false value, all three owned.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class QuestionColon : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    DependencyLevelMap dependencyLevels() const override;
    // Every identifier of the three operands marks the operators it depends on as referenced:
    // a value read through either branch needs their solution variables.
    void registerDependencies() override;
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    QuestionColon(TreeHost* context, GenericExpr* condition, GenericExpr* trueValue,
        GenericExpr* falseValue, const SourceLocation& location, TopItem* owner);

    GenericExpr* condition() const { return condition_.get(); }
    GenericExpr* trueValue() const { return trueValue_.get(); }
    GenericExpr* falseValue() const { return falseValue_.get(); }

    bool isNumericLiteral() const override
    {
        return condition_->isNumericLiteral() && trueValue_->isNumericLiteral() &&
            falseValue_->isNumericLiteral();
    }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    NoiseSourceSet noiseSources() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // The larger type of the two values; the condition does not count.
    ValueType valueType() const override;
    // The condition selects by "nonzero is true", as the generated C does.
    double evaluateConstant() const override;
    bool isStaticUnder(StaticQuery query) const override;
    bool isGenvarExpression() const override;
    bool isInvariant() const override;
    // Either value; the condition is not asked.
    bool isBiasDependent() const override;
    void applyPostOrder(ExprAction& action) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void collectWrittenVariables(ExprCollection& written) override;
    void checkStatementContext(StatementRep* statement) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void typeCheck() override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    // The if/else form: both values' code is appended first, then one temporary and its
    // derivatives are assigned in each arm; without derivatives the plain text at the same
    // temporary number.
    CodeValue* emitDerivativeBranches(std::string& code, unsigned nextTemporary);

private:
    // The plain text "( condition ? true : false )", built from the texts the values' own code
    // generation has just returned, so that a chain of conditionals is printed once and not
    // again at every level.
    std::string plainTextAfterGeneration();
    // The text a value's code generation has just returned when the value is a conditional
    // that kept it (moved out, so each level's text is held only until its parent takes it);
    // otherwise the value's printed text.
    static std::string takeGeneratedText(GenericExpr& value);

    // The plain text this node's last code generation returned (kept only when that
    // generation had no derivatives), until the enclosing conditional takes it.
    std::string generatedText_;
    bool hasGeneratedText_ = false;

    // Declared in the order the destructor releases them: true value, false value, condition.
    std::unique_ptr<GenericExpr> condition_;
    std::unique_ptr<GenericExpr> falseValue_;
    std::unique_ptr<GenericExpr> trueValue_;
};

} // namespace VLX
