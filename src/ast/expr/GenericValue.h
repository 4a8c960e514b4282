// The base of leaf-like expression nodes (constants, names, accesses, noise sources, ddx) with
// the answers every leaf shares unless its class replaces them.
#pragma once

#include "ast/expr/GenericExpr.h"

namespace VLX {

class GenericValue : public GenericExpr {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    ValueType valueType() const override { return ValueReal; }
    // Leaves that are not numeric literals fold to 0.0.
    double evaluateConstant() const override { return 0.0; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override { }
    std::string toStructureText() const override;
    std::string toSourceText() const override { return toCText(); }
    void collectWrittenVariables(ExprCollection& /*written*/) override { }
    void typeCheck() override { }
    bool isBiasDependent() const override { return false; }
    // Leaves are tested alone.
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    // Constants bind by recording scope and owner only.
    void bindInParamset(StatementRep* scope, TopItem* owner) override
    {
        recordBinding(scope, owner);
    }
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override
    {
        recordBinding(scope, owner);
    }
    void bindInModule(StatementRep* scope, TopItem* owner) override { recordBinding(scope, owner); }
    void checkStatementContext(StatementRep* /*statement*/) override { }

protected:
    using GenericExpr::GenericExpr;
};

} // namespace VLX
