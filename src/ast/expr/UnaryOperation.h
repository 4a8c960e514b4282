// Unary operators: negation, logical and bitwise negation, and the reduction operators (which
// have no C form). Each node owns its operand.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

// Holds one owned operand and two spellings of its operator, and answers many questions about the
// node by asking the operand. The subclasses fix the spellings and the node kind in their
// constructors and supply the value type, the constant value, the copy and the generated code.
// Binding starts at one of the three bind methods, and a subclass with stricter operand rules
// overrides those it needs and calls bindBitOperand. Facts that an operator can change, such as
// being zero, default to false here, and UnaryNegation turns them back to the operand.
class UnaryOperation : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    // The node keeps ownership: callers must not delete the result or hand it to another owner.
    GenericExpr* operand() const { return operand_.get(); }
    const std::string& cOperatorText() const { return cOperator_; }
    const std::string& sourceOperatorText() const { return sourceOperator_; }

    // The operator does not stop a literal from being one: with a literal 5 as operand, !5 answers
    // true, so replaceZeroByIntegerConst can fold it to 0.0 and replace it.
    bool isNumericLiteral() const override { return operand_->isNumericLiteral(); }
    bool isStaticUnder(StaticQuery query) const override { return operand_->isStaticUnder(query); }
    bool isGenvarExpression() const override { return operand_->isGenvarExpression(); }
    bool isInvariant() const override { return operand_->isInvariant(); }
    // A zero operand does not make the result zero: !0 is 1 and ~0 is -1.
    bool isZeroAtZeroBias() const override { return false; }
    // False means not known to be zero. A wrong true would make replaceZeroByIntegerConst delete
    // the node and put the constant 0 in its place.
    bool isZero() const override { return false; }
    // Answers for the operator alone; the operand is not asked and the text argument is left
    // untouched.
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override { operand_->registerDependencies(); }
    void checkStatementContext(StatementRep* statement) override
    {
        operand_->checkStatementContext(statement);
    }
    std::string toCText() const override;
    void appendCText(std::string& text) const override;
    void collectWrittenVariables(ExprCollection& written) override
    {
        operand_->collectWrittenVariables(written);
    }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    bool isBiasDependent() const override { return false; }
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    // Call it after the operand is bound, as the bind methods do.
    void typeCheck() override;

protected:
    // Gives subclasses the owning pointer itself, so that they can replace the operand and not
    // only read it.
    std::unique_ptr<GenericExpr>& operandSlot() { return operand_; }
    // Binding of bitwise negation and reduction outside paramsets: the smoothing policy on the
    // operand, then (in an analog function, or for a Verilog-A file) the boolean warning and
    // the real rejection.
    void bindBitOperand(StatementRep* scope, TopItem* owner, bool inModule,
        const char* booleanWarning, const char* realError);

    // Takes the operand over and copies both operator texts. A null text is stored as an empty
    // string, because a std::string cannot be built from a null pointer.
    UnaryOperation(TreeHost* context, GenericExpr* operand, const char* cOperator,
        const char* sourceOperator, const SourceLocation& location, TopItem* owner);

private:
    // Belongs to this node alone, so two nodes must never hold the same operand: clone copies it,
    // and WrapperExpr::reference serves where a tree only needs to point at it.
    std::unique_ptr<GenericExpr> operand_;
    // Printed by toSourceText. The reductions store "NA" here.
    std::string cOperator_;
    // Printed by toStructureText, named in the type error and used by UnaryReduction to choose the
    // fold.
    std::string sourceOperator_;
};

// Changing the sign keeps an operand's type, zero state, bias dependence and noise sources, so
// these are forwarded where the base class gives fixed answers or leaves them to the subclass.
class UnaryNegation : public UnaryOperation {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    std::string toStructureText() const override;
    UnaryNegation(
        TreeHost* context, GenericExpr* operand, const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "-", "-", location, owner)
    {
        setKind(ExprKind::Negation);
    }
    ValueType valueType() const override { return operand()->valueType(); }
    bool isBiasDependent() const override { return operand()->isBiasDependent(); }
    // An operand of 0.0 gives -0.0, which still compares equal to 0.0 in later zero tests.
    double evaluateConstant() const override { return -operand()->evaluateConstant(); }
    // The sign flips with the operand: 1 becomes -1, and 0 stays 0.
    int infinitySign() const override { return -operand()->infinitySign(); }
    bool isZeroAtZeroBias() const override { return operand()->isZeroAtZeroBias(); }
    bool isZero() const override { return operand()->isZero(); }
    NoiseSourceSet noiseSources() const override { return operand()->noiseSources(); }
    GenericExpr* clone(const SubstitutionMap& map) const override;
};

class UnaryLogicalNegation : public UnaryOperation {
public:
    UnaryLogicalNegation(
        TreeHost* context, GenericExpr* operand, const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "!", "!", location, owner)
    {
        setKind(ExprKind::LogicalNegation);
    }
    // Boolean whatever the operand is, so ~(!x) in an analog function draws the boolean warning of
    // bindBitOperand.
    ValueType valueType() const override { return ValueBoolean; }
    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The plain text, no derivatives.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
};

// Overrides binding for analog functions and modules only; in a paramset the base class method
// runs, without the smoothing policy or the boolean and real checks.
class UnaryBitwiseNegation : public UnaryOperation {
public:
    UnaryBitwiseNegation(
        TreeHost* context, GenericExpr* operand, const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "~", "~", location, owner)
    {
        setKind(ExprKind::BitwiseNegation);
    }
    ValueType valueType() const override { return ValueInteger; }
    double evaluateConstant() const override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // Raises the real-operand message when the operand is real: C has no complement of a
    // real. Binding refuses a real operand in Verilog-A files only; elsewhere this is the check.
    void rejectRealCOperand() const;
    std::string toCText() const override;
    void appendCText(std::string& text) const override;
    // The plain text, no derivatives.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
};

// "&", "~&", "|", "~|", "^" and "~^".
class UnaryReduction : public UnaryOperation {
public:
    // Takes the operator text from the caller, unlike the other subclasses, because
    // evaluateConstant and clone depend on which reduction it is.
    UnaryReduction(TreeHost* context, GenericExpr* operand, const char* operatorText,
        const SourceLocation& location, TopItem* owner)
        : UnaryOperation(context, operand, "NA", operatorText, location, owner)
    {
        setKind(ExprKind::Reduction);
    }
    ValueType valueType() const override { return ValueInteger; }
    // The operand's bits: over the literal's width for a based literal, else 32 bits.
    double evaluateConstant() const override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The plain text, no derivatives.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
};

} // namespace VLX
