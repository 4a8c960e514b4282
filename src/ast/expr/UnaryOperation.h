// Unary operators: negation, logical and bitwise negation, and the reduction operators (which
// have no C form). Each node owns its operand.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class UnaryOperation : public GenericExpr {
public:
    GenericExpr* operand() const { return operand_.get(); }
    const std::string& cOperatorText() const { return cOperator_; }
    const std::string& sourceOperatorText() const { return sourceOperator_; }

    bool isNumericLiteral() const override { return operand_->isNumericLiteral(); }
    bool isStatic() const override { return operand_->isStatic(); }
    bool isGenvarExpression() const override { return operand_->isGenvarExpression(); }
    bool isInvariant() const override { return operand_->isInvariant(); }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override { operand_->registerDependencies(); }
    void checkStatementContext(StatementRep* statement) override {
        operand_->checkStatementContext(statement);
    }
    std::string toCText() const override;
    void collectWrittenVariables(ExprCollection& written) override {
        operand_->collectWrittenVariables(written);
    }

protected:
    UnaryOperation(ParseContext* context, GenericExpr* operand, const char* cOperator,
                   const char* sourceOperator, const SourceLocation& location, TopItem* owner);

private:
    std::unique_ptr<GenericExpr> operand_;
    std::string cOperator_;
    std::string sourceOperator_;
};

class UnaryNegation : public UnaryOperation {
public:
    UnaryNegation(ParseContext* context, GenericExpr* operand, const SourceLocation& location,
                  TopItem* owner)
        : UnaryOperation(context, operand, "-", "-", location, owner) {}
    double evaluateConstant() const override { return -operand()->evaluateConstant(); }
    int infinitySign() const override { return -operand()->infinitySign(); }
    bool isZeroAtZeroBias() const override { return operand()->isZeroAtZeroBias(); }
    bool isZero() const override { return operand()->isZero(); }
    NoiseSourceSet noiseSources() const override { return operand()->noiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class UnaryLogicalNegation : public UnaryOperation {
public:
    UnaryLogicalNegation(ParseContext* context, GenericExpr* operand,
                         const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "!", "!", location, owner) {}
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class UnaryBitwiseNegation : public UnaryOperation {
public:
    UnaryBitwiseNegation(ParseContext* context, GenericExpr* operand,
                         const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "~", "~", location, owner) {}
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

// "&", "~&", "|", "~|", "^" and "~^".
class UnaryReduction : public UnaryOperation {
public:
    UnaryReduction(ParseContext* context, GenericExpr* operand, const char* operatorText,
                   const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "NA", operatorText, location, owner) {}
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

}  // namespace VLX
