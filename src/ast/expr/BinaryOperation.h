// Binary operators: arithmetic (+ - * / %), comparisons and logical operators, case
// equality, and bitwise and shift operators. Each node owns both operands.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class BinaryOperation : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    // The text of this class's toCText appended to the given one, the operands written
    // straight into it; the appending form of the classes whose toCText is this class's.
    void appendOwnCText(std::string& text) const;
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    GenericExpr* left() const { return left_.get(); }
    GenericExpr* right() const { return right_.get(); }
    const char* operatorText() const { return operator_; }

    bool isNumericLiteral() const override;
    bool isStaticUnder(StaticQuery query) const override;
    bool isGenvarExpression() const override;
    bool isInvariant() const override;
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override;
    void checkStatementContext(StatementRep* statement) override;
    bool isBiasDependent() const override { return false; }
    bool isBiasIndependentGiven(const FlowContext& flow) const override;
    void collectWrittenVariables(ExprCollection& written) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void typeCheck() override;

protected:
    // Both operands of value type boolean or integer.
    bool integerOperands() const;
    bool operandsBiasDependent() const;
    // The larger value type of the two operands.
    ValueType widerOperandType() const;
    // Drops the remembered answers of widerOperandType and isNumericLiteral. Every binding
    // of the node starts with it (binding settles the operands' types), and so does a change
    // of an operand.
    void forgetAnswers() const
    {
        widerTypeAnswer_ = kNoAnswer;
        literalAnswer_ = kNoAnswer;
    }
    std::unique_ptr<GenericExpr>& leftSlot() { return left_; }
    std::unique_ptr<GenericExpr>& rightSlot() { return right_; }
    BinaryOperation(TreeHost* context, GenericExpr* left, GenericExpr* right,
        const char* operatorText, const SourceLocation& location, TopItem* owner);
    using OperandCopies = std::pair<std::unique_ptr<GenericExpr>, std::unique_ptr<GenericExpr>>;
    OperandCopies cloneOperands(const SubstitutionMap& map) const;
    // The union of the noise sources of both operands.
    NoiseSourceSet operandNoiseSources() const;

private:
    // A left-associated sum or product of N terms is a chain N operators deep whose every
    // node asks its operand these questions; remembered, each node answers once.
    static constexpr signed char kNoAnswer = -1;
    // Writes the chain of sums or products whose nodes spine lists, from its top down its left
    // operands, in the flat form of long chains.
    static void appendFlatChainCText(
        std::string& text, const std::vector<const BinaryOperation*>& spine);
    std::unique_ptr<GenericExpr> left_;
    std::unique_ptr<GenericExpr> right_;
    const char* operator_;
    mutable signed char widerTypeAnswer_ = kNoAnswer;
    mutable signed char literalAnswer_ = kNoAnswer;
};

class AddExpr : public BinaryOperation {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    AddExpr(TreeHost* context, GenericExpr* left, GenericExpr* right,
        const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "+", location, owner)
    {
        setKind(ExprKind::Sum);
    }
    ValueType valueType() const override { return widerOperandType(); }
    bool isBiasDependent() const override { return operandsBiasDependent(); }
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

template <>
struct ExprKindOf<AddExpr> {
    static constexpr ExprKind kind = ExprKind::Sum;
};

class SubtractExpr : public BinaryOperation {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    SubtractExpr(TreeHost* context, GenericExpr* left, GenericExpr* right,
        const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "-", location, owner)
    {
        setKind(ExprKind::Difference);
    }
    ValueType valueType() const override { return widerOperandType(); }
    bool isBiasDependent() const override { return operandsBiasDependent(); }
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

template <>
struct ExprKindOf<SubtractExpr> {
    static constexpr ExprKind kind = ExprKind::Difference;
};

class MultExpr : public BinaryOperation {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    MultExpr(TreeHost* context, GenericExpr* left, GenericExpr* right,
        const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "*", location, owner)
    {
        setKind(ExprKind::Product);
    }
    ValueType valueType() const override { return widerOperandType(); }
    bool isBiasDependent() const override { return operandsBiasDependent(); }
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

template <>
struct ExprKindOf<MultExpr> {
    static constexpr ExprKind kind = ExprKind::Product;
};

class DivExpr : public BinaryOperation {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    DivExpr(TreeHost* context, GenericExpr* left, GenericExpr* right,
        const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "/", location, owner)
    {
        setKind(ExprKind::Quotient);
    }
    ValueType valueType() const override { return widerOperandType(); }
    bool isBiasDependent() const override { return operandsBiasDependent(); }
    double evaluateConstant() const override;
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    NoiseSourceSet noiseSources() const override { return operandNoiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

template <>
struct ExprKindOf<DivExpr> {
    static constexpr ExprKind kind = ExprKind::Quotient;
};

class RemainderExpr : public BinaryOperation {
public:
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    RemainderExpr(TreeHost* context, GenericExpr* left, GenericExpr* right,
        const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, "%", location, owner)
    {
        setKind(ExprKind::Remainder);
    }
    ValueType valueType() const override;
    double evaluateConstant() const override;
    bool isBiasDependent() const override { return operandsBiasDependent(); }
    bool isZero() const override;
    bool isZeroAtZeroBias() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

template <>
struct ExprKindOf<RemainderExpr> {
    static constexpr ExprKind kind = ExprKind::Remainder;
};

// "==", "!=", "<", "<=", ">", ">=", "&&" and "||".
class BooleanOperation : public BinaryOperation {
public:
    BooleanOperation(TreeHost* context, GenericExpr* left, const char* operatorText,
        GenericExpr* right, const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, operatorText, location, owner)
    {
    }
    ValueType valueType() const override { return ValueBoolean; }
    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The plain text, no derivatives.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
};

// "===" and "!==": bit-by-bit comparison including unknown bits.
class EqualOperation : public BooleanOperation {
public:
    std::string toCText() const override;
    using BooleanOperation::BooleanOperation;
    // Folds like "==" and "!="; two based literals also compare their unknown bits.
    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

// "|", "^", "&", "<<", "<<<", ">>", ">>>"; nor, nand and xnor carry the negation text "~".
class BitwiseOperation : public BinaryOperation {
public:
    std::string toCText() const override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    BitwiseOperation(TreeHost* context, GenericExpr* left, const char* operatorText,
        GenericExpr* right, const SourceLocation& location, TopItem* owner)
        : BinaryOperation(context, left, right, operatorText, location, owner)
    {
        setKind(ExprKind::Bitwise);
    }
    BitwiseOperation(TreeHost* context, const char* negation, GenericExpr* left,
        const char* operatorText, GenericExpr* right, const SourceLocation& location,
        TopItem* owner)
        : BinaryOperation(context, left, right, operatorText, location, owner), negation_(negation)
    {
        setKind(ExprKind::Bitwise);
    }

    const char* negationText() const { return negation_; }
    // Raises the real-operand message when C would get a real operand of the operator, which
    // it does not allow; convertedLeft: the C text converts the left operand to an integer.
    // Binding refuses real operands in Verilog-A files only; elsewhere this is the check.
    void rejectRealCOperands(bool convertedLeft) const;
    ValueType valueType() const override { return ValueInteger; }
    double evaluateConstant() const override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The plain text, no derivatives.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;

private:
    const char* negation_ = nullptr;
};

} // namespace VLX
