// A named constant emitted by its text: ConstSymbol for values the compiler names itself,
// TextualSymbol for runtime C code emitted as it stands (such as the smoothing constant).
#pragma once

#include <string>

#include "ast/expr/GenericValue.h"

namespace VLX {

class ConstSymbol : public GenericValue {
public:
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    ConstSymbol(
        TreeHost* context, std::string text, const SourceLocation& location, TopItem* owner);

    const std::string& text() const { return text_; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return true; }
    bool isZeroAtZeroBias() const override { return isZero(); }
    bool isZero() const override { return text_ == "0" || text_ == "0.0"; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    // The copy of either class is a ConstSymbol with the same text.
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override { return text_; }
    std::string displayName() const override { return toCText(); }

private:
    std::string text_;
};

class TextualSymbol : public ConstSymbol {
public:
    using ConstSymbol::ConstSymbol;

    bool isInvariant() const override { return false; }
};

} // namespace VLX
