// A node that stands for the expression it wraps (and owns): it answers for it and is placed
// where a distinct node is needed; its location is the wrapped expression's.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class WrapperExpr : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    bool accept(ExprVisitor& visitor) override;
    WrapperExpr(TreeHost* context, TopItem* owner, GenericExpr* wrapped);
    // A wrapper that refers to an expression owned elsewhere and leaves it alone when it is
    // deleted (derivative trees refer to the operands of the differentiated node this way).
    static WrapperExpr* reference(TreeHost* context, TopItem* owner, const GenericExpr* referred);
    ~WrapperExpr() override;

    GenericExpr* wrapped() const { return wrapped_.get(); }

    ValueType valueType() const override { return wrapped_->valueType(); }
    bool isNumericLiteral() const override { return wrapped_->isNumericLiteral(); }
    bool isStaticUnder(StaticQuery query) const override { return wrapped_->isStaticUnder(query); }
    bool isGenvarExpression() const override { return wrapped_->isGenvarExpression(); }
    bool isInvariant() const override { return wrapped_->isInvariant(); }
    bool isZeroAtZeroBias() const override { return wrapped_->isZeroAtZeroBias(); }
    bool isZero() const override { return wrapped_->isZero(); }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction&) override { }
    void registerDependencies() override { }
    void bindInParamset(StatementRep*, TopItem*) override { }
    void bindInAnalogFunction(StatementRep*, TopItem*) override { }
    void bindInModule(StatementRep*, TopItem*) override { }
    void checkStatementContext(StatementRep*) override { }
    NoiseSourceSet noiseSources() const override { return wrapped_->noiseSources(); }
    double evaluateConstant() const override { return wrapped_->evaluateConstant(); }
    bool isBiasDependent() const override { return wrapped_->isBiasDependent(); }
    // A copy of the wrapped expression: a null copy would leave its consumer without operand.
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override { return wrapped_->toCText(); }
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override
    {
        return wrapped_->generateCode(preCode, nextTemporary);
    }
    DependencyLevelMap dependencyLevels() const override { return wrapped_->dependencyLevels(); }
    std::string toStructureText() const override { return wrapped_->toStructureText(); }
    std::string toSourceText() const override { return wrapped_->toSourceText(); }
    void collectMatching(ExprCollection&, const ExprPredicate&) override { }
    VarDepState* dataFlowState() const override { return wrapped_->dataFlowState(); }
    void collectWrittenVariables(ExprCollection& written) override
    {
        wrapped_->collectWrittenVariables(written);
    }
    void typeCheck() override { wrapped_->typeCheck(); }

private:
    std::unique_ptr<GenericExpr> wrapped_;
    bool ownsWrapped_ = true;
};

} // namespace VLX
