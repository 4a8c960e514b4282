// Powers: pow(x, y) and x ** y, built by one builder that expands small constant integral
// exponents into products.
#pragma once

#include "functions/FunctionCall.h"

namespace VLX {

class PowFunc : public FunctionCall {
public:
    // The list form: takes the list over and checks it (two arguments).
    PowFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        bool isOperatorForm, TopItem* owner);
    // Base and exponent taken over.
    PowFunc(TreeHost* context, GenericExpr* base, GenericExpr* exponent,
        const SourceLocation& location, bool isOperatorForm, TopItem* owner);

    bool isOperatorForm() const { return isOperatorForm_; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // Real for pow(); the wider argument type for x ** y.
    ValueType valueType() const override;
    // The library power; a NaN result is refused.
    double evaluateConstant() const override;
    // VLX_pow(f, g, NULL, NULL), cast to int when the value type is integer.
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    // "VLX_intPow" for an integer exponent, else the element operation "pow".
    StackValuePtr toStackValue(DdxContext& context) override;

    // The node for a power over the list [base, exponent] (taken over): an exponent that is a
    // constant integer from 0 to 3 gives repeated multiplication starting from the integer 1
    // (operator form) or the real 1.0; another integral constant an integer exponent; else a
    // general power.
    static GenericExpr* create(TreeHost* context, ExprList* arguments,
        const SourceLocation& location, bool isOperatorForm);

private:
    bool isOperatorForm_;
};

} // namespace VLX
