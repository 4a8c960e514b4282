// A real constant with its literal text (as written, or the product text of a scaled literal),
// and the infinite bound of value ranges.
#pragma once

#include "ast/expr/GenericValue.h"

namespace VLX {

class RealConst : public GenericValue {
public:
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string toStructureText() const override;
    // The text is interned (or a literal that lives as long as the program).
    RealConst(TreeHost* context, const char* text, const SourceLocation& location, TopItem* owner);

    const char* text() const { return text_; }
    double value() const { return value_; }

    bool isNumericLiteral() const override { return true; }
    double evaluateConstant() const override { return value_; }
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isGenvarExpression() const override { return true; }
    bool isInvariant() const override { return true; }
    bool isZeroAtZeroBias() const override { return isZero(); }
    bool isZero() const override { return value_ == 0.0; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override { return text_ ? text_ : ""; }
    void appendCText(std::string& text) const override
    {
        if (text_) text += text_;
    }
    std::string displayName() const override { return toCText(); }

    // The value of a literal text: the product of "((a)*(b))", else the number; 0.0 for a
    // text of neither form.
    static double valueOfText(const char* text);

private:
    // The copy that clone makes: the same text and value, the text not read again.
    RealConst(const RealConst& source, TopItem* owner);

    const char* text_;
    double value_;
};

template <>
struct ExprKindOf<RealConst> {
    static constexpr ExprKind kind = ExprKind::RealConstant;
};

// The largest finite real, standing for an unbounded end of a value range.
class RealInfinity : public RealConst {
public:
    std::string toSourceText() const override { return "inf"; }
    static constexpr const char* kText = "3.40282346638528860e+38";
    RealInfinity(TreeHost* context, const SourceLocation& location, TopItem* owner)
        : RealConst(context, kText, location, owner)
    {
    }

    int infinitySign() const override { return 1; }
};

} // namespace VLX
