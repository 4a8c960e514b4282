// A port access: the flow through a port of the module, written I(<p>) or, in the deprecated
// form, with the same node twice (I(p, p)).
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"

namespace VLX {

class Branch;

class PortValue : public GenericValue {
public:
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    // A port's flow read in the initial static block keeps the module out of the evaluation
    // form, as a branch access does: that block is evaluated without derivatives.
    void checkInitialStaticBlock(FlowContext& flow) override;
    // The derivative of the flow by a module unknown: one by the unknown of its port branch,
    // zero by any other.
    int unknownDerivativeSign(const std::string& unknown) const;
    bool isBranchAccess() const override { return true; }
    bool accept(ExprVisitor& visitor) override;
    // Takes the port's index over from the record (the record stays with the caller).
    PortValue(TreeHost* context, const char* accessName, NetRef& port,
        const SourceLocation& location, TopItem* owner);

    const char* accessName() const { return accessName_; }
    const char* portName() const { return portName_; }
    GenericExpr* index() const { return index_.get(); }
    NameList* namePath() const { return path_; }
    bool isDeprecatedForm() const { return deprecated_; }
    void setDeprecatedForm() { deprecated_ = true; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return true; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // Once bound to its port branch.
    bool isBiasDependent() const override { return !branchName_.empty(); }
    const std::string& portBranchName() const { return branchName_; }
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;

private:
    PortValue(TreeHost* context, const char* accessName, const char* portName, GenericExpr* index,
        const SourceLocation& location, TopItem* owner);

    const char* accessName_;
    const char* portName_;
    Branch* portBranch_ = nullptr; // set by binding
    std::unique_ptr<GenericExpr> index_;
    NameList* path_ = nullptr;
    std::string elementName_; // set by binding
    std::string branchName_; // "_pb_" and the element name, set by binding
    bool deprecated_ = false;
};

template <>
struct ExprKindOf<PortValue> {
    static constexpr ExprKind kind = ExprKind::PortAccess;
};

} // namespace VLX
