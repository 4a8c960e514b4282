// An access to a net outside the module, named by a hierarchical path or by the value of a
// string parameter.
#pragma once

#include <memory>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"

namespace VLX {

class ExternNetValue : public GenericValue {
public:
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    bool accept(ExprVisitor& visitor) override;
    // The path is shared (the allocation registry owns it); the index is taken over.
    ExternNetValue(TreeHost* context, const char* accessName, NameList* path, GenericExpr* index,
        const SourceLocation& location, TopItem* owner, bool parameterNamed);

    const char* accessName() const { return accessName_; }
    NameList* netPath() const { return path_; }
    GenericExpr* index() const { return index_.get(); }
    bool isParameterNamed() const { return parameterNamed_; }
    int accessKind() const { return accessKind_; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return true; }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    bool isBiasDependent() const override { return true; }
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;

private:
    const char* accessName_;
    NameList* path_;
    bool parameterNamed_;
    std::unique_ptr<GenericExpr> index_;
    int accessKind_ = 0; // 1 potential, 2 flow after binding
};

} // namespace VLX
