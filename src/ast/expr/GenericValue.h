// The base of leaf-like expression nodes (constants, names, accesses, noise sources, ddx) with
// the answers every leaf shares unless its class replaces them.
#pragma once

#include "ast/expr/GenericExpr.h"

namespace VLX {

class GenericValue : public GenericExpr {
public:
    ValueType valueType() const override { return ValueReal; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override {}
    std::string toStructureText() const override;
    std::string toSourceText() const override { return toCText(); }
    void collectWrittenVariables(ExprCollection& /*written*/) override {}
    void typeCheck() override {}

protected:
    using GenericExpr::GenericExpr;
};

}  // namespace VLX
