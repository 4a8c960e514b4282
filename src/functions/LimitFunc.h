// $limit(access, limiter, ...): the limited branch value, the kind of limiter (0 none named,
// 1 a string literal, 2 an analog function) with its name, and the limiter's extra arguments.
#pragma once

#include <string>

#include "ast/expr/GenericExpr.h"
#include "module/SymbolKind.h"

namespace VLX {

class AnalogFunctionSpec;
class BranchValue;

class LimitFunc : public GenericExpr {
public:
    // Takes the access and the extra list (may be none) over. An access that is no branch value
    // is refused, and so is an empty string literal as the limiter's name.
    LimitFunc(TreeHost* context, GenericExpr* access, int kind, const char* limiterName,
        ExprList* extraArguments, const SourceLocation& location, TopItem* owner = nullptr);
    ~LimitFunc() override;

    // The branch value followed by the extra arguments.
    const ExprList& arguments() const { return *arguments_; }
    BranchValue* branchValue() const { return branchValue_; }
    int limiterKind() const { return kind_; }
    // "default" for kind 0, the literal's text with its quotes for kind 1, the function's name
    // for kind 2.
    const std::string& limiterName() const { return limiterName_; }
    int descriptorIndex() const { return descriptorIndex_; }
    std::string displayName() const override { return "$limit()"; }
    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // Binds the access and the extra arguments; a user-defined limiter (kind 2) is checked
    // against the module's analog function of that name, which becomes marked as a limiter.
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    // The user-defined limiter once a kind-2 call is bound; none before and for other kinds.
    AnalogFunctionSpec* limiterFunction() const { return limiterFunction_; }
    const std::string& moduleCName() const { return moduleCName_; }

    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isZero() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isInvariant() const override { return false; }
    // Only the limiters "fetlim" and "pnjlim" have an evaluation-block form.
    int checkEvalOptSupport(std::string& reason) const override;
    // The call's own unknown "_lim_<n>" at the level of the access's last unknown.
    DependencyLevelMap dependencyLevels() const override;
    // The access and the extra arguments, then the call itself.
    void applyPostOrder(ExprAction& action) override;
    // The call itself, then the access and the extra arguments.
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    // The walks and answers of a call over its arguments (the access, then the extras).
    void checkStatementContext(StatementRep* statement) override;
    void collectWrittenVariables(ExprCollection& written) override;
    bool isBiasDependent() const override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    // Binding refuses string arguments.
    void typeCheck() override { }
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    // 1.0 by the call itself (-1.0 when the access reads its branch reversed); the limited value
    // depends on nothing else.
    GenericExpr* derivative(const GenericExpr* by) const override;
    // True when the access names its branch's nodes the other way round: the call's unknown
    // stands for the branch's quantity, the limited value and the limiter's state for its
    // negation.
    bool readsReversed() const;
    // ddx sees the limited value as a leaf that follows its access (Differentiator.cpp).
    StackValuePtr toStackValue(DdxContext& context) override;
    // The per-instance creation of the call's limiter descriptor.
    std::string emitSetupCode() const;
    // "_lim_<n>": the unknown that stands for the limited value.
    std::string limitUnknown() const;
    // The first unknown of the access in name order; empty when it has none.
    std::string firstDependencyName() const;

private:
    ExprList* arguments_ = nullptr;
    BranchValue* branchValue_ = nullptr;
    int kind_;
    std::string limiterName_;
    int descriptorIndex_ = -1;
    AnalogFunctionSpec* limiterFunction_ = nullptr;
    std::string moduleCName_;
};

template <>
struct ExprKindOf<LimitFunc> {
    static constexpr ExprKind kind = ExprKind::Limit;
};

} // namespace VLX
