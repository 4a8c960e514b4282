// Binary operators: arithmetic (+ - * / %), comparisons and logical operators, case
// equality, and bitwise and shift operators. Each node owns both operands.
#pragma once

#include <memory>
#include <utility>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class BinaryOperation : public GenericExpr {
public:
    GenericExpr* left() const { return left_.get(); }
    GenericExpr* right() const { return right_.get(); }
    const char* operatorText() const { return operator_; }

    bool isNumericLiteral() const override;
    bool isStatic() const override;
    bool isGenvarExpression() const override;
    bool isInvariant() const override;
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override;
    void checkStatementContext(StatementRep* statement) override;
    bool isBiasIndependentGiven(const FlowContext& flow) const override;
    void collectWrittenVariables(ExprCollection& written) override;

protected:
    BinaryOperation(ParseContext* context, GenericExpr* left, GenericExpr* right,
                    const char* operatorText, const SourceLocation& location, TopItem* owner);
    using OperandCopies = std::pair<std::unique_ptr<GenericExpr>, std::unique_ptr<GenericExpr>>;
    OperandCopies cloneOperands(const SubstitutionMap& map) const;
    // The union of the noise sources of both operands.
    NoiseSourceSet operandNoiseSources() const;

private:
    std::unique_ptr<GenericExpr> left_;
    std::unique_ptr<GenericExpr> right_;
    const char* operator_;
};

class AddExpr : public BinaryOperation {
public:
    AddExpr(ParseContext* context, GenericExpr* left, GenericExpr* right,
            const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "+", location, owner) {}
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class SubtractExpr : public BinaryOperation {
public:
    SubtractExpr(ParseContext* context, GenericExpr* left, GenericExpr* right,
                 const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "-", location, owner) {}
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class MultExpr : public BinaryOperation {
public:
    MultExpr(ParseContext* context, GenericExpr* left, GenericExpr* right,
             const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "*", location, owner) {}
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class DivExpr : public BinaryOperation {
public:
    DivExpr(ParseContext* context, GenericExpr* left, GenericExpr* right,
            const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "/", location, owner) {}
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class RemainderExpr : public BinaryOperation {
public:
    RemainderExpr(ParseContext* context, GenericExpr* left, GenericExpr* right,
                  const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "%", location, owner) {}
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

// "==", "!=", "<", "<=", ">", ">=", "&&" and "||".
class BooleanOperation : public BinaryOperation {
public:
    BooleanOperation(ParseContext* context, GenericExpr* left, const char* operatorText,
                     GenericExpr* right, const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, operatorText, location, owner) {}
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

// "===" and "!==": bit-by-bit comparison including unknown bits.
class EqualOperation : public BooleanOperation {
public:
    using BooleanOperation::BooleanOperation;
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

// "|", "^", "&", "<<", "<<<", ">>", ">>>"; nor, nand and xnor carry the negation text "~".
class BitwiseOperation : public BinaryOperation {
public:
    BitwiseOperation(ParseContext* context, GenericExpr* left, const char* operatorText,
                     GenericExpr* right, const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, operatorText, location, owner) {}
    BitwiseOperation(ParseContext* context, const char* negation, GenericExpr* left,
                     const char* operatorText, GenericExpr* right,
                     const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, operatorText, location, owner),
          negation_(negation) {}

    const char* negationText() const { return negation_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

private:
    const char* negation_ = nullptr;
};

}  // namespace VLX
