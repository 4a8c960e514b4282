// Nodes that stand for a target built later: ProxyExpr holds the target, and
// AccessOrUserFuncCall is a name applied to arguments that binding resolves into a net access
// or a call of an analog function.
#pragma once

#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class ProxyExpr : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    void appendCText(std::string& text) const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    GenericExpr* target() const { return target_.get(); }

    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    bool isStaticUnder(StaticQuery query) const override
    {
        return resolved("isStatic").isStaticUnder(query);
    }
    double evaluateConstant() const override { return 0.0; }
    bool isBiasDependent() const override { return resolved("isBiasDependent").isBiasDependent(); }
    // The target only; the proxy itself is not tested.
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override
    {
        if (target_) target_->collectMatching(found, predicate);
    }
    void registerDependencies() override;
    void checkStatementContext(StatementRep* statement) override;
    NoiseSourceSet noiseSources() const override;
    VarDepState* dataFlowState() const override;
    void collectWrittenVariables(ExprCollection& written) override;
    void typeCheck() override;

protected:
    ProxyExpr(TreeHost* context, TopItem* owner, const SourceLocation& location)
        : GenericExpr(context, owner, location)
    {
        setKind(ExprKind::Proxy);
    }
    // The resolved target; raises while there is none.
    GenericExpr& resolved(const char* operation) const;
    void setTarget(GenericExpr* target) { target_.reset(target); }

private:
    std::unique_ptr<GenericExpr> target_;
};

class AccessOrUserFuncCall : public ProxyExpr {
public:
    bool accept(ExprVisitor& visitor) override;
    // The target's; unresolved, the name applied to the arguments' texts.
    std::string toSourceText() const override;
    // Takes the argument list over (the resolution hands it to the node it builds).
    AccessOrUserFuncCall(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner);
    ~AccessOrUserFuncCall() override;

    const char* name() const { return name_; }
    const ExprList* arguments() const { return arguments_; }

    ValueType valueType() const override { return resolved("valueType").valueType(); }
    bool isNumericLiteral() const override { return false; }
    bool isGenvarExpression() const override
    {
        return resolved("isGenvarExpression").isGenvarExpression();
    }
    bool isInvariant() const override { return resolved("isInvariant").isInvariant(); }
    bool isZeroAtZeroBias() const override
    {
        return resolved("isZeroAtZeroBias").isZeroAtZeroBias();
    }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // Resolves a pending call (when it has no target yet) and walks the target only.
    void applyPostOrder(ExprAction& action) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    // Resolves the call into a call of the module's analog function of that name (kind 25),
    // else into a net access; without a module always a net access.
    void resolve(ModuleRep* module);

private:
    // The target becomes a call of the analog function of the name, taking the arguments over.
    void resolveAsUserCall();

    const char* name_;
    ExprList* arguments_;
};

} // namespace VLX
