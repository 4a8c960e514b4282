// A based literal as an expression: the logic bits fitted to the written size (or to 32 bits
// for an unsized literal).
#pragma once

#include <memory>

#include "ast/expr/GenericValue.h"
#include "ast/expr/LogicBits.h"

namespace VLX {

class LogicValue : public GenericValue {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    // " width,value,mask " for VLX_initLogic.
    std::string initArgsText() const;
    std::string toStructureText() const override;
    // Sized literal: takes the bits over and fits them to the width.
    LogicValue(TreeHost* context, int width, LogicBits* bits, const SourceLocation& location,
        TopItem* owner);
    // Unsized literal: takes the bits over and fits them to 32 bits.
    LogicValue(TreeHost* context, LogicBits* bits, const SourceLocation& location, TopItem* owner);

    bool isSized() const { return sized_; }
    const LogicBits& bits() const { return *bits_; }
    int32_t integerValue() const { return bits_->integerValue(); }

    ValueType valueType() const override;
    bool isNumericLiteral() const override { return true; }
    double evaluateConstant() const override { return integerValue(); }
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return true; }
    bool isZeroAtZeroBias() const override { return integerValue() == 0; }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string displayName() const override { return toCText(); }

private:
    bool sized_;
    std::unique_ptr<LogicBits> bits_;
};

template <>
struct ExprKindOf<LogicValue> {
    static constexpr ExprKind kind = ExprKind::LogicConstant;
};

} // namespace VLX
