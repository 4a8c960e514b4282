// A branch access inside the module: V(a), V(a, b), I(br), with optional node indices.
#pragma once

#include <memory>

#include "ast/expr/GenericValue.h"

namespace VLX {

class Branch;
class ModuleRep;

class BranchValue : public GenericValue {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    bool isBranchAccess() const override { return true; }
    // The evaluation-block text of the access, read from the solution vector.
    std::string solutionVectorText(const ModuleRep& module) const;
    bool accept(ExprVisitor& visitor) override;
    void checkInitialStaticBlock(FlowContext& flow) override;
    // Names are interned; the indices are taken over (each may be null).
    BranchValue(TreeHost* context, const char* accessName, const char* firstName,
        GenericExpr* firstIndex, const char* secondName, GenericExpr* secondIndex,
        const SourceLocation& location, TopItem* owner);

    const char* accessName() const { return accessName_; }
    const char* firstName() const { return firstName_; }
    GenericExpr* firstIndex() const { return firstIndex_.get(); }
    const char* secondName() const { return secondName_; }
    GenericExpr* secondIndex() const { return secondIndex_.get(); }
    bool isReversed() const { return reversed_; }
    // The branch record of a bound access; null before binding.
    Branch* branch() const { return branch_; }
    int accessKind() const;
    // The sign by which the access changes with the unknown: 1, or -1 when reversed, for the
    // unknown of its node pair (potential access) or of its branch (flow access), else 0. The
    // module names the unknown as it does for the access's dependencies.
    int unknownDerivativeSign(const std::string& unknown) const;

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return true; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string& reason) const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    bool isBiasDependent() const override { return true; }
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;

private:
    // The vector-index rules of the first name and then of the second node.
    void checkVectorIndices(StatementRep* scope, TopItem* owner);
    void checkVectorIndex(
        const char* name, GenericExpr* index, StatementRep* scope, TopItem* owner);

public:
private:
    const char* accessName_;
    const char* firstName_;
    std::unique_ptr<GenericExpr> firstIndex_;
    const char* secondName_;
    std::unique_ptr<GenericExpr> secondIndex_;
    bool reversed_ = false;
    Branch* branch_ = nullptr;
};

template <>
struct ExprKindOf<BranchValue> {
    static constexpr ExprKind kind = ExprKind::BranchAccess;
};

} // namespace VLX
