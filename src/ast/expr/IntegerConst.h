// An integer constant: a decimal literal or an integer that another pass builds.
#pragma once

#include "ast/expr/GenericValue.h"

namespace VLX {

// Holds one int given at construction and answers the questions asked of an expression straight
// from it. The answers depend on nothing else: both zero tests compare the value with 0, and the
// static, invariant and genvar questions get a fixed yes. The display name is the C text, so -5
// shows there as (-5) too, while the structure text gives i{-5}.
class IntegerConst : public GenericValue {
public:
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string toStructureText() const override;
    IntegerConst(TreeHost* context, int value, const SourceLocation& location, TopItem* owner);

    int value() const { return value_; }

    ValueType valueType() const override;
    bool isNumericLiteral() const override { return true; }
    double evaluateConstant() const override { return value_; }
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isGenvarExpression() const override { return true; }
    bool isInvariant() const override { return true; }
    bool isZeroAtZeroBias() const override { return isZero(); }
    bool isZero() const override { return value_ == 0; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    std::string displayName() const override { return toCText(); }

private:
    int value_;
};

} // namespace VLX
