// min(a, b) and max(a, b), also the argument clamps that the math functions put around their
// first argument (marked, so that a call is never clamped twice).
#pragma once

#include "functions/FunctionCall.h"

namespace VLX {

class MinMaxFunc : public FunctionCall {
public:
    // Takes the list over; the name is "min" or "max".
    MinMaxFunc(TreeHost* context, ExprList* arguments, const char* name,
        const SourceLocation& location, TopItem* owner);

    // ">" for max, "<" for any other name.
    char comparison() const { return comparison_; }
    bool isClamp() const { return isClamp_; }
    void markClamp() { isClamp_ = true; }

    // The wider of the two argument types.
    ValueType valueType() const override;
    // The first argument only when it compares strictly; else (equal, NaN) the second.
    double evaluateConstant() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;

private:
    char comparison_;
    bool isClamp_ = false;
};

// An argument clamp: a min/max node that a math function put around its first argument. Such an
// argument holds still at a bound of the function's domain.
inline bool isArgumentClamp(const GenericExpr* expression)
{
    const auto* clamp = dynamic_cast<const MinMaxFunc*>(expression);
    return clamp != nullptr && clamp->isClamp();
}

} // namespace VLX
