// A string literal; its text keeps the surrounding double quote characters.
#pragma once

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"

namespace VLX {

class StringConst : public GenericValue {
public:
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    std::string toStructureText() const override;
    // The literal text with its double quotes.
    std::string toCText() const override;
    // The text is interned.
    StringConst(
        TreeHost* context, const char* text, const SourceLocation& location, TopItem* owner);

    const char* text() const { return text_; }

    ValueType valueType() const override;
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isGenvarExpression() const override { return true; }
    bool isInvariant() const override { return true; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string displayName() const override { return toCText(); }

    // The net named by a quoted hierarchical name, as path components in a list made by the
    // factory; the caller owns the record.
    NetRef* toNetReference(const NameListFactory& newNameList) const;

private:
    const char* text_;
};

template <>
struct ExprKindOf<StringConst> {
    static constexpr ExprKind kind = ExprKind::StringConstant;
};

} // namespace VLX
